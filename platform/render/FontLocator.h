#pragma once
#include <filesystem>

// Finds the font files the window draws text with.
class FontLocator {
public:
    // DejaVu Sans: the file fontconfig matches for it, else the path the Debian package
    // fonts-dejavu-core installs. Neither there is an error that names the package.
    static std::filesystem::path DejaVuSans();
};
