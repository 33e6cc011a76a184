#pragma once
#include <cstddef>
#include <filesystem>
#include <string_view>

// Whole-file replacement that a crash cannot tear: the bytes go to a temporary file in the
// same directory, which is flushed to disk and renamed over the target; then the directory
// is flushed. A reader sees the old content or the new, never a mix or an empty file.
// A crash before the rename leaves the temporary behind (".NAME.XXXXXX" beside NAME); the
// next write or load of that target removes it. A target that is a symlink stays one: the
// file it leads to is replaced, and only a regular file or nothing is: a FIFO, a device or
// a folder at the end of the links is refused and left as it is.
class AtomicFile {
public:
    // Throws std::system_error (with the path in its message) when any step fails; the
    // target is then untouched and the temporary file removed.
    static void Write(const std::filesystem::path& target, std::string_view bytes);

    // The file a write to `path` replaces: the end of its chain of symbolic links (a link to
    // nothing leads to the file it would be). Throws std::system_error when the chain goes
    // round or cannot be read.
    static std::filesystem::path ResolveTarget(const std::filesystem::path& path);

    // Removes the temporary files of target that writers which died before their rename
    // left beside it; returns how many. Write calls it first; a loader calls it too. Never
    // throws: a file that cannot be removed is left.
    static std::size_t RemoveStaleTemporaries(const std::filesystem::path& target);
};
