/*
 * Writes log lines to stderr, or into the latest Capture while one exists. Info, Warning and Error
 * all go through Write, which holds g_sinkMutex so that the sink cannot change under it. Each
 * Capture has a second mutex for its entries, which its readers take alone; Write takes it after
 * the sink's.
 */
#include "platform/system/PlatformLog.h"

#include <algorithm>
#include <cstdio>

namespace {
std::mutex g_sinkMutex;
PlatformLog::Capture* g_capture = nullptr;
}  // namespace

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
    // Reached only by a value outside the enum.
    return "?";
}

void PlatformLog::Write(Level level, std::string_view text) {
    std::lock_guard lock(g_sinkMutex);
    if (g_capture) {
        std::lock_guard entriesLock(g_capture->mutex_);
        g_capture->entries_.push_back({level, std::string(text)});
        return;
    }
    // The length is passed because a string_view need not end in a null character.
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
}

PlatformLog::Capture::Capture() {
    std::lock_guard lock(g_sinkMutex);
    // Captures nest like a stack, so they must end in the reverse order of their creation.
    previous_ = g_capture;
    g_capture = this;
}

PlatformLog::Capture::~Capture() {
    std::lock_guard lock(g_sinkMutex);
    // Taking the lock first means that no Write is still using this capture when it goes.
    g_capture = previous_;
}

std::vector<PlatformLog::Entry> PlatformLog::Capture::entries() const {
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

bool PlatformLog::Capture::contains(Level level, std::string_view text) const {
    std::lock_guard lock(mutex_);
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.level == level && e.text == text; });
}

void PlatformLog::Capture::clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}
