/*
 * Forks, runs the body in the child and sends its text back through a pipe, which the parent
 * drains before it collects the exit status.
 */
#include "tests/support/ChildProcess.h"

#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "platform/system/DataPaths.h"

namespace {
void writeAll(int fd, const std::string& text) {
    for (size_t done = 0; done < text.size();) {
        // A write may take only part of the text, so the loop continues from where it stopped.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) _exit(3);
        done += static_cast<size_t>(n);
    }
}
}  // namespace

std::string ChildProcess::Run(const std::filesystem::path& dataDir,
                              const std::function<std::string()>& body) {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("cannot create a pipe");
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("cannot fork");
    if (child == 0) {
        ::close(fds[0]);
        std::string result;
        try {
            DataPaths::overrideDataDir(dataDir);
            result = body();
        } catch (const std::exception& e) {
            result = std::string("threw: ") + e.what();
        }
        writeAll(fds[1], result);
        // Skips the exit handlers and static destructors inherited from the test process.
        _exit(0);
    }
    ::close(fds[1]);
    std::string output;
    char buf[4096];
    // Reading comes before waiting: a child with more text than the pipe holds would otherwise
    // block and never exit.
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) output.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "ended abnormally";
    return output;
}
