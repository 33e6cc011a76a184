#pragma once
#include <filesystem>
#include <string>

// Reads a whole file's bytes, the counterpart of AtomicFile::Write.
class FileText {
public:
    // Throws std::system_error naming the file when it cannot be opened or read.
    static std::string Read(const std::filesystem::path& file);
};
