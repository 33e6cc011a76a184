#pragma once
#include <filesystem>
#include <string>

// A stand-in for the phone's bridge to the running activity: handles to objects on the
// other side, on which methods without arguments are called by name. On the desktop the
// activity's files directory ("getFilesDir") is the engine's data directory.
class ActivityBridge {
public:
    class Object {
    public:
        // Calls a method that returns an object; throws std::runtime_error for a method
        // this object does not have, or when the answer cannot be produced.
        Object CallObject(const std::string& method) const;
        // Calls a method that returns text, with the same failures.
        std::string CallString(const std::string& method) const;

    private:
        friend class ActivityBridge;
        enum class Kind { Activity, File };
        Object(Kind kind, std::filesystem::path path) : kind_(kind), path_(std::move(path)) {}

        Kind kind_;
        std::filesystem::path path_;
    };

    static Object CurrentActivity();
};
