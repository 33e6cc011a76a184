#pragma once

class GameObject;

// The burst of stars shown where the drone crashes or the clearing zone knocks something
// out: a copy of the effect template, next to the hit object, gone after 3.1 s.
class CrashEffect {
public:
    static constexpr const char* kTemplatePath = "FX/FX_Prefabs/fx_wall_crashing";
    static constexpr const char* kName = "fx_stars";
    static constexpr float kLifetime = 3.1f;

    // Throws std::runtime_error when no template is registered at kTemplatePath.
    static GameObject* PlayAt(GameObject& target);
};
