#pragma once
#include <cstddef>
#include <filesystem>
#include <limits>
#include <string>

// Reads a whole file's bytes, the counterpart of AtomicFile::Write.
class FileText {
public:
    static constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

    // Opens without blocking (a FIFO cannot hang the caller) and reads a regular file, or a
    // symlink to one, of at most maxBytes. Throws std::system_error naming the file when it
    // cannot be opened or read, and std::runtime_error naming it when it is no regular file
    // or larger than maxBytes.
    static std::string Read(const std::filesystem::path& file, std::size_t maxBytes = kNoLimit);
};
