/*
 * Keeps a replay file for each recorded run that the recorder agrees to keep. When a run ends, the
 * keeper set by KeepRunsWith picks a free name and returns it for the record, while the recorder
 * delivers the gzip data later to Write. Write stores the file and then clears out the replays the
 * history has dropped. Names pass through isReplayName before they become paths for reading or
 * removal.
 */
#include "screens/KeptReplays.h"

#include <algorithm>
#include <memory>
#include <system_error>
#include <vector>

#include "history/RunHistory.h"
#include "history/RunRecord.h"
#include "platform/core/Time.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/DataPaths.h"
#include "platform/system/PlatformLog.h"
#include "screens/RunRecording.h"

namespace {
constexpr const char* kPrefix = "run-";
constexpr const char* kSuffix = ".gz";

std::filesystem::path folder() {
    return DataPaths::dataDir() / KeptReplays::kFolder;
}

bool isReplayName(const std::string& name) {
    // Without slashes, backslashes or colons a name cannot point to another folder or drive; ".."
    // is refused as well, so "run-a..b.gz" fails.
    const bool plain = std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' ||
               c == '.';
    });
    return plain && name.starts_with(kPrefix) && name.ends_with(kSuffix) &&
           name.find("..") == std::string::npos;
}

// "run-20270105T044129Z.gz" from the record's "2027-01-05T04:41:29Z", another number after
// it while the name is taken (a run that ended in the same second).
std::string freshName(const RunRecord& record, const std::string& last) {
    std::string stamp;
    for (char c : record.utc)
        if (c != '-' && c != ':') stamp += c;
    for (int n = 1;; ++n) {
        const std::string name = kPrefix + stamp + (n == 1 ? "" : "-" + std::to_string(n)) + kSuffix;
        std::error_code ec;
        // The last name is checked besides the disk, because its file may not be written yet. A
        // second run in the same second thus becomes "run-20270105T044129Z-2.gz".
        if (name != last && !std::filesystem::exists(folder() / name, ec)) return name;
    }
}

void removeUnkept() {
    std::vector<RunHistory::ReplayFile> replays;
    std::error_code ec;
    // The error code ends the loop quietly if the folder cannot be read. Names are collected first
    // and files removed afterwards, so the listing is not changed while it is walked.
    for (std::filesystem::directory_iterator it(folder(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code size;
        if (isReplayName(name) && it->is_regular_file(size))
            replays.push_back({name, std::filesystem::file_size(it->path(), size)});
    }
    for (const std::string& name : RunHistory::shared().Prune(replays))
        if (const auto path = KeptReplays::PathOf(name)) std::filesystem::remove(*path, ec);
}
}  // namespace

void KeptReplays::KeepRunsWith(KeepRun keep) {
    // The name handed out last, whose file is written only at the next frame.
    auto pendingName = std::make_shared<std::string>();
    RunRecording::setReplayKeeper(
        [keep = std::move(keep), pendingName](const RunRecord& record) -> std::string {
            const std::string name = freshName(record, *pendingName);
            // Counts back from the current frame: at frame 1000, a run of 600 frames began at 400.
            const long firstFrame = Time::frameCount() - static_cast<long>(record.frames);
            if (!keep(firstFrame, [name](const std::string& gzip) { Write(name, gzip); })) return "";
            *pendingName = name;
            return name;
        });
}

void KeptReplays::Stop() {
    RunRecording::setReplayKeeper({});
}

std::optional<std::filesystem::path> KeptReplays::PathOf(const std::string& name) {
    if (!isReplayName(name)) return std::nullopt;
    try {
        return folder() / name;
    } catch (const std::exception&) {  // no data folder
        return std::nullopt;
    }
}

void KeptReplays::Write(const std::string& name, const std::string& gzip) {
    try {
        std::filesystem::create_directories(folder());
        AtomicFile::Write(folder() / name, gzip);
        // Comes after the write, so the new file is in the list Prune judges; a failed write skips
        // it.
        removeUnkept();
    } catch (const std::exception& e) {
        PlatformLog::Warning("the replay of the run is not kept: " + std::string(e.what()));
    }
}
