#include "tests/support/PrivateDesktop.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {
// Starts the program with its output dropped; `keepOpen` is a descriptor it inherits.
// Everything the child needs is made before the fork: the test's other threads may hold
// the allocator's lock at that moment.
pid_t start(std::vector<std::string> command, int keepOpen = -1) {
    std::vector<char*> argv;
    for (std::string& word : command) argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("cannot fork");
    if (child > 0) return child;
    const int quiet = ::open("/dev/null", O_WRONLY);
    ::dup2(quiet, STDOUT_FILENO);
    ::dup2(quiet, STDERR_FILENO);
    if (keepOpen >= 0) ::fcntl(keepOpen, F_SETFD, 0);
    ::execvp(argv[0], argv.data());
    _exit(127);
}

void stop(pid_t& child) {
    if (child <= 0) return;
    ::kill(child, SIGTERM);
    ::waitpid(child, nullptr, 0);
    child = -1;
}

// Whether the child has ended; if so, it is reaped and forgotten.
bool exited(pid_t& child) {
    if (::waitpid(child, nullptr, WNOHANG) != child) return false;
    child = -1;
    return true;
}
}  // namespace

PrivateDesktop::PrivateDesktop(WindowManager manager) {
    if (const char* display = std::getenv("DISPLAY")) displayBefore_ = display;
    // Xvfb picks a free display and, once it takes clients, writes its number to the pipe.
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("cannot create a pipe");
    server_ = start({"Xvfb", "-displayfd", std::to_string(pipeFds[1]), "-screen", "0",
                     std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24", "-nolisten", "tcp"},
                    pipeFds[1]);
    ::close(pipeFds[1]);
    std::string number;
    char c;
    while (::read(pipeFds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(pipeFds[0]);
    if (number.empty()) {
        Shut();
        throw std::runtime_error("Xvfb did not start (is it installed?)");
    }
    const std::string display = ":" + number;
    ::setenv("DISPLAY", display.c_str(), 1);
    if (manager == WindowManager::None) return;
    // openbox runs its start-up command once it manages the screen.
    const auto ready = scratch_.path() / "ready";
    windowManager_ = start({"openbox", "--startup", "touch " + ready.string()});
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!std::filesystem::exists(ready)) {
        if (exited(windowManager_) || std::chrono::steady_clock::now() > giveUp) {
            Shut();
            throw std::runtime_error("openbox did not start on " + display + " (is it installed?)");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

PrivateDesktop::~PrivateDesktop() {
    Shut();
}

void PrivateDesktop::Shut() {
    stop(windowManager_);
    stop(server_);
    if (displayBefore_)
        ::setenv("DISPLAY", displayBefore_->c_str(), 1);
    else
        ::unsetenv("DISPLAY");
}
