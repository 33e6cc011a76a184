/*
 * Keeps the app-level requests in process-wide variables, so callers need no object. A URL is
 * checked, recorded and then handed to the launcher if one is set, and links that failed come back
 * through a locked list that the taker empties. Quitting only raises a flag for the frame loops to
 * read.
 */
#include "platform/system/Application.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>

#include "platform/system/PlatformLog.h"

namespace {
std::vector<std::string> g_openedUrls;
Application::UrlLauncher g_launcher;
Application::Installer g_installer;
// Atomic, so that it can be set and read across threads without a lock.
std::atomic<bool> g_quit{false};
std::mutex g_failedMutex;
std::vector<std::string> g_failedUrls;
}  // namespace

void Application::OpenURL(const std::string& url) {
    // A URL that the handler could take for an option, or that carries control characters,
    // is no URL: refuse it rather than hand it on.
    const bool controlChars =
        std::any_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
    // A newline (0x0a) is refused and a space (0x20) passes; bytes from 0x80 up pass too, being
    // compared as unsigned.
    if (url.empty() || url.front() == '-' || controlChars) {
        PlatformLog::Error("refusing to open \"" + url + "\": not a URL");
        return;
    }
    g_openedUrls.push_back(url);
    if (g_launcher) g_launcher(url);
}

const std::vector<std::string>& Application::openedUrls() {
    return g_openedUrls;
}

void Application::Quit() {
    g_quit = true;
}
bool Application::quitRequested() {
    return g_quit;
}
void Application::clearQuitRequest() {
    g_quit = false;
}

void Application::setUrlLauncher(UrlLauncher launcher) {
    g_launcher = std::move(launcher);
}

void Application::setInstaller(Installer installer) {
    g_installer = std::move(installer);
}

bool Application::InstallOffered() {
    return g_installer.offered && g_installer.offered();
}

void Application::Install() {
    // Asks again, as the offer may have gone since the caller last looked; without one nothing
    // happens.
    if (InstallOffered()) g_installer.install();
}

void Application::ReportFailedUrl(const std::string& url) {
    std::lock_guard lock(g_failedMutex);
    g_failedUrls.push_back(url);
}

std::vector<std::string> Application::TakeFailedUrls() {
    std::lock_guard lock(g_failedMutex);
    // Swaps in an empty list under the lock, so each report is handed out once.
    return std::exchange(g_failedUrls, {});
}
