#pragma once
#include <filesystem>
#include <string>
#include <vector>

// A replay file as its lines, for the tests that read a recording or write a changed one.
class ReplayLines {
public:
    static std::vector<std::string> Read(const std::filesystem::path& file);
    // Replaces the file's content with `lines`; without `finalNewline` the last line has no
    // end of line, as a run killed while it wrote leaves it.
    static void Write(const std::filesystem::path& file, const std::vector<std::string>& lines,
                      bool finalNewline = true);
};
