#pragma once
#include <filesystem>
#include <string_view>

// Whole-file replacement that a crash cannot tear: the bytes go to a temporary file in the
// same directory, which is flushed to disk and renamed over the target; then the directory
// is flushed. A reader sees the old content or the new, never a mix or an empty file.
class AtomicFile {
public:
    // Throws std::system_error (with the path in its message) when any step fails; the
    // target is then untouched and the temporary file removed.
    static void Write(const std::filesystem::path& target, std::string_view bytes);
};
