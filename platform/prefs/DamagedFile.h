#pragma once
#include <filesystem>

// Keeps a file that could not be loaded out of the way of the next save.
class DamagedFile {
public:
    // Renames the file to "<file>.damaged-<local time>" (with "-2", "-3", ... when that name
    // is taken) and returns the new path. Throws std::runtime_error when it cannot.
    static std::filesystem::path MoveAside(const std::filesystem::path& file);
};
