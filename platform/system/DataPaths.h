#pragma once
#include <filesystem>

// The app's persistent per-user data directory: $XDG_DATA_HOME/drone-climb, by default
// ~/.local/share/drone-climb; --data-dir (or a test) overrides it. Created on first use.
class DataPaths {
public:
    static std::filesystem::path dataDir();
    // The per-user folder the environment names, whatever the override; nothing is created.
    static std::filesystem::path defaultDataDir();
    static void overrideDataDir(const std::filesystem::path& dir);
    // Forgets an override: the next dataDir() resolves from the environment again.
    static void clearOverride();
};
