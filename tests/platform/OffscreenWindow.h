#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "platform/backend/Screenshot.h"
#include "platform/backend/WindowRunner.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UIColorRect.h"
#include "platform/ui/UIPanel.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UIViewport.h"

// A real window on SDL's offscreen driver, for screenshots of what the UI draws.
namespace offscreen {
constexpr int kWidth = 360, kHeight = 640;  // the layout at half size, no bars

inline WindowRunner::Options windowOptions() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    WindowRunner::Options options;
    options.width = kWidth;
    options.height = kHeight;
    options.paced = false;
    return options;
}

// A game screen of one colour over the whole layout.
inline void createGameScreen(Color color) {
    GameObject* game = GameObject::Create("UI Root");
    game->AddComponent<UIRoot>();
    game->AddComponent<UIPanel>();
    auto* fill = GameObject::Create("Game", game)->AddComponent<UIColorRect>();
    fill->width = UIViewport::kLayoutWidth;
    fill->height = UIViewport::kLayoutHeight;
    fill->color = color;
}

inline ::testing::AssertionResult looksLike(const Screenshot& shot, Vector2 layout, std::uint32_t rgb) {
    const Vector2 p = UIViewport(shot.width(), shot.height()).ToPixels(layout);
    const std::uint32_t seen = shot.pixel(static_cast<int>(p.x), static_cast<int>(p.y)) & 0xFFFFFF;
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((seen >> shift) & 255) - static_cast<int>((rgb >> shift) & 255)) > 24)
            return ::testing::AssertionFailure() << std::hex << "saw " << seen << ", expected about " << rgb;
    return ::testing::AssertionSuccess();
}

// The window pixel under a layout point.
inline Vector2 pixelAt(Vector2 layout) {
    return UIViewport(kWidth, kHeight).ToPixels(layout);
}
}  // namespace offscreen
