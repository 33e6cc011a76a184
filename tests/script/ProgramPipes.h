/*
 * Runs the program under test as a child process and talks to it through three pipes. A test
 * writes to its input and reads output line by line; wait() then closes the input, collects what
 * is left of both outputs and reaps the child. The destructor does the same for a test that did
 * not wait.
 */
#pragma once
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

// The program started with `args`, with pipes to its standard input, output and error.
class ProgramPipes {
public:
    explicit ProgramPipes(std::vector<std::string> args) {
        int in[2], out[2], err[2];
        if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
        // The child drops the original descriptors after the dup2 steps; a leftover write end of
        // its own input would keep it from ever seeing end of file.
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
            posix_spawn_file_actions_addclose(&actions, fd);
        // The program's path becomes argv[0], and args must not change after this because argv
        // points into its strings.
        args.insert(args.begin(), DRONE_APP);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int rc = posix_spawn(&pid_, DRONE_APP, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent closes the child's ends, since reads of out_ and err_ reach their end only
        // when no write end is open.
        close(in[0]);
        close(out[1]);
        close(err[1]);
        in_ = in[1];
        out_ = out[0];
        err_ = err[0];
        if (rc != 0) throw std::runtime_error("cannot start " DRONE_APP);
    }
    ~ProgramPipes() {
        closeInput();
        if (pid_ > 0) wait();
        close(out_);
        close(err_);
    }

    void write(const std::string& text) {
        ASSERT_EQ(::write(in_, text.data(), text.size()), ssize_t(text.size()));
    }
    void closeInput() {
        if (in_ >= 0) close(in_);
        in_ = -1;
    }
    // The next line of its output; empty at its end. The poll only guards against a hang.
    std::string readLine() {
        // One read may bring several lines or part of one, so the surplus stays in buffered_. A
        // last line without a newline is not returned here and ends up in rest().
        while (buffered_.find('\n') == std::string::npos) {
            pollfd p{out_, POLLIN, 0};
            if (poll(&p, 1, 60000) <= 0) return "";
            char chunk[4096];
            const ssize_t n = read(out_, chunk, sizeof chunk);
            if (n <= 0) return "";
            buffered_.append(chunk, static_cast<size_t>(n));
        }
        const size_t end = buffered_.find('\n');
        std::string line = buffered_.substr(0, end);
        buffered_.erase(0, end + 1);
        return line;
    }
    std::string readAll(int fd) {
        std::string text;
        char chunk[4096];
        for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) > 0;) text.append(chunk, static_cast<size_t>(n));
        return text;
    }
    // Waits for the end; the exit status, and what it wrote that was not read.
    int wait() {
        // A program that reads its input to the end would not exit while this stays open.
        closeInput();
        rest_ = buffered_ + readAll(out_);
        buffered_.clear();
        errors_ = readAll(err_);
        int status = 0;
        waitpid(pid_, &status, 0);
        // Marks the child as reaped, so the destructor does not wait again.
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    const std::string& rest() const { return rest_; }
    const std::string& errors() const { return errors_; }

private:
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1, err_ = -1;
    std::string buffered_, rest_, errors_;
};

