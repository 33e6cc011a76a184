/*
 * Asks the current activity for its files directory on the first request and answers later ones
 * from the kept text, which is assigned only after every bridge call has returned.
 */
#include "storage/PathHolder.h"

#include "platform/system/ActivityBridge.h"

std::optional<std::string> PathHolder::_androidLocalDirPath;
std::optional<std::string> PathHolder::_androidExternalDirPath;

std::string PathHolder::androidLocalDirPath() {
    if (!_androidLocalDirPath) {
        const auto activity = ActivityBridge::CurrentActivity();
        const auto filesDir = activity.CallObject("getFilesDir");
        _androidLocalDirPath = filesDir.CallString("getCanonicalPath");
    }
    return *_androidLocalDirPath;
}

std::string PathHolder::androidExternalDirPath() {
    return _androidExternalDirPath ? *_androidExternalDirPath : androidLocalDirPath();
}

std::string PathHolder::SavePath() {
    return androidLocalDirPath();
}
