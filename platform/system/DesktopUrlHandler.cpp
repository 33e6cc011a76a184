#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <thread>

#include "platform/system/Application.h"
#include "platform/system/PlatformLog.h"

extern char** environ;

void Application::LaunchWithDesktopHandler(const std::string& url) {
    std::string program = "xdg-open";
    std::string arg = url;
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    int rc = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        PlatformLog::Error("cannot open " + url + ": " + std::strerror(rc));
        return;
    }
    // Reap the child in the background so it never lingers as a zombie.
    std::thread([pid] {
        int status = 0;
        ::waitpid(pid, &status, 0);
    }).detach();
}
