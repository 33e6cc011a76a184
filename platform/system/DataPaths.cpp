/*
 * Resolves the data directory from the override when one is set, else from the environment, and
 * creates it before returning it. The mutex guards the override, so setting and reading it may
 * come from different threads.
 */
#include "platform/system/DataPaths.h"

#include <cstdlib>
#include <mutex>
#include <optional>
#include <stdexcept>

namespace {
std::mutex g_mutex;
std::optional<std::filesystem::path> g_override;

std::filesystem::path fromEnvironment() {
    // A variable that is set but empty counts as unset.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "drone-climb";
    const char* home = std::getenv("HOME");
    if (!home || !*home)
        throw std::runtime_error("cannot locate the data directory: neither XDG_DATA_HOME nor HOME is set");
    return std::filesystem::path(home) / ".local" / "share" / "drone-climb";
}
}  // namespace

std::filesystem::path DataPaths::dataDir() {
    std::filesystem::path dir;
    {
        std::lock_guard lock(g_mutex);
        dir = g_override ? *g_override : fromEnvironment();
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec)
        throw std::runtime_error("cannot create the data directory " + dir.string() + ": " + ec.message());
    // canonical fails on a path that does not exist, so it comes after the creation.
    return std::filesystem::canonical(dir);
}

std::filesystem::path DataPaths::defaultDataDir() {
    return fromEnvironment();
}

void DataPaths::overrideDataDir(const std::filesystem::path& dir) {
    std::lock_guard lock(g_mutex);
    // Made absolute now, so a later change of working directory does not move it.
    g_override = std::filesystem::absolute(dir);
}

void DataPaths::clearOverride() {
    std::lock_guard lock(g_mutex);
    g_override.reset();
}
