#pragma once
#include "platform/core/Math.h"

// Sizes and places of the course's pieces in layout units (720 x 1280, y up). The course
// templates and the in-game scene both take them from here, so what is drawn and what
// collides stay one set of numbers.
struct CourseLayout {
    // The play area (the course's width widget): the lanes follow from it.
    static constexpr int kPlayAreaWidth = 720;
    // The three lanes of a row are x = -kLaneX, 0 and kLaneX (width x 0.5 x 0.66, truncated).
    static constexpr int kLaneX = static_cast<int>(kPlayAreaWidth * 0.5 * 0.66);

    // The rows begin at course height 1, which this offset of their parent puts two hops
    // above the drone's start.
    static constexpr float kFirstRowOffset = 100;

    // The drone: its sprite frames are 120 x 80; the box covers the rotors, arms, body and
    // skids and leaves out the empty corners of the frame, so a crash is a visible touch.
    static constexpr int kDroneSpriteWidth = 120;
    static constexpr int kDroneSpriteHeight = 80;
    static constexpr Vector3 kDroneColliderSize{100, 56, 1};
    static constexpr Vector3 kDroneColliderCenter{0, 0, 0};

    // An obstacle is drawn edge to edge over its sprite: its box is the whole sprite.
    static constexpr int kObstacleWidth = 200;
    static constexpr int kObstacleHeight = 56;
    static constexpr Vector3 kObstacleColliderSize{kObstacleWidth, kObstacleHeight, 1};

    // A coin group stands 46 units apart, so the coin is drawn 44 across (its 64-unit
    // picture scaled down). Its disc is then 42.6 across; the box lies just inside it along
    // the axes and a little outside at the diagonals, so the drone takes it at the rim.
    static constexpr int kCoinSize = 44;
    static constexpr Vector3 kCoinColliderSize{36, 36, 1};
    static constexpr float kCoinSpinSeconds = 1.2f;  // one full turn about the vertical axis

    // The HUD's coin icon and the flying coin that goes to it.
    static constexpr int kCoinIconSize = 56;

    // Clouds are drawn large and placed at half scale by the course.
    static constexpr int kCloud1Width = 400, kCloud1Height = 200;
    static constexpr int kCloud2Width = 320, kCloud2Height = 160;
    static constexpr float kCloudAlpha = 0.8f;  // they stay behind the play, not in its way

    // The crash effect's star particles.
    static constexpr int kStarSize = 24;

    // Widget depths within the course's panel: sky strip, clouds (the course sets 0 on each
    // cloud it places), obstacles, coins, then the drone on top.
    static constexpr int kSkyDepth = -1;
    static constexpr int kCloudDepth = 0;
    static constexpr int kObstacleDepth = 2;
    static constexpr int kCoinDepth = 3;
    static constexpr int kDroneDepth = 5;
    // The flying coin goes over the HUD it flies to.
    static constexpr int kFlyingCoinDepth = 20;
};
