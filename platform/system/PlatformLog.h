#pragma once
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/LogFile.h"

// The platform log: the few messages the game must really report. Information is the
// ordinary course of things (status and lifecycle lines), a warning a problem the game
// goes on around (a setting it cannot save, a device it has to do without), an error a
// fault (game code that threw, a damaged file). Lines go to standard error, from the
// terminal's level up (every level unless told otherwise), and a Capture collects them
// instead, for tests and the scripted dumps. While a FileCopy lives, every line, whatever
// its level, also goes to the log file in the data folder.
class PlatformLog {
public:
    enum class Level { Info, Warning, Error };
    struct Entry {
        Level level;
        std::string text;
    };

    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    // The level's tag in a line: "info", "warning", "error".
    static const char* LevelName(Level level);
    static void Write(Level level, std::string_view text);
    // The lowest level printed on standard error; the lines below it go to the captures and
    // the file only.
    static void setTerminalLevel(Level lowest);

    // While alive, every line is appended to the log file (LogFile) in `folder` too, with
    // its time; a file that cannot be kept is reported as a warning.
    class FileCopy {
    public:
        explicit FileCopy(const std::filesystem::path& folder);
        ~FileCopy();
        FileCopy(const FileCopy&) = delete;
        FileCopy& operator=(const FileCopy&) = delete;

    private:
        friend class PlatformLog;
        LogFile file_;
        FileCopy* previous_;
    };

    // While alive, every line is recorded here instead of being printed. Captures nest.
    class Capture {
    public:
        Capture();
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;

        std::vector<Entry> entries() const;
        std::vector<std::string> lines(Level level) const;
        bool contains(Level level, std::string_view text) const;
        void clear();

    private:
        friend class PlatformLog;
        mutable std::mutex mutex_;
        std::vector<Entry> entries_;
        Capture* previous_;
    };

private:
    // To the capture, or to standard error from the terminal's level up; with the sinks' lock held.
    static void show(Level level, std::string_view text);
};
