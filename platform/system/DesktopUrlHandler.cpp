#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <thread>

#include "platform/system/Application.h"
#include "platform/system/PlatformLog.h"

extern char** environ;

void Application::LaunchWithDesktopHandler(const std::string& url) {
    std::string program = "xdg-open";
    std::string arg = url;
    char* argv[] = {program.data(), arg.data(), nullptr};
    // The browser's own messages are not the game's: they go nowhere, not to its terminal.
    posix_spawn_file_actions_t quiet;
    ::posix_spawn_file_actions_init(&quiet);
    for (int fd : {STDOUT_FILENO, STDERR_FILENO})
        ::posix_spawn_file_actions_addopen(&quiet, fd, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = ::posix_spawnp(&pid, program.c_str(), &quiet, nullptr, argv, environ);
    ::posix_spawn_file_actions_destroy(&quiet);
    if (rc != 0) {
        PlatformLog::Warning("cannot open " + url + ": " + std::strerror(rc));
        ReportFailedUrl(url);
        return;
    }
    // Reap the child in the background so it never lingers as a zombie; its status says
    // whether the desktop had a handler for the link.
    std::thread([pid, url] {
        int status = 0;
        if (::waitpid(pid, &status, 0) == pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
            PlatformLog::Warning("cannot open " + url + ": xdg-open failed");
            ReportFailedUrl(url);
        }
    }).detach();
}
