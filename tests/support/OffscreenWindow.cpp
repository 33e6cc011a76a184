/*
 * Sets up a software-drawn SDL window for tests, fills the layout with one colour and checks
 * screenshots. Tests give points in layout units; UIViewport turns them into pixels, from the
 * shot's own size in looksLike and from kWidth x kHeight in pixelAt.
 */
#include "tests/support/OffscreenWindow.h"

#include <cstdlib>

#include "platform/core/GameObject.h"
#include "platform/ui/UIColorRect.h"
#include "platform/ui/UIPanel.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UIViewport.h"

namespace offscreen {
WindowRunner::Options windowOptions(const char* videoDriver, int width, int height) {
    // SDL reads these when it starts its video and renderer, so the options must be made before
    // the window. The 1 replaces a value already set, and the change lasts for the whole process.
    setenv("SDL_VIDEODRIVER", videoDriver, 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    WindowRunner::Options options;
    options.width = width;
    options.height = height;
    options.paced = false;
    return options;
}

WindowRunner::Options windowOptions() {
    return windowOptions("offscreen", kWidth, kHeight);
}

void createGameScreen(Color color) {
    GameObject* game = GameObject::Create("UI Root");
    game->AddComponent<UIRoot>();
    game->AddComponent<UIPanel>();
    auto* fill = GameObject::Create("Game", game)->AddComponent<UIColorRect>();
    fill->width = UIViewport::kLayoutWidth;
    fill->height = UIViewport::kLayoutHeight;
    fill->color = color;
}

::testing::AssertionResult looksLike(const Screenshot& shot, Vector2 layout, std::uint32_t rgb) {
    const Vector2 p = UIViewport(shot.width(), shot.height()).ToPixels(layout);
    const std::uint32_t seen = shot.pixel(static_cast<int>(p.x), static_cast<int>(p.y)) & 0xFFFFFF;
    // Compares blue, green and red one by one, each allowed to be 24 off: an expected 128 accepts
    // 104 to 152.
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((seen >> shift) & 255) - static_cast<int>((rgb >> shift) & 255)) > 24)
            return ::testing::AssertionFailure() << std::hex << "saw " << seen << ", expected about " << rgb;
    return ::testing::AssertionSuccess();
}

Vector2 pixelAt(Vector2 layout) {
    return UIViewport(kWidth, kHeight).ToPixels(layout);
}
}  // namespace offscreen
