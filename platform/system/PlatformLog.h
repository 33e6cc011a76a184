#pragma once
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// The platform log: the few messages the game must really report. Information is the
// ordinary course of things (status and lifecycle lines), a warning a problem the game
// goes on around (a setting it cannot save, a device it has to do without), an error a
// fault (game code that threw, a damaged file). Lines go to standard error; a Capture
// collects them instead, for tests.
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
};
