/*
 * Frames each payload in a numbered, checksummed record, appends it to one of two files and syncs
 * it to the disk as a separate step. Open comes first: it opens the files, finds the record with
 * the highest number and sets where the next one goes. Append and syncOnce share the current log,
 * the write position and the failure state under mutex_; wakeMutex_ guards the flags that wake or
 * stop the sync thread. The appended number runs ahead of the synced one, and Flush waits for that
 * gap to close or for a failure.
 */
#include "platform/prefs/PreferenceLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "platform/prefs/DamagedFile.h"

// A record: the magic "DCP1", the payload's length (u32), the sequence number (u64), a
// CRC-32 of those twelve bytes and the payload (u32), then the payload. Little-endian.

namespace {
constexpr char kMagic[4] = {'D', 'C', 'P', '1'};
constexpr std::size_t kHeaderBytes = 20;
constexpr std::uint64_t kSector = 4096;

// Built at compile time: each entry is the effect of one byte value on the checksum, worked out
// bit by bit with the reflected CRC-32 polynomial.
constexpr std::array<std::uint32_t, 256> kCrcTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}();

// The inversions at the end of one call and the start of the next cancel out, so passing an
// earlier result as crc continues it as if the bytes had been joined.
std::uint32_t crc32(std::string_view bytes, std::uint32_t crc = 0) {
    crc = ~crc;
    for (const char b : bytes) crc = kCrcTable[(crc ^ static_cast<std::uint8_t>(b)) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void putU32(char* out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<char>(v >> (8 * i));
}
void putU64(char* out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out[i] = static_cast<char>(v >> (8 * i));
}
// Going through uint8_t keeps a negative char from spreading its sign into the higher bytes.
std::uint32_t getU32(const char* in) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(in[i])) << (8 * i);
    return v;
}
std::uint64_t getU64(const char* in) {
    return getU32(in) | static_cast<std::uint64_t>(getU32(in + 4)) << 32;
}

// Rounds up to a multiple of kSector: 1 gives 4096, 4096 stays, 4097 gives 8192.
std::uint64_t alignUp(std::uint64_t offset) {
    return (offset + kSector - 1) / kSector * kSector;
}

struct Found {
    std::uint64_t seq = 0;
    std::string payload;
    std::uint64_t end = 0;
};

// The newest whole record of a log's bytes. Records follow each other, or start at the next
// sector boundary after a sync or a damaged stretch.
std::optional<Found> newestRecord(const std::string& bytes) {
    std::optional<Found> newest;
    std::uint64_t at = 0;
    while (at + kHeaderBytes <= bytes.size()) {
        const char* head = bytes.data() + at;
        const std::uint32_t length = getU32(head + 4);
        // The order of the tests matters: the length is bounded and known to fit in the bytes
        // before the checksum reads that far.
        const bool whole =
            std::memcmp(head, kMagic, 4) == 0 && length <= PreferenceLog::kMaxRecordBytes &&
            at + kHeaderBytes + length <= bytes.size() &&
            crc32(std::string_view(head + kHeaderBytes, length), crc32({head + 4, 12})) == getU32(head + 16);
        if (!whole) {
            // The + 1 guarantees progress: from 100 the search goes on at 4096, and from 4096 at
            // 8192 instead of staying there.
            at = alignUp(at + 1);
            continue;
        }
        const std::uint64_t seq = getU64(head + 8);
        const std::uint64_t end = at + kHeaderBytes + length;
        if (!newest || seq > newest->seq) newest = Found{seq, std::string(head + kHeaderBytes, length), end};
        at = end;
    }
    return newest;
}

std::string reasonOf(int error) {
    return std::strerror(error);
}

// The sync thread takes the lock by polling, never by waiting for it: a waiter would make the
// game thread's unlock a system call (the wake-up).
void pollLock(std::unique_lock<std::mutex>& lock) {
    while (!lock.try_lock()) std::this_thread::sleep_for(std::chrono::microseconds(20));
}
}  // namespace

// The sync thread holds the lock for a few loads and stores at a time, so the game thread
// spins for it before it would wait.
std::unique_lock<std::mutex> PreferenceLog::gameLock() const {
    std::unique_lock lock(mutex_, std::defer_lock);
    for (int spin = 0; spin < 10000; ++spin)
        if (lock.try_lock()) return lock;
    lock.lock();
    return lock;
}

PreferenceLog::PreferenceLog(const std::filesystem::path& directory, const std::string& stem, Syncing syncing)
    : directory_(directory), stem_(stem), syncing_(syncing) {}

PreferenceLog::~PreferenceLog() {
    if (syncer_.joinable()) {
        {
            // Set under the mutex, so the thread cannot miss the flag between testing it and going
            // to sleep. The join must come before closeFiles, because the thread's last sync still
            // uses the descriptors.
            std::lock_guard lock(wakeMutex_);
            stop_ = true;
        }
        wake_.notify_one();
        syncer_.join();
    } else {
        syncOnce();
    }
    closeFiles();
}

std::filesystem::path PreferenceLog::path(int log) const {
    return directory_ / (stem_ + "-" + std::to_string(log + 1) + ".log");
}

void PreferenceLog::openFiles() {
    for (int i = 0; i < 2; ++i) {
        File& f = files_[i];
        const auto file = path(i);
        // Asked before the open, because O_CREAT would hide whether the file was there already.
        struct stat before {};
        const bool existed = ::stat(file.c_str(), &before) == 0;
        // Opened through a symlink, a log is written in the link's target.
        f.fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
        f.writable = f.fd >= 0;
        if (f.fd < 0) {
            // Sequence 0 ties the problem to no record, so it does not delay the clearing: the
            // first newer record that is synced can remove it.
            fail(reasonOf(errno), 0);
            f.fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        }
        f.created = f.writable && !existed;
        if (f.created) directoryUnsynced_ = true;
        struct stat st {};
        if (f.fd >= 0 && (::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode))) {
            ::close(f.fd);
            f = File{};
            fail(file.filename().string() + " is not a regular file", 0);
        }
    }
}

void PreferenceLog::closeFiles() {
    for (File& f : files_) {
        if (f.fd >= 0) ::close(f.fd);
        f = File{};
    }
}

PreferenceLog::Loaded PreferenceLog::Open() {
    std::lock_guard lock(mutex_);
    openFiles();
    Loaded loaded;
    std::optional<Found> newest;
    for (int i = 0; i < 2; ++i) {
        const File& f = files_[i];
        if (f.fd < 0) continue;
        struct stat st {};
        std::string bytes;
        // A log that is too large or whose size cannot be had is not read; the single nonzero byte
        // put in its place is neither a record nor blank, so the log counts as damaged below.
        if (::fstat(f.fd, &st) == 0 && static_cast<std::uint64_t>(st.st_size) <= kMaxLogBytes) {
            bytes.resize(static_cast<std::size_t>(st.st_size));
            std::size_t got = 0;
            while (got < bytes.size()) {
                const ssize_t n =
                    ::pread(f.fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) break;
                got += static_cast<std::size_t>(n);
            }
            bytes.resize(got);
        } else {
            bytes.assign(1, '\1');  // too large to be ours: damaged
        }
        auto found = newestRecord(bytes);
        // True for an empty log as well, so a newly created one is not reported as damaged.
        const bool blank = std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == 0; });
        if (!found && !blank) loaded.damaged.push_back(path(i));
        if (found && (!newest || found->seq > newest->seq)) {
            current_ = i;
            // Taken from the file's size and not from the record's end, so new records go behind a
            // damaged tail too: with 5000 bytes the next one starts at 8192, a boundary where
            // newestRecord looks again.
            offset_ = alignUp(bytes.size());
            newest = std::move(found);
        }
    }
    if (newest) {
        loaded.payload = std::move(newest->payload);
        loaded.damaged.clear();  // the other log is only an older one, cut short
        firstSeq_ = newest->seq;
    }
    // Numbering goes on from the record that was read, so the next one outranks it in either log,
    // while appended() and synced() count from zero.
    appendedSeq_ = syncedSeq_ = firstSeq_;
    // The new thread's first sync has to wait for mutex_, which is held here until Open returns.
    if (syncing_ == Syncing::Background && !syncer_.joinable()) syncer_ = std::thread([this] { syncLoop(); });
    return loaded;
}

std::vector<std::filesystem::path> PreferenceLog::MoveAside() {
    std::lock_guard lock(mutex_);
    closeFiles();
    std::vector<std::filesystem::path> aside;
    for (int i = 0; i < 2; ++i) {
        std::error_code ec;
        // On an error file_size returns a huge value, so ec has to be tested as well. Empty logs
        // stay in place and are used again.
        if (std::filesystem::file_size(path(i), ec) > 0 && !ec)
            aside.push_back(DamagedFile::MoveAside(path(i)));
    }
    // Only the position starts over; the sequence numbers run on.
    current_ = 0;
    offset_ = 0;
    spareReady_ = false;
    currentFirstSeq_ = 0;
    openFiles();
    return aside;
}

// Tries again to open each log that is not writable, so saving can resume once the cause is gone.
// Only the current log's failure is recorded, since that one decides the result. The caller holds
// mutex_.
bool PreferenceLog::reopenForWriting() {
    for (int i = 0; i < 2; ++i) {
        File& f = files_[i];
        if (f.writable) continue;
        const int fd = ::open(path(i).c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            if (i == current_)
                fail(fd < 0 ? reasonOf(errno) : path(i).filename().string() + " is not a regular file",
                     appendedSeq_);
            if (fd >= 0) ::close(fd);
            continue;
        }
        if (f.fd >= 0) ::close(f.fd);
        f = File{fd, true, true};
        // O_CREAT does not tell whether the file is new, so the folder is synced as if it were.
        directoryUnsynced_ = true;
    }
    return files_[current_].writable;
}

bool PreferenceLog::Append(std::string_view payload) {
    if (payload.size() > kMaxRecordBytes) {
        const auto lock = gameLock();
        fail("the preferences are larger than 1 MiB", appendedSeq_);
        return false;
    }
    // Read without the lock, since Append alone raises this number after Open. The record is also
    // built and checksummed before locking, to keep the lock short.
    const std::uint64_t seq = appendedSeq_.load() + 1;
    std::string record(kHeaderBytes + payload.size(), '\0');
    std::memcpy(record.data(), kMagic, 4);
    putU32(record.data() + 4, static_cast<std::uint32_t>(payload.size()));
    putU64(record.data() + 8, seq);
    std::memcpy(record.data() + kHeaderBytes, payload.data(), payload.size());
    // Comes last because the checksum covers the length and sequence number written above;
    // newestRecord computes it in the same order.
    putU32(record.data() + 16, crc32(payload, crc32({record.data() + 4, 12})));

    const auto lock = gameLock();
    if (!files_[current_].writable && !reopenForWriting()) return false;
    // syncStarts_ rises before the sync itself, so a record written while one is still running
    // also gets a fresh sector: offset 300 becomes 4096.
    if (syncStarts_ != syncStartsSeen_) {
        offset_ = alignUp(offset_);
        syncStartsSeen_ = syncStarts_;
    }
    // Without a ready spare the current log grows on past kRotateAt, up to kMaxLogBytes. With one,
    // offset 262000 and a record of 200 bytes exceed 262144, and the record opens the other log.
    if (offset_ + record.size() > kRotateAt && spareReady_) {
        current_ ^= 1;
        offset_ = 0;
        spareReady_ = false;
        // Zero means the log has no record from this run yet, which keeps syncOnce from emptying
        // the other log, where the newest synced record may be.
        currentFirstSeq_ = 0;
    }
    if (offset_ + record.size() > kMaxLogBytes) {
        fail("the store's log is full", appendedSeq_);
        return false;
    }
    // One call writes the record unless the disk refuses part of it; the rest is tried once
    // more, for the refusal's reason. A cut record stays behind, which the next commit
    // overwrites.
    const int fd = files_[current_].fd;
    std::size_t written = 0;
    for (int attempt = 0; attempt < 2 && written < record.size(); ++attempt) {
        const ssize_t n = ::pwrite(fd, record.data() + written, record.size() - written,
                                   static_cast<off_t>(offset_ + written));
        if (n < 0) {
            fail(reasonOf(errno), appendedSeq_);
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    if (written < record.size()) {
        fail(reasonOf(ENOSPC), appendedSeq_);
        return false;
    }
    // Reached only with the whole record written; after a failure both the place and the sequence
    // number are used again.
    offset_ += record.size();
    if (currentFirstSeq_ == 0) currentFirstSeq_ = seq;
    appendedSeq_ = seq;
    return true;
}

// The caller holds mutex_. A failed commit passes the last good number: if 7 is appended and the
// next commit fails, syncing 7 leaves the problem standing, and a synced 8 clears it. lastFailure_
// stays after that.
void PreferenceLog::fail(std::string problem, std::uint64_t seq) {
    lastFailure_ = problem;
    problem_ = std::move(problem);
    problemSeq_ = std::max(problemSeq_, seq);
    ++failures_;
}

std::uint64_t PreferenceLog::failures() const {
    const auto lock = gameLock();
    return failures_;
}

std::optional<std::string> PreferenceLog::lastFailure() const {
    const auto lock = gameLock();
    return lastFailure_;
}

std::optional<std::string> PreferenceLog::Problem() const {
    const auto lock = gameLock();
    return problem_;
}

void PreferenceLog::syncOnce() {
    std::unique_lock lock(mutex_, std::defer_lock);
    pollLock(lock);
    // Target and descriptor are taken together under the lock, which is then released so that
    // Append can go on during the slow disk call. Records added meanwhile are left for the next
    // round. Syncing the current log is enough, because its newest record replaces every older
    // one.
    const std::uint64_t target = appendedSeq_;
    const int fd = files_[current_].fd;
    if (target > syncedSeq_ && fd >= 0) {
        ++syncStarts_;
        const bool directoryToo = directoryUnsynced_;
        lock.unlock();
        int error = ::fdatasync(fd) == 0 ? 0 : errno;
        if (error == 0 && directoryToo) {
            // New logs' names must reach the disk too.
            const int dfd = ::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (dfd < 0 || ::fsync(dfd) != 0) error = errno;
            if (dfd >= 0) ::close(dfd);
        }
        pollLock(lock);
        if (error == 0) {
            syncedSeq_ = target;
            if (directoryToo) directoryUnsynced_ = false;
            if (problem_ && target > problemSeq_) problem_.reset();
        } else {
            fail(reasonOf(error), target);
        }
    }
    // The other log is emptied for the next turn once the current one holds a synced record.
    File& other = files_[current_ ^ 1];
    // With a first record of 10 and only 9 synced, the other log still holds the newest state on
    // the disk and must stay.
    if (spareReady_ || currentFirstSeq_ == 0 || syncedSeq_ < currentFirstSeq_ || !other.writable) return;
    const int otherFd = other.fd;
    lock.unlock();
    // spareReady_ is still false while this runs unlocked, so Append cannot switch to a log that
    // is being emptied. After a failure it stays false and a later round tries again.
    const bool emptied = ::ftruncate(otherFd, 0) == 0 && ::fdatasync(otherFd) == 0;
    pollLock(lock);
    spareReady_ = emptied;
}

void PreferenceLog::syncLoop() {
    std::unique_lock lock(wakeMutex_);
    while (!stop_) {
        wake_.wait_for(lock, kSyncInterval, [this] { return stop_ || flushWanted_; });
        // Cleared before the sync, so a request arriving during it causes another round.
        flushWanted_ = false;
        lock.unlock();
        syncOnce();
        lock.lock();
        synced_.notify_all();
    }
    lock.unlock();
    // Picks up what was appended after the loop's last round.
    syncOnce();
}

bool PreferenceLog::Flush() {
    const std::uint64_t target = appendedSeq_;
    // A failure counts as done too, or Flush would wait for as long as the disk refuses. It takes
    // mutex_ while wakeMutex_ is held; syncLoop releases wakeMutex_ before syncing, so the two
    // cannot deadlock.
    const auto done = [&] {
        const auto lock = gameLock();
        return syncedSeq_ >= target || (problem_ && problemSeq_ >= target);
    };
    if (!syncer_.joinable()) {
        syncOnce();
    } else {
        std::unique_lock lock(wakeMutex_);
        flushWanted_ = true;
        wake_.notify_one();
        while (!done()) synced_.wait_for(lock, kSyncInterval);
    }
    return syncedSeq_ >= target;
}
