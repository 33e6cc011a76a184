/*
 * Sends each log line to the file copy, if one is set, and then to the current capture or, without
 * one, to stderr. Info, Warning and Error all end in Write, which holds g_sinkMutex throughout, so
 * lines from several threads do not mix. FileCopy and Capture objects install themselves on
 * construction and put the previous one back on destruction, so nested ones must end in reverse
 * order.
 */
#include "platform/system/PlatformLog.h"

#include <time.h>

#include <algorithm>
#include <cstdio>

namespace {
std::mutex g_sinkMutex;
PlatformLog::Capture* g_capture = nullptr;
PlatformLog::FileCopy* g_fileCopy = nullptr;
PlatformLog::Level g_terminalLevel = PlatformLog::Level::Info;

// The file's line: its time (UTC, to the second), then the terminal's line.
std::string fileLine(PlatformLog::Level level, std::string_view text) {
    const time_t now = ::time(nullptr);
    struct tm utc {};
    char stamp[32] = "";
    if (::gmtime_r(&now, &utc)) ::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return std::string(stamp) + " [" + PlatformLog::LevelName(level) + "] " + std::string(text);
}
}  // namespace

// The caller must hold g_sinkMutex. Taking it here would deadlock, as Write and FileCopy's
// constructor already have it.
void PlatformLog::show(Level level, std::string_view text) {
    // A capture takes lines of every level, whatever the terminal's lowest level is, and keeps
    // them off stderr.
    if (g_capture) {
        std::lock_guard entriesLock(g_capture->mutex_);
        g_capture->entries_.push_back({level, std::string(text)});
        return;
    }
    if (level < g_terminalLevel) return;
    // The precision bounds the print because a string_view need not end in a null character.
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
}

void PlatformLog::Info(std::string_view text) {
    Write(Level::Info, text);
}
void PlatformLog::Warning(std::string_view text) {
    Write(Level::Warning, text);
}
void PlatformLog::Error(std::string_view text) {
    Write(Level::Error, text);
}

const char* PlatformLog::LevelName(Level level) {
    switch (level) {
        case Level::Info:
            return "info";
        case Level::Warning:
            return "warning";
        case Level::Error:
            return "error";
    }
    return "?";
}

void PlatformLog::Write(Level level, std::string_view text) {
    std::lock_guard lock(g_sinkMutex);
    if (g_fileCopy) {
        LogFile& file = g_fileCopy->file_;
        // Append can stop the copy, so the state before it is compared with the state after; later
        // lines find the problem already set and do not repeat the warning.
        const bool kept = !file.problem();
        file.Append(fileLine(level, text));
        if (kept && file.problem()) show(Level::Warning, *file.problem());  // told once, as it stops
    }
    show(level, text);
}

void PlatformLog::setTerminalLevel(Level lowest) {
    std::lock_guard lock(g_sinkMutex);
    g_terminalLevel = lowest;
}

PlatformLog::FileCopy::FileCopy(const std::filesystem::path& folder) : file_(folder) {
    std::lock_guard lock(g_sinkMutex);
    previous_ = g_fileCopy;
    g_fileCopy = this;
    // Opening the file may already have failed in file_'s constructor, and Write would not report
    // that, as it only notices a change.
    if (file_.problem()) show(Level::Warning, *file_.problem());
}

PlatformLog::FileCopy::~FileCopy() {
    std::lock_guard lock(g_sinkMutex);
    g_fileCopy = previous_;
}

PlatformLog::Capture::Capture() {
    std::lock_guard lock(g_sinkMutex);
    previous_ = g_capture;
    g_capture = this;
}

PlatformLog::Capture::~Capture() {
    std::lock_guard lock(g_sinkMutex);
    g_capture = previous_;
}

std::vector<PlatformLog::Entry> PlatformLog::Capture::entries() const {
    // Another thread may be adding a line in show, so the entries are copied under the capture's
    // own mutex.
    std::lock_guard lock(mutex_);
    return entries_;
}

std::vector<std::string> PlatformLog::Capture::lines(Level level) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> result;
    for (const auto& e : entries_)
        if (e.level == level) result.push_back(e.text);
    return result;
}

// The whole text must match, not just a part of it.
bool PlatformLog::Capture::contains(Level level, std::string_view text) const {
    std::lock_guard lock(mutex_);
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.level == level && e.text == text; });
}

void PlatformLog::Capture::clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}
