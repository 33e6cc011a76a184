#include "platform/prefs/PreferenceLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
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

std::uint64_t alignUp(std::uint64_t offset) {
    return (offset + kSector - 1) / kSector * kSector;
}
std::uint64_t alignDown(std::uint64_t offset) {
    return offset / kSector * kSector;
}

// Sequence numbers compare as serial numbers: b is newer than a when b - a, modulo 2^64, lies
// in [1, 2^63). A store's records span far fewer numbers than that, so its newest record is
// well defined, and the successor of 2^64-1 is 0, which is newer: a whole record numbered
// 2^64-1 (a hostile or damaged file) is taken as the newest at load, and the next commit
// wins over it as over any other.
bool newer(std::uint64_t b, std::uint64_t a) {
    return static_cast<std::int64_t>(b - a) > 0;
}

std::string makeRecord(std::uint64_t seq, std::string_view payload) {
    std::string record(kHeaderBytes + payload.size(), '\0');
    std::memcpy(record.data(), kMagic, 4);
    putU32(record.data() + 4, static_cast<std::uint32_t>(payload.size()));
    putU64(record.data() + 8, seq);
    std::memcpy(record.data() + kHeaderBytes, payload.data(), payload.size());
    putU32(record.data() + 16, crc32(payload, crc32({record.data() + 4, 12})));
    return record;
}

struct Found {
    std::uint64_t seq = 0;
    std::string record;
    std::uint64_t start = 0;
};

// The newest whole record of a log's bytes. Records follow each other, or start at a later
// sector boundary after a sync; past a damaged stretch, reading goes on at the next place
// that starts like a record, wherever it is.
std::optional<Found> newestRecord(const std::string& bytes) {
    const std::string_view magic(kMagic, 4);
    std::optional<Found> newest;
    std::size_t at = 0;
    while (at + kHeaderBytes <= bytes.size()) {
        const char* head = bytes.data() + at;
        const std::uint32_t length = getU32(head + 4);
        const bool whole =
            std::memcmp(head, kMagic, 4) == 0 && length <= PreferenceLog::kMaxRecordBytes &&
            at + kHeaderBytes + length <= bytes.size() &&
            crc32(std::string_view(head + kHeaderBytes, length), crc32({head + 4, 12})) == getU32(head + 16);
        if (!whole) {
            at = bytes.find(magic, at + 1);
            if (at == std::string::npos) break;
            continue;
        }
        const std::uint64_t seq = getU64(head + 8);
        if (!newest || newer(seq, newest->seq))
            newest = Found{seq, bytes.substr(at, kHeaderBytes + length), at};
        at += kHeaderBytes + length;
    }
    return newest;
}

std::string reasonOf(int error) {
    return std::strerror(error);
}

std::string readAll(int fd, std::size_t size) {
    std::string bytes(size, '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

std::uint64_t sizeOf(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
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

// Opened through a symlink, a log is written in the link's target. Anything but a regular
// file at the name is not opened at all: a FIFO would block, a device would be written.
PreferenceLog::File PreferenceLog::openLog(int log) {
    const auto file = path(log);
    const std::string notRegular = file.filename().string() + " is not a regular file";
    File f;
    struct stat st {};
    const bool existed = ::stat(file.c_str(), &st) == 0;
    if (existed && !S_ISREG(st.st_mode)) {
        f.unusable = notRegular;
        return f;
    }
    f.fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    f.writable = f.fd >= 0;
    if (f.fd < 0) {
        f.unusable = file.filename().string() + ": " + reasonOf(errno);
        f.fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    }
    if (f.fd >= 0 && (::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(f.fd);
        return File{-1, false, 0, 0, notRegular};
    }
    if (f.fd >= 0) {
        f.device = st.st_dev;
        f.inode = st.st_ino;
    }
    if (f.writable && !existed) directoryUnsynced_ = true;
    const File& other = files_[log ^ 1];
    if (f.fd >= 0 && other.fd >= 0 && other.device == f.device && other.inode == f.inode) {
        // A link of the other log: emptying it would empty both.
        ::close(f.fd);
        return File{-1, false, 0, 0,
                    file.filename().string() + " is the same file as " + path(log ^ 1).filename().string()};
    }
    return f;
}

void PreferenceLog::openFiles() {
    for (int i = 0; i < 2; ++i) files_[i] = openLog(i);
    if (!files_[current_].writable && files_[current_ ^ 1].writable) current_ ^= 1;
    updateNotice();
}

void PreferenceLog::closeFiles() {
    for (File& f : files_) {
        if (f.fd >= 0) ::close(f.fd);
        f = File{};
    }
}

void PreferenceLog::updateNotice() {
    notice_.reset();
    for (int i = 0; i < 2; ++i)
        if (!files_[i].writable && files_[i ^ 1].writable)
            notice_ = files_[i].unusable + "; the preferences are kept in " +
                      path(i ^ 1).filename().string() + " alone";
}

PreferenceLog::Loaded PreferenceLog::Open() {
    std::lock_guard lock(mutex_);
    for (int i = 0; i < 2; ++i) files_[i] = openLog(i);
    Loaded loaded;
    std::optional<Found> newest;
    int newestLog = 0;
    std::uint64_t sizes[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        const File& f = files_[i];
        if (f.fd < 0) continue;
        sizes[i] = sizeOf(f.fd);
        // A larger file than a log in use is not one of ours: damaged.
        const std::string bytes = sizes[i] <= kMaxLogBytes ? readAll(f.fd, sizes[i]) : std::string(1, '\1');
        auto found = newestRecord(bytes);
        if (!found && !bytes.empty()) loaded.damaged.push_back(path(i));
        if (found && (!newest || newer(found->seq, newest->seq))) {
            newestLog = i;
            newest = std::move(found);
        }
    }
    current_ = newestLog;
    if (newest) {
        loaded.payload = newest->record.substr(kHeaderBytes);
        loaded.damaged.clear();  // the other log is only an older one, cut short
        firstSeq_ = newest->seq;
        // Commits go on after the newest record: the bytes after it are older or damaged.
        lastSpan_ = syncedSpan_ = Span{current_, newest->start, newest->start + newest->record.size()};
        offset_ = alignUp(syncedSpan_.end);
        end_ = sizes[current_];
        lastRecord_ = std::move(newest->record);
    }
    if (!files_[current_].writable && files_[current_ ^ 1].writable) {
        current_ ^= 1;
        offset_ = end_ = alignUp(sizes[current_]);
    }
    updateNotice();
    return loaded;
}

std::vector<std::filesystem::path> PreferenceLog::MoveAside() {
    std::lock_guard lock(mutex_);
    closeFiles();
    std::vector<std::filesystem::path> aside;
    for (int i = 0; i < 2; ++i) {
        std::error_code ec;
        if (std::filesystem::file_size(path(i), ec) > 0 && !ec)
            aside.push_back(DamagedFile::MoveAside(path(i)));
    }
    current_ = 0;
    offset_ = end_ = 0;
    spareReady_ = false;
    currentHasCommit_ = false;
    lastRecord_.clear();
    lastSpan_ = syncedSpan_ = Span{};
    openFiles();
    return aside;
}

bool PreferenceLog::atItsName(int log) const {
    struct stat open {};
    struct stat named {};
    return ::fstat(files_[log].fd, &open) == 0 && open.st_nlink > 0 &&
           ::stat(path(log).c_str(), &named) == 0 && named.st_dev == open.st_dev &&
           named.st_ino == open.st_ino;
}

bool PreferenceLog::checkFiles() {
    if (syncerBusy_) return false;
    bool changed = false;
    bool currentLost = false;
    for (int i = 0; i < 2; ++i) {
        File& f = files_[i];
        if (f.writable && atItsName(i)) continue;
        // Gone from its name, replaced there, or not writable when last tried: what is at the
        // name now.
        File now = openLog(i);
        if (!f.writable && !now.writable) {
            if (now.fd >= 0) ::close(now.fd);
            f.unusable = now.unusable;
            continue;
        }
        if (f.fd >= 0) ::close(f.fd);
        f = std::move(now);
        changed = true;
        if (i != current_) {
            spareReady_ = false;
        } else if (f.writable) {
            end_ = sizeOf(f.fd);
            offset_ = alignUp(end_);
            writeAnew();
        } else {
            currentLost = true;
        }
    }
    if (!files_[current_].writable && files_[current_ ^ 1].writable) {
        current_ ^= 1;
        end_ = sizeOf(files_[current_].fd);
        offset_ = alignUp(end_);
        spareReady_ = false;
        writeAnew();
    } else if (currentLost && !lastRecord_.empty()) {
        // The commits were in a file that is gone, and neither name can take them again.
        anewUnsynced_ = true;
        fail(files_[current_].unusable, appended_);
    }
    if (changed) updateNotice();
    return true;
}

// The current log is a file that holds none of this store's commits: the newest record goes
// there again, so that nothing committed rests in a file that is gone.
void PreferenceLog::writeAnew() {
    syncedSpan_ = Span{};
    currentHasCommit_ = false;
    anewUnsynced_ = false;
    if (lastRecord_.empty()) return;
    if (offset_ + lastRecord_.size() > kMaxLogBytes) {
        fail("the store's log is full", appended_);
        return;
    }
    if (!writeRecord(lastRecord_)) return;
    currentHasCommit_ = true;
    currentFirst_ = appended_;
    anewUnsynced_ = true;
}

// The current log is full: commits go on in the emptied spare, or, with no spare to use,
// in this log again from its start.
void PreferenceLog::turn() {
    if (!checkFiles()) return;
    if (spareReady_) {
        current_ ^= 1;
        offset_ = end_ = 0;
        spareReady_ = false;
        currentHasCommit_ = false;
        return;
    }
    if (!files_[current_ ^ 1].writable) offset_ = 0;
}

// A write may touch neither a sector of the newest synced record (the disk could tear it)
// nor a byte of the newest record (a kill could cut the write short).
bool PreferenceLog::overlapsKept(std::uint64_t at, std::size_t size) const {
    const bool inSyncedSectors = syncedSpan_.log == current_ &&
                                 alignDown(syncedSpan_.start) < alignUp(at + size) &&
                                 alignDown(at) < alignUp(syncedSpan_.end);
    const bool inNewest = lastSpan_.log == current_ && lastSpan_.start < at + size && at < lastSpan_.end;
    return inSyncedSectors || inNewest;
}

// One call writes the record unless the disk refuses part of it; the rest is tried once
// more, for the refusal's reason. A cut record stays behind, which the next commit
// overwrites.
bool PreferenceLog::writeRecord(const std::string& record) {
    const int fd = files_[current_].fd;
    std::size_t written = 0;
    for (int attempt = 0; attempt < 2 && written < record.size(); ++attempt) {
        const ssize_t n = ::pwrite(fd, record.data() + written, record.size() - written,
                                   static_cast<off_t>(offset_ + written));
        if (n < 0) {
            fail(reasonOf(errno), appended_);
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    if (written < record.size()) {
        fail(reasonOf(ENOSPC), appended_);
        return false;
    }
    lastSpan_ = Span{current_, offset_, offset_ + record.size()};
    offset_ += record.size();
    end_ = std::max(end_, offset_);
    return true;
}

bool PreferenceLog::Append(std::string_view payload) {
    if (payload.size() > kMaxRecordBytes) {
        const auto lock = gameLock();
        fail("the preferences are larger than 1 MiB", appended_);
        return false;
    }
    const std::uint64_t commit = appended_.load() + 1;
    std::string record = makeRecord(firstSeq_ + commit, payload);

    const auto lock = gameLock();
    // Neither log was usable: the folder may be writable again.
    if (!files_[current_].writable) checkFiles();
    if (!files_[current_].writable) {
        fail(files_[current_].unusable, appended_);
        return false;
    }
    if (syncStarts_ != syncStartsSeen_) {
        offset_ = alignUp(offset_);
        syncStartsSeen_ = syncStarts_;
    }
    if (offset_ + record.size() > kRotateAt) turn();
    if (overlapsKept(offset_, record.size())) offset_ = alignUp(end_);
    if (offset_ + record.size() > kMaxLogBytes) {
        fail("the store's log is full", appended_);
        return false;
    }
    if (!writeRecord(record)) return false;
    if (!currentHasCommit_) {
        currentHasCommit_ = true;
        currentFirst_ = commit;
    }
    lastRecord_ = std::move(record);
    appended_ = commit;
    // The sync thread starts with the first commit, once the store has done loading.
    if (syncing_ == Syncing::Background && !syncer_.joinable()) syncer_ = std::thread([this] { syncLoop(); });
    wakeSyncer();
    return true;
}

void PreferenceLog::wakeSyncer() {
    if (!syncer_.joinable()) return;
    {
        std::lock_guard lock(wakeMutex_);
        syncWanted_ = true;
    }
    wake_.notify_one();
}

void PreferenceLog::fail(std::string problem, std::uint64_t commit) {
    lastFailure_ = problem;
    problem_ = std::move(problem);
    problemCommit_ = std::max(problemCommit_, commit);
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

std::optional<std::string> PreferenceLog::Notice() const {
    const auto lock = gameLock();
    return notice_;
}

void PreferenceLog::syncOnce() {
    std::unique_lock lock(mutex_, std::defer_lock);
    pollLock(lock);
    checkFiles();
    const std::uint64_t target = appended_;
    const bool anew = anewUnsynced_;
    const Span span = lastSpan_;
    const int fd = files_[current_].fd;
    if ((target > synced_ || anew) && files_[current_].writable) {
        ++syncStarts_;
        const bool directoryToo = directoryUnsynced_;
        syncerBusy_ = true;
        lock.unlock();
        int error = ::fdatasync(fd) == 0 ? 0 : errno;
        if (error == 0 && directoryToo) {
            // New logs' names must reach the disk too.
            const int dfd = ::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (dfd < 0 || ::fsync(dfd) != 0) error = errno;
            if (dfd >= 0) ::close(dfd);
        }
        pollLock(lock);
        syncerBusy_ = false;
        if (error == 0) {
            synced_ = target;
            syncedSpan_ = span;
            if (anew) anewUnsynced_ = false;
            if (directoryToo) directoryUnsynced_ = false;
            if (problem_ && target > problemCommit_) problem_.reset();
        } else {
            fail(reasonOf(error), target);
        }
    }
    // The other log is emptied for the next turn once the current one holds a synced record,
    // and both are still the files at their names.
    const auto due = [&] {
        return !spareReady_ && currentHasCommit_ && synced_ >= currentFirst_ && !anewUnsynced_ &&
               files_[current_ ^ 1].writable;
    };
    if (!due() || (checkFiles(), !due())) return;
    const int otherFd = files_[current_ ^ 1].fd;
    syncerBusy_ = true;
    lock.unlock();
    const bool emptied = ::ftruncate(otherFd, 0) == 0 && ::fdatasync(otherFd) == 0;
    pollLock(lock);
    syncerBusy_ = false;
    spareReady_ = emptied;
}

// The thread sleeps until a commit or a flush asks for a sync; the files are checked at each
// sync and once more at the end, so a log removed after the last commit is written anew there.
void PreferenceLog::syncLoop() {
    std::unique_lock lock(wakeMutex_);
    while (true) {
        wake_.wait(lock, [this] { return stop_ || syncWanted_; });
        if (stop_) break;
        syncWanted_ = false;
        lock.unlock();
        syncOnce();
        lock.lock();
        syncDone_.notify_all();
    }
    lock.unlock();
    syncOnce();
}

bool PreferenceLog::Flush() {
    const std::uint64_t target = appended_;
    const auto done = [&] {
        const auto lock = gameLock();
        return (synced_ >= target && !anewUnsynced_) || (problem_ && problemCommit_ >= target);
    };
    if (!syncer_.joinable()) {
        syncOnce();
    } else {
        wakeSyncer();
        std::unique_lock lock(wakeMutex_);
        syncDone_.wait(lock, done);
    }
    const auto lock = gameLock();
    return synced_ >= target && !anewUnsynced_;
}
