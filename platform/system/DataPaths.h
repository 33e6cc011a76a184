#pragma once
#include <filesystem>

// The app's persistent per-user data directory: $XDG_DATA_HOME/drone-climb, by default
// ~/.local/share/drone-climb; --data-dir (or a test) overrides it. Created on first use.
class DataPaths {
public:
    static std::filesystem::path dataDir();
    // Where the data directory is without an override (not created here).
    static std::filesystem::path defaultDataDir();
    static void overrideDataDir(const std::filesystem::path& dir);
    // Forgets an override: the next dataDir() resolves from the environment again.
    static void clearOverride();
};
