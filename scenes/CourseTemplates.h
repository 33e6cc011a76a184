#pragma once
#include <vector>

class Template;

// The templates of the in-game course, each built by its own builder and made once for the
// program's life (the course keeps pointers to them):
// - Coin: a spinning coin with its trigger, its pickup handler and COIN_RESET subscription;
//   the course sets the start delay of its rotation tween per coin of a group.
// - Obstacle(n): an obstacle row of look n: a root that answers OBSTACLE_SHOW and a child
//   tagged "Obstacle" with the sprite and a solid box as large as the sprite.
// - Cloud1, Cloud2: the two drifting clouds, a sprite each and nothing that collides.
// - WallCrashEffect: the burst of stars of a crash, on the sorting layer "foreground".
// - FlyingCoin: the coin picture that flies from a picked coin to the coin counter.
class CourseTemplates {
public:
    static constexpr int kObstacleLooks = 4;
    // Where the crash effect is found by resource path.
    static constexpr const char* kWallCrashEffectPath = "FX/FX_Prefabs/fx_wall_crashing";

    static const Template& Coin();
    // Look 1 to kObstacleLooks; another number is an error.
    static const Template& Obstacle(int look);
    // Every obstacle look, for the course's list of row templates.
    static std::vector<const Template*> Obstacles();
    static const Template& Cloud1();
    static const Template& Cloud2();
    static const Template& WallCrashEffect();
    static const Template& FlyingCoin();

    // Registers the templates that are loaded by resource path (the crash effect).
    static void Register();
};
