#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The platform log's copy in a data folder: `drone-climb.log`, a line appended at a time.
// A line that would take it past its limit first turns it into `drone-climb.log.1`
// (replacing the one before) and starts a new one, so the two files keep the latest lines
// and never more than twice the limit. Only a regular file at its name is written, never
// through a link: a link, a folder, a FIFO or a device there is left as it is and the
// copy stops, with the reason kept. The folder's other files are never touched.
class LogFile {
public:
    static constexpr const char* kFileName = "drone-climb.log";
    static constexpr const char* kOlderFileName = "drone-climb.log.1";
    static constexpr std::size_t kLimit = std::size_t{1} << 20;

    explicit LogFile(const std::filesystem::path& folder, std::size_t limit = kLimit);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Appends `line` and a newline. Once the file cannot be written, nothing more is.
    void Append(std::string_view line);
    // Why the copy stopped, or nothing while it is kept.
    const std::optional<std::string>& problem() const { return problem_; }

private:
    bool open();
    bool rotate();
    bool stop(const std::string& why);

    std::filesystem::path file_, older_;
    std::size_t limit_;
    int fd_ = -1;
    std::size_t size_ = 0;
    std::optional<std::string> problem_;
};
