/*
 * Answers two method names: the activity's "getFilesDir" yields a file handle on the data
 * directory, whose "getCanonicalPath" yields its path, and other pairings throw.
 */
#include "platform/system/ActivityBridge.h"

#include <stdexcept>

#include "platform/system/DataPaths.h"

namespace {
[[noreturn]] void noSuchMethod(const std::string& method, const char* on) {
    throw std::runtime_error("the activity bridge has no method " + method + " on " + on);
}
}  // namespace

ActivityBridge::Object ActivityBridge::CurrentActivity() {
    return Object(Object::Kind::Activity, {});
}

ActivityBridge::Object ActivityBridge::Object::CallObject(const std::string& method) const {
    if (kind_ == Kind::Activity && method == "getFilesDir") return Object(Kind::File, DataPaths::dataDir());
    noSuchMethod(method, kind_ == Kind::Activity ? "the activity" : "a file");
}

std::string ActivityBridge::Object::CallString(const std::string& method) const {
    // canonical() resolves symlinks and throws for a path that does not exist; its
    // filesystem_error is also a std::runtime_error.
    if (kind_ == Kind::File && method == "getCanonicalPath")
        return std::filesystem::canonical(path_).string();
    noSuchMethod(method, kind_ == Kind::Activity ? "the activity" : "a file");
}
