/*
 * Copies text files to and from lists of lines without reading any meaning into them; a file that
 * cannot be opened reads as an empty list.
 */
#include "tests/support/ReplayLines.h"

#include <fstream>

std::vector<std::string> ReplayLines::Read(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void ReplayLines::Write(const std::filesystem::path& file, const std::vector<std::string>& lines,
                        bool finalNewline) {
    std::ofstream out(file, std::ios::trunc);
    // Lines "a" and "b" give "a\nb\n", or "a\nb" without the final newline.
    for (size_t i = 0; i < lines.size(); ++i)
        out << lines[i] << (i + 1 < lines.size() || finalNewline ? "\n" : "");
}
