/*
 * Loads a compressed replay into memory and picks the run's first frame out of its last line. Read
 * turns file and gzip failures into a ReplayError that names the file; a missing or odd mark is no
 * error and leaves the field empty.
 */
#include "platform/replay/KeptReplay.h"

#include <unistd.h>

#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/replay/Gzip.h"
#include "platform/replay/ReplayFile.h"
#include "platform/replay/ReplayRecorder.h"
#include "platform/system/FileText.h"

namespace {
// The end line's mark, if the last line is an end line with a frame number for it.
std::optional<long> markOf(const std::string& text) {
    // Newlines at the end are skipped to find the last line with content.
    const std::size_t end = text.find_last_not_of('\n');
    if (end == std::string::npos) return std::nullopt;
    const std::size_t start = text.rfind('\n', end);
    // The count may reach past the line, but only into those newlines, which JSON ignores. A text
    // of one line has no newline before it and is parsed from 0.
    const auto line = nlohmann::json::parse(text.substr(start == std::string::npos ? 0 : start + 1, end + 1),
                                            nullptr, false);
    if (!line.is_object() || !line.contains("end")) return std::nullopt;
    const auto mark = line.find("mark");
    if (mark == line.end() || !mark->is_number_integer()) return std::nullopt;
    return mark->get<long>();
}
}  // namespace

KeptReplay KeptReplay::Read(const std::filesystem::path& file) {
    std::string bytes;
    try {
        bytes = FileText::Read(file, ReplayRecorder::kMaxKeptText);
    } catch (const std::system_error& e) {
        throw ReplayError("cannot read the replay " + file.string() + ": " + e.code().message());
    }
    if (!Gzip::Is(bytes))
        throw ReplayError(file.string() + " is not a readable replay: it is not gzip compressed");
    KeptReplay kept;
    try {
        // The limit given for the compressed file applies again to the text, since a small file
        // can expand to far more.
        kept.text = Gzip::Decompress(bytes, ReplayRecorder::kMaxKeptText);
    } catch (const Gzip::Error& e) {
        throw ReplayError(file.string() + " is not a readable replay: " + e.what());
    }
    kept.mark = markOf(kept.text);
    return kept;
}

bool KeptReplay::IsGzip(const std::filesystem::path& file) {
    try {
        const FileText::Handle handle = FileText::Open(file);
        char start[2];
        // A file of one byte gives a short read and so false.
        return ::read(handle.fd(), start, sizeof start) == sizeof start && Gzip::Is({start, sizeof start});
    } catch (const std::system_error&) {
        return false;
    }
}
