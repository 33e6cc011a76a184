#pragma once
#include <filesystem>
#include <string>
#include <string_view>

// A launch of the game's menu in a process of its own: the test program started again
// with DRONE_SCREENS_LAUNCH set, on a given data folder. It prints whether the privacy
// notice came up ("shown" or "hidden"); in the mode "kill" it is then killed at once, as a
// player's phone may end the app before OK is tapped.
class MenuLaunch {
public:
    struct Result {
        std::string output;
        bool killed = false;
        int exitCode = -1;
    };
    // Starts the launch and waits for its end.
    static Result Start(std::string_view mode, const std::filesystem::path& dataDir);

    // The launch itself, run by main() when DRONE_SCREENS_LAUNCH is set.
    static constexpr const char* kModeVariable = "DRONE_SCREENS_LAUNCH";
    static int Run(std::string_view mode);
};
