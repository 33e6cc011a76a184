#pragma once
#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

// A program started with `args`, with pipes to its standard input, output and error, in
// the given environment ("NAME=value" entries; this process's own by default).
class ProgramPipes {
public:
    using Environment = std::vector<std::string>;

    ProgramPipes(const std::string& program, std::vector<std::string> args,
                 const Environment& environment = EnvironmentWith({}));
    // Closes its input and waits for its end.
    ~ProgramPipes();
    ProgramPipes(const ProgramPipes&) = delete;
    ProgramPipes& operator=(const ProgramPipes&) = delete;

    // This process's environment with `changes` made: a variable set, or removed by an empty value.
    static Environment EnvironmentWith(const std::map<std::string, std::string>& changes);

    void write(const std::string& text);
    void closeInput();
    // The next line of its output; empty at its end. The poll only guards against a hang.
    std::string readLine();

    pid_t pid() const { return pid_; }
    bool running() const { return pid_ > 0; }
    // Sends it `signal` while it runs.
    void kill(int signal);
    // Sends it `signal` once it handles that signal itself (its handler is in place).
    void killWhenCaught(int signal);

    // Waits for the end: the exit status, -1 when a signal ended it. What it wrote that was
    // not read is kept.
    int wait();
    // The signal that ended it (after wait), 0 when it exited.
    int signal() const { return signal_; }
    const std::string& rest() const { return rest_; }
    const std::string& errors() const { return errors_; }

private:
    void drain();

    pid_t pid_ = -1;
    int in_ = -1, out_ = -1, err_ = -1;
    int status_ = -1, signal_ = 0;
    std::string buffered_, rest_, errors_;
};
