#pragma once
#include <cstddef>
#include <filesystem>

// Keeps a file that could not be loaded out of the way of the next save.
class DamagedFile {
public:
    // The copies kept of one file; older ones are removed as new ones come.
    static constexpr std::size_t kKept = 3;

    // Renames the file to "<file>.damaged-<local time>", with "-2", "-3", ... for the copies
    // after the first, removes all but the newest kKept such copies (by when they were made,
    // whatever the clock said), and returns the new path.
    // Throws std::runtime_error when it cannot move the file.
    static std::filesystem::path MoveAside(const std::filesystem::path& file);
};
