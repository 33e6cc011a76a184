#pragma once
#include <filesystem>

// The app's persistent per-user data directory: $XDG_DATA_HOME/drone-climb, by default
// ~/.local/share/drone-climb; --data-dir (or a test) overrides it. Created on first use.
class DataPaths {
public:
    static std::filesystem::path dataDir();
    // The per-user folder, whatever the override, as a path (not created). Throws
    // std::runtime_error when neither XDG_DATA_HOME nor HOME is set.
    static std::filesystem::path perUserDataDir();
    static void overrideDataDir(const std::filesystem::path& dir);
    // Forgets an override: the next dataDir() resolves from the environment again.
    static void clearOverride();
};
