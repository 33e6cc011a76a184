// drone-climb-board: the online board's server (docs/board.md). It keeps the board in SQLite,
// answers the HTTP/JSON API and runs verifier processes (this program with --verifier) that
// fly each submitted run again before it is ranked.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <map>
#include <thread>

#include "server/BoardApi.h"
#include "server/BoardStore.h"
#include "server/Credentials.h"
#include "server/Verifier.h"

namespace {
// The settings of both roles, server and verifier. The values here are the defaults, which the
// command line overwrites in main.
struct Options {
    std::string listen = "127.0.0.1";
    int port = DRONE_BOARD_PORT;
    std::filesystem::path database = "board.sqlite";
    std::filesystem::path secret = "board-secret";
    std::filesystem::path migrations = DRONE_BOARD_MIGRATIONS;
    // hardware_concurrency may return 0 when the count is unknown, and then one verifier still
    // runs.
    int workers = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::size_t runsPerPlayer = BoardApi::kRunsPerPlayer, runsPerAddress = BoardApi::kRunsPerAddress;
    bool verifier = false;
    VerifierSettings settings{DRONE_GAME_PROGRAM, {DRONE_SIMULATION_VERSION}};
};

// Hands the server's settings to a verifier as command-line text, which main parses again in the
// new process. A setting that verifiers need has to be added here too, or they run with its
// default. Numbers pass through std::to_string, so a limit of 0.1 seconds arrives as 0.100000.
std::vector<std::string> verifierArguments(const Options& options) {
    std::vector<std::string> arguments = {"drone-climb-board",
                                          "--verifier",
                                          "--db",
                                          options.database.string(),
                                          "--game",
                                          options.settings.game.string(),
                                          "--check-seconds",
                                          std::to_string(options.settings.timeLimit),
                                          "--check-memory",
                                          std::to_string(options.settings.memoryMiB)};
    for (const int version : options.settings.simulations) {
        arguments.push_back("--simulation");
        arguments.push_back(std::to_string(version));
    }
    return arguments;
}

pid_t startVerifier(const Options& options) {
    const std::vector<std::string> arguments = verifierArguments(options);
    const pid_t child = fork();
    if (child != 0) return child;
    // serve blocks SIGINT, SIGTERM and SIGCHLD, and a signal mask survives both fork and execv.
    // Without this reset the verifier would start with SIGTERM blocked, and the waitpid at the
    // server's shutdown could hang.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    std::vector<char*> argv;
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // The running program itself, whatever the working directory or PATH; the first argument is
    // only the name it shows.
    execv("/proc/self/exe", argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and buffers copied from the
    // server, and the nonzero status makes serve stop instead of starting verifiers over and over.
    _exit(127);
}

// Runs until SIGINT or SIGTERM arrives, which gives 0, or until a verifier fails, which gives 1.
// HTTP is answered on the listener's threads while this one only waits for signals and looks after
// the verifiers.
int serve(const Options& options) {
    std::unique_ptr<BoardStore> store;
    std::string key;
    try {
        store = std::make_unique<BoardStore>(options.database);
        store->Migrate(options.migrations);
        key = credentials::LoadOrCreateKey(options.secret);
        // No verifier of an earlier server is left (each ends with its server): their runs go back.
        store->Requeue(std::nullopt);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "drone-climb-board: %s\n", e.what());
        return 1;
    }

    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGCHLD);
    // Blocked before the first thread or child exists: threads inherit the mask, so no other
    // thread takes a signal meant for sigwait, and the end of a verifier that dies early stays
    // pending until the loop asks for it.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    httplib::Server server;
    BoardApi api(*store, key, options.runsPerPlayer, options.runsPerAddress);
    api.Mount(server);
    // Binding comes before the verifiers start, so a port in use ends the server with no children
    // left behind. For port 0 the system picks one, and that number is what gets printed.
    const int port = options.port == 0
                         ? server.bind_to_any_port(options.listen)
                         : (server.bind_to_port(options.listen, options.port) ? options.port : -1);
    if (port < 0) {
        std::fprintf(stderr, "drone-climb-board: cannot listen on %s port %d\n", options.listen.c_str(),
                     options.port);
        return 1;
    }
    std::map<pid_t, bool> verifiers;
    for (int i = 0; i < options.workers; ++i) verifiers[startVerifier(options)] = true;
    std::thread listener([&] { server.listen_after_bind(); });
    std::printf("drone-climb-board: listening on http://%s:%d (%d verifiers)\n", options.listen.c_str(), port,
                options.workers);
    // Output to a file is buffered in full, and BoardProcess polls that file for the address.
    std::fflush(stdout);

    int status = 0;
    for (;;) {
        int signal = 0;
        sigwait(&signals, &signal);
        if (signal != SIGCHLD) break;
        int exitStatus = 0;
        pid_t gone = 0;
        bool refusedToStart = false;
        // Pending signals of one kind merge, so two verifiers ending together may raise a single
        // SIGCHLD. The loop therefore collects children until none is left to report.
        while ((gone = waitpid(-1, &exitStatus, WNOHANG)) > 0) {
            verifiers.erase(gone);
            // Done before a replacement starts, since the system may give the new verifier the
            // same pid and its fresh claims would then be put back as well.
            store->Requeue(gone);
            // An exit with a nonzero status, such as 127 from a failed execv, would likely repeat
            // and stops the server. A verifier that was killed by a signal, or that exited with 0,
            // is replaced.
            if (WIFEXITED(exitStatus) && WEXITSTATUS(exitStatus) != 0)
                refusedToStart = true;
            else
                verifiers[startVerifier(options)] = true;
        }
        if (refusedToStart) {
            std::fprintf(stderr, "drone-climb-board: a verifier failed; the server stops\n");
            status = 1;
            break;
        }
    }
    server.stop();
    listener.join();
    // All are signalled before the first wait, so they wind down side by side. Verifiers already
    // collected were erased from the map, so their old pids get no signal.
    for (const auto& [pid, running] : verifiers) kill(pid, SIGTERM);
    for (const auto& [pid, running] : verifiers) waitpid(pid, nullptr, 0);
    std::printf("drone-climb-board: stopped\n");
    return status;
}
}  // namespace

int main(int argc, char** argv) {
    Options options;
    CLI::App app{
        "drone-climb-board: the online board of drone-climb, which ranks only the runs it has verified"};
    app.add_option("--listen", options.listen, "The address to listen on (default 127.0.0.1)");
    app.add_option("--port", options.port, "The port to listen on (0: any free one)")
        ->check(CLI::Range(0, 65535));
    app.add_option("--db", options.database, "The board's SQLite file (default ./board.sqlite)");
    app.add_option("--secret", options.secret, "The file of the server's key, made mode 0600 when absent");
    app.add_option("--migrations", options.migrations, "The folder of the schema's *.sql files");
    app.add_option("--workers", options.workers, "The verifier processes (default: one a core)")
        ->check(CLI::Range(1, 256));
    app.add_option("--game", options.settings.game, "The drone-climb program that verifies the runs");
    app.add_option("--simulation", options.settings.simulations,
                   "A simulation version accepted (repeatable)");
    app.add_option("--check-seconds", options.settings.timeLimit, "The time limit of one run's check")
        ->check(CLI::Range(0.1, 3600.0));
    app.add_option("--check-memory", options.settings.memoryMiB,
                   "The data limit of one run's check in MiB (0: none)")
        ->check(CLI::Range(0L, 1L << 20));
    app.add_option("--player-limit", options.runsPerPlayer,
                   "Submissions a minute a player may make (default 30)")
        ->check(CLI::Range(1, 1'000'000));
    app.add_option("--address-limit", options.runsPerAddress,
                   "Submissions a minute an address may make (default 120)")
        ->check(CLI::Range(1, 1'000'000));
    // The empty group keeps this flag out of the help text.
    app.add_flag("--verifier", options.verifier, "Run as one verifier process")->group("");
    CLI11_PARSE(app, argc, argv);
    return options.verifier ? RunWorker(options.database, options.settings) : serve(options);
}
