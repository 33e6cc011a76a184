#pragma once
#include <filesystem>
#include <optional>
#include <string>

// Reads a whole file's bytes, the counterpart of AtomicFile::Write.
class FileText {
public:
    // Throws std::system_error naming the file when it cannot be opened or read.
    static std::string Read(const std::filesystem::path& file);
    // As Read, but a file that does not exist (nor a folder on its way) gives std::nullopt;
    // one that exists and cannot be read still throws.
    static std::optional<std::string> ReadIfExists(const std::filesystem::path& file);
};
