#pragma once
#include <functional>
#include <string>
#include <vector>

// App-level services: opening a URL, quitting and installing.
class Application {
public:
    // Opens the URL with the desktop's handler. The URL is passed to the program as one
    // argument, never through a shell. Headless runs only record it (see openedUrls). An
    // empty text, one beginning with "-" or one with control characters is refused and logged.
    static void OpenURL(const std::string& url);
    static const std::vector<std::string>& openedUrls();

    // Asks the frame loop to end after the current frame; it then raises the quit hooks.
    static void Quit();
    static bool quitRequested();
    static void clearQuitRequest();

    // The window backend installs the launcher; without one URLs are only recorded.
    using UrlLauncher = std::function<void(const std::string&)>;
    static void setUrlLauncher(UrlLauncher launcher);
    // Starts "xdg-open URL" as a child process; a failure to start it, or its ending with a
    // failure (no handler for the link), goes to the platform log and to the failed links.
    // In a browser page: opens the URL in a new tab.
    static void LaunchWithDesktopHandler(const std::string& url);
    // The links whose opening failed since the last call, oldest first, for the window to
    // say so on the screen. Launchers report from any thread.
    static void ReportFailedUrl(const std::string& url);
    static std::vector<std::string> TakeFailedUrls();

    // Installing the game as an app, where the platform offers it (a browser page whose
    // browser has made its install offer). Without an installer there is no offer.
    struct Installer {
        std::function<bool()> offered;  // whether installing can be asked for now
        std::function<void()> install;  // asks for it (the browser's own prompt follows)
    };
    static void setInstaller(Installer installer);
    static bool InstallOffered();
    static void Install();
};
