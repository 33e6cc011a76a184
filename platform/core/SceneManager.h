#pragma once
#include <functional>
#include <string>
#include <string_view>

// Scenes of the running engine, by name.
class SceneManager {
public:
    static void Register(std::string name, std::function<void()> builder);
    static void LoadScene(std::string_view name);
    static const std::string& activeSceneName();
};
