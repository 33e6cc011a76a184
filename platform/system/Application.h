#pragma once
#include <functional>
#include <string>
#include <vector>

// App-level services: opening a URL and quitting.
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
    // Starts "xdg-open URL" as a child process; failures go to the platform log. In a
    // browser page: opens the URL in a new tab.
    static void LaunchWithDesktopHandler(const std::string& url);
};
