#pragma once
#include <optional>
#include <string>

// Where the app's private files live, asked once of the activity bridge and then kept.
// A failing bridge call reaches the caller and nothing is kept, so the next request asks
// again.
class PathHolder {
public:
    // The canonical path of the app's private files directory.
    static std::string androidLocalDirPath();
    // No external directory is ever recorded, so this resolves like androidLocalDirPath.
    static std::string androidExternalDirPath();
    // Where the save files go: androidLocalDirPath.
    static std::string SavePath();

private:
    static std::optional<std::string> _androidLocalDirPath;
    static std::optional<std::string> _androidExternalDirPath;
};
