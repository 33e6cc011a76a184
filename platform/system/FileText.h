#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

struct stat;

// Reads the files the program is given or keeps. Each must be a regular file (a symbolic
// link to one is followed) and is opened without blocking: a folder, a FIFO, a device or a
// socket is refused, and so is a file larger than the reader's limit, so that no file can
// hang the program or fill its memory. A fault is a std::system_error whose message names
// the file and whose code says why in words for the player ("it is a FIFO (named pipe),
// not a regular file", "it is larger than 64 KiB").
class FileText {
public:
    static constexpr std::size_t kDefaultLimit = std::size_t{1} << 20;

    static std::string Read(const std::filesystem::path& file, std::size_t limit = kDefaultLimit);
    // As Read, but a file that does not exist (nor a folder on its way) gives std::nullopt;
    // one that exists and cannot be read still throws.
    static std::optional<std::string> ReadIfExists(const std::filesystem::path& file,
                                                   std::size_t limit = kDefaultLimit);

    // A regular file open for reading, for a reader of its own (LineReader); closed when
    // it goes. Throws as Read does.
    class Handle {
    public:
        explicit Handle(int fd) : fd_(fd) {}
        ~Handle();
        Handle(Handle&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
        Handle& operator=(Handle&&) = delete;
        Handle(const Handle&) = delete;
        Handle& operator=(const Handle&) = delete;
        int fd() const { return fd_; }

    private:
        int fd_;
    };
    static Handle Open(const std::filesystem::path& file);

    // What a file of this kind is, as a message names it: "a directory", "a symbolic link",
    // "a FIFO (named pipe)", "a device", "a socket"; "a regular file" for one.
    static std::string KindName(const struct stat& info);
    // Why a file of this kind is no file to read or to replace, as the code's message says it
    // ("it is a FIFO (named pipe), not a regular file"); no error for a regular file.
    static std::error_code NotRegular(const struct stat& info);

    // "64 KiB", "1 MiB", "512 bytes": a limit as a message states it.
    static std::string SizeText(std::size_t bytes);
};
