/*
 * Starts a child process with three pipes and talks to it over them: write feeds its input,
 * readLine takes lines from its output, and wait collects the rest and the exit status. Output
 * read past the current line stays in buffered_ until the next readLine, or until drain moves it
 * to rest_. A positive pid_ means that the child has not been waited for yet, even if it has
 * already ended by itself.
 */
#include "tests/support/ProgramPipes.h"

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

extern char** environ;

namespace {
// The pointers lead into the given strings, which must stay alive and unchanged while the result
// is used. The closing null marks the end of the list for the spawn call.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> p;
    for (auto& s : strings) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}
}  // namespace

ProgramPipes::ProgramPipes(const std::string& program, std::vector<std::string> args,
                           const Environment& environment) {
    int in[2], out[2], err[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    // The child keeps its standard descriptors alone. A leftover copy of the write end of its own
    // input would keep it from ever seeing the end of that input.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
        posix_spawn_file_actions_addclose(&actions, fd);
    args.insert(args.begin(), program);
    Environment env = environment;
    const int rc =
        ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, pointers(args).data(), pointers(env).data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    in_ = in[1];
    out_ = out[0];
    err_ = err[0];
    if (rc != 0) {
        pid_ = -1;
        throw std::runtime_error("cannot start " + program);
    }
}

ProgramPipes::~ProgramPipes() {
    if (running()) wait();
    closeFd(in_);
    closeFd(out_);
    closeFd(err_);
}

ProgramPipes::Environment ProgramPipes::EnvironmentWith(const std::map<std::string, std::string>& changes) {
    Environment environment;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (!changes.contains(entry.substr(0, entry.find('=')))) environment.push_back(entry);
    }
    // An empty value adds nothing back, so the variable dropped above stays out.
    for (const auto& [name, value] : changes)
        if (!value.empty()) environment.push_back(name + "=" + value);
    return environment;
}

void ProgramPipes::write(const std::string& text) {
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(in_, text.data() + done, text.size() - done);
        if (n <= 0) throw std::runtime_error("the program's input is closed");
        done += static_cast<size_t>(n);
    }
}

void ProgramPipes::closeInput() {
    closeFd(in_);
}

std::string ProgramPipes::readLine() {
    // Data can arrive in pieces: "ab" and then "c\nd" return "abc" and leave "d" for the next
    // call. A blank line also returns an empty string, as do the end of the output and 60 seconds
    // of silence.
    while (buffered_.find('\n') == std::string::npos) {
        pollfd p{out_, POLLIN, 0};
        if (::poll(&p, 1, 60000) <= 0) return "";
        char chunk[4096];
        const ssize_t n = ::read(out_, chunk, sizeof chunk);
        if (n <= 0) return "";
        buffered_.append(chunk, static_cast<size_t>(n));
    }
    const size_t end = buffered_.find('\n');
    std::string line = buffered_.substr(0, end);
    buffered_.erase(0, end + 1);
    return line;
}

void ProgramPipes::kill(int signal) {
    if (running()) ::kill(pid_, signal);
}

void ProgramPipes::killWhenCaught(int signal) {
    const auto caught = [&] {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        // SigCgt is a hexadecimal mask of the handled signals, with signal n at bit n - 1:
        // SIGTERM, 15, is bit 14, so a mask of 4000 gives true.
        for (std::string line; std::getline(status, line);)
            if (line.rfind("SigCgt:", 0) == 0)
                return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1) & 1) != 0;
        return false;
    };
    while (running() && !caught()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    kill(signal);
}

// Reads both outputs to their ends together, so that a full pipe of one cannot stall the other.
void ProgramPipes::drain() {
    rest_ = buffered_;
    buffered_.clear();
    pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
    std::string* into[2] = {&rest_, &errors_};
    for (int open = 2; open > 0;) {
        if (::poll(fds, 2, -1) < 0) break;
        for (int i = 0; i < 2; ++i) {
            // A closed output may show up as a hang-up rather than as data; the read then returns
            // 0 and the stream is dropped. poll skips entries whose descriptor is -1.
            if (fds[i].fd < 0 || !fds[i].revents) continue;
            char chunk[4096];
            const ssize_t n = ::read(fds[i].fd, chunk, sizeof chunk);
            if (n > 0) {
                into[i]->append(chunk, static_cast<size_t>(n));
                continue;
            }
            fds[i].fd = -1;
            --open;
        }
    }
}

int ProgramPipes::wait() {
    if (!running()) return status_;
    // The order matters: a program that reads to the end of its input ends only once that is
    // closed, and one blocked on a full pipe ends only once the pipe is drained.
    closeInput();
    drain();
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    // An exit with 3 gives status_ 3 and signal_ 0; a death by SIGTERM gives -1 and 15.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    signal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return status_;
}
