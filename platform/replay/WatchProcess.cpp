/*
 * Spawns the program on a replay with its standard error on a pipe, then follows it from the frame
 * loop without waiting there. Start leaves the child's pid and the pipe's read end in the object;
 * BeforeFrame empties the pipe and polls for the exit, and the frame that reaps the child resets
 * both before it reports the outcome. A positive pid is what counts as playing, so Start refuses
 * until that has happened.
 */
#include "platform/replay/WatchProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#include "platform/system/PlatformLog.h"

extern char** environ;

namespace {
// Of what the process says on its standard error, only the end is kept.
constexpr std::size_t kMaxErrorText = 64 * 1024;
constexpr const char* kProgramPrefix = "drone-climb: ";

// The last line the program said about the replay, without its name in front.
std::string lastComplaint(const std::string& text) {
    // Stays empty when no line qualifies, and BeforeFrame then words the problem from the exit
    // status. From "drone-climb: no such file" followed by "drone-climb: note: slow" it returns
    // "no such file".
    std::string last;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        if (line.rfind(kProgramPrefix, 0) == 0 && line.find("note:") == std::string::npos)
            last = line.substr(std::strlen(kProgramPrefix));
        start = end + 1;
    }
    return last;
}
}  // namespace

WatchProcess::~WatchProcess() {
    // Waits for the child to go, so that no zombie is left behind; `ended` is not called on this
    // path.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    if (errors_ >= 0) ::close(errors_);
}

bool WatchProcess::Start(const std::filesystem::path& replay, Ended ended) {
    if (watching()) return false;
    int pipe[2];
    // Close-on-exec keeps both pipe ends out of the new program; the copy that adddup2 makes as
    // its standard error does not carry the flag and stays open.
    if (::pipe2(pipe, O_CLOEXEC) != 0) {
        PlatformLog::Warning(std::string("watching a replay: no pipe: ") + std::strerror(errno));
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDERR_FILENO);
    const std::string program = program_.string(), file = replay.string();
    std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>("--replay"),
                            const_cast<char*>(file.c_str()), const_cast<char*>("--watch"), nullptr};
    pid_t pid = -1;
    const int status = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[1]);
    // posix_spawn returns the error number itself, so strerror gets `status` and not errno.
    if (status != 0) {
        ::close(pipe[0]);
        PlatformLog::Warning("watching a replay: cannot start " + program + ": " + std::strerror(status));
        return false;
    }
    ::fcntl(pipe[0], F_SETFL, O_NONBLOCK);
    pid_ = pid;
    errors_ = pipe[0];
    errorText_.clear();
    ended_ = std::move(ended);
    return true;
}

void WatchProcess::drainErrors() {
    char chunk[4096];
    // The read end is non-blocking: the loop stops when nothing is waiting (-1) as well as at the
    // end of the stream (0).
    for (ssize_t n; (n = ::read(errors_, chunk, sizeof chunk)) > 0;) {
        errorText_.append(chunk, static_cast<std::size_t>(n));
        if (errorText_.size() > kMaxErrorText) errorText_.erase(0, errorText_.size() - kMaxErrorText);
    }
}

void WatchProcess::BeforeFrame() {
    if (!watching()) return;
    drainErrors();
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) != pid_) return;
    // The child may have written its last words between the first drain and its exit.
    drainErrors();
    pid_ = -1;
    ::close(errors_);
    errors_ = -1;
    std::optional<std::string> problem;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        problem = lastComplaint(errorText_);
        if (problem->empty())
            problem = WIFEXITED(status)
                          ? "the replay's program failed (status " + std::to_string(WEXITSTATUS(status)) + ")"
                          : "the replay's program was stopped";
    }
    // The callback is moved out and the state reset first, so that it can Start another replay
    // from within the call.
    Ended ended = std::move(ended_);
    ended_ = {};
    if (ended) ended(problem);
}
