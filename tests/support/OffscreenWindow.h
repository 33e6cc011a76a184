#pragma once
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/core/Math.h"
#include "platform/render/Screenshot.h"
#include "platform/window/WindowRunner.h"

// A real window on SDL's offscreen driver, for screenshots of what the UI draws.
namespace offscreen {
constexpr int kWidth = 360, kHeight = 640;  // the layout at half size, no bars

// A window of `width` x `height` on SDL's `videoDriver` and its software renderer, whose
// frames run as fast as they can. The drivers are chosen through the environment.
WindowRunner::Options windowOptions(const char* videoDriver, int width, int height);
// The same of kWidth x kHeight on the offscreen driver.
WindowRunner::Options windowOptions();

// A game screen of one colour over the whole layout.
void createGameScreen(Color color);

// Whether the shot's pixel under a layout point is about `rgb`.
::testing::AssertionResult looksLike(const Screenshot& shot, Vector2 layout, std::uint32_t rgb);

// The window pixel under a layout point.
Vector2 pixelAt(Vector2 layout);
}  // namespace offscreen
