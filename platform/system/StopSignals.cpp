#include "platform/system/StopSignals.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <initializer_list>
#include <mutex>

namespace {
volatile std::sig_atomic_t g_received = 0;
int g_wakeRead = -1, g_wakeWrite = -1;  // a byte is written on each signal

// The folders to remove on a forced stop, each an absolute path or empty. Written by the
// program's threads under the mutex, read by the handler, which takes no lock: a slot's
// path is complete before it is marked in use.
struct Slot {
    volatile std::sig_atomic_t inUse = 0;
    char path[PATH_MAX] = {};
};
std::array<Slot, 8> g_folders;
std::mutex g_foldersMutex;

// Removes `name` in the folder `parent` with everything in it, by calls that are safe in a
// signal handler. Scratch folders are shallow: deeper levels than `depth` are left.
void removeTree(int parent, const char* name, int depth) {
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        alignas(dirent64) char entries[4096];
        for (ssize_t n; (n = ::getdents64(fd, reinterpret_cast<dirent64*>(entries), sizeof entries)) > 0;) {
            for (ssize_t at = 0; at < n;) {
                const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
                at += entry->d_reclen;
                const char* entryName = entry->d_name;
                if (std::strcmp(entryName, ".") == 0 || std::strcmp(entryName, "..") == 0) continue;
                if (::unlinkat(fd, entryName, 0) != 0 && errno == EISDIR && depth > 0)
                    removeTree(fd, entryName, depth - 1);
            }
        }
        ::close(fd);
    }
    ::unlinkat(parent, name, AT_REMOVEDIR);
}

extern "C" void onStopSignal(int signal) {
    const int savedErrno = errno;
    if (g_received == 0) {
        g_received = signal;
        if (g_wakeWrite >= 0) {
            [[maybe_unused]] const ssize_t written = ::write(g_wakeWrite, "", 1);
        }
        errno = savedErrno;
        return;
    }
    for (const Slot& slot : g_folders)
        if (slot.inUse) removeTree(AT_FDCWD, const_cast<const char*>(slot.path), 3);
    ::signal(signal, SIG_DFL);
    ::raise(signal);  // delivered with its default action once the handler returns
    errno = savedErrno;
}
}  // namespace

void StopSignals::Install() {
    if (g_wakeRead < 0) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
            g_wakeRead = fds[0];
            g_wakeWrite = fds[1];
        }
    }
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    action.sa_flags = SA_RESTART;  // interrupted calls go on; WaitReadable wakes by the pipe
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM}) sigaddset(&action.sa_mask, signal);
    for (int signal : {SIGINT, SIGTERM}) sigaction(signal, &action, nullptr);
}

int StopSignals::receivedSignal() {
    return g_received;
}

bool StopSignals::WaitReadable(int fd) {
    for (;;) {
        if (g_received) return false;
        pollfd watched[2] = {{fd, POLLIN, 0}, {g_wakeRead, POLLIN, 0}};
        const int ready = ::poll(watched, g_wakeRead >= 0 ? 2 : 1, -1);
        if (ready < 0 && errno == EINTR) continue;
        if (g_received) return false;
        return true;  // readable, or an error the read will report
    }
}

void StopSignals::RemoveOnForcedStop(const std::filesystem::path& dir) {
    const std::string path = std::filesystem::absolute(dir).string();
    if (path.size() >= PATH_MAX) return;
    std::lock_guard lock(g_foldersMutex);
    for (Slot& slot : g_folders)
        if (!slot.inUse) {
            std::memcpy(slot.path, path.c_str(), path.size() + 1);
            slot.inUse = 1;
            return;
        }
}

void StopSignals::KeepOnForcedStop(const std::filesystem::path& dir) {
    const std::string path = std::filesystem::absolute(dir).string();
    std::lock_guard lock(g_foldersMutex);
    for (Slot& slot : g_folders)
        if (slot.inUse && path == slot.path) {
            slot.inUse = 0;
            return;
        }
}
