#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/system/FileText.h"

// drone-climb-board started by a test or the load command in a folder of its own, on
// 127.0.0.1 at a free port, verifying with the game program `game`; its output is kept in the
// folder (server.out, server.err). Stopped with SIGTERM when it goes.
class BoardProcess {
public:
    BoardProcess(const std::filesystem::path& program, const std::filesystem::path& game,
                 const std::filesystem::path& folder, const std::vector<std::string>& options = {})
        : folder_(folder) {
        std::vector<std::string> arguments = {program.string(), "--port", "0", "--game", game.string()};
        arguments.insert(arguments.end(), options.begin(), options.end());
#ifdef __SANITIZE_ADDRESS__
        // The address sanitizer's shadow memory cannot be mapped under a data limit.
        arguments.insert(arguments.end(), {"--check-memory", "0"});
#endif
        const std::string out = (folder / "server.out").string(), err = (folder / "server.err").string();
        std::filesystem::remove(out);  // an earlier server's address is not this one's
        pid_ = fork();
        if (pid_ == 0) {
            if (chdir(folder.c_str()) != 0) _exit(127);
            dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
            dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
            std::vector<char*> argv;
            for (auto& argument : arguments) argv.push_back(argument.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        // The address line, or the server's end.
        for (int i = 0; i < 1000 && port_ == 0 && !exited(); ++i) {
            const std::string text = output();
            const auto at = text.find("127.0.0.1:");
            if (at != std::string::npos)
                port_ = std::stoi(text.substr(at + 10));
            else
                usleep(10'000);
        }
    }
    ~BoardProcess() {
        Stop(SIGTERM);
    }
    BoardProcess(const BoardProcess&) = delete;
    BoardProcess& operator=(const BoardProcess&) = delete;

    int port() const {
        return port_;
    }
    pid_t pid() const {
        return pid_;
    }
    std::string output() const {
        return FileText::ReadIfExists(folder_ / "server.out").value_or("");
    }
    std::string errors() const {
        return FileText::ReadIfExists(folder_ / "server.err").value_or("");
    }

    // The exit status (128 + the signal when one ended it), once it has ended.
    int Stop(int signal) {
        if (pid_ > 0 && status_ < 0) {
            kill(pid_, signal);
            wait(0);
        }
        return status_;
    }
    bool exited() {
        return wait(WNOHANG), status_ >= 0;
    }

    // The verifier processes: the server's children.
    std::vector<pid_t> verifiers() const {
        std::vector<pid_t> children;
        for (const auto& task :
             std::filesystem::directory_iterator("/proc/" + std::to_string(pid_) + "/task")) {
            const std::string text = FileText::ReadIfExists(task.path() / "children").value_or("");
            std::size_t start = 0;
            while (start < text.size()) {
                const std::size_t end = text.find(' ', start);
                if (end == std::string::npos) break;
                children.push_back(std::stoi(text.substr(start, end - start)));
                start = end + 1;
            }
        }
        return children;
    }

private:
    void wait(int flags) {
        int status = 0;
        if (waitpid(pid_, &status, flags) == pid_)
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    std::filesystem::path folder_;
    pid_t pid_ = -1;
    int port_ = 0;
    int status_ = -1;
};
