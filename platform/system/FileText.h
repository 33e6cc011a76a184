#pragma once
#include <cstddef>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>

// Reads a whole file's bytes, the counterpart of AtomicFile::Write. The file is opened
// without blocking (a FIFO cannot hang the caller) and must be a regular file, or a symlink
// to one, of at most maxBytes.
class FileText {
public:
    static constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

    // Throws std::system_error naming the file when it cannot be opened or read or is no
    // regular file, and std::runtime_error naming it when it is larger than maxBytes.
    static std::string Read(const std::filesystem::path& file, std::size_t maxBytes = kNoLimit);
    // As Read, but a file that does not exist (nor a folder on its way) gives std::nullopt;
    // one that exists and cannot be read still throws.
    static std::optional<std::string> ReadIfExists(const std::filesystem::path& file,
                                                   std::size_t maxBytes = kNoLimit);
};
