// The online board under load, on loopback: a server of its own in a scratch folder, CLIENTS
// players submitting RUNS runs between them (each a fresh bot run of the ticket's seed, at most
// --game-seconds of game time), while readers fetch the boards. It prints submissions a second,
// verifications a second and per verifier, and the p50/p99 of a submission and of a board read;
// it fails when not every run was accepted (then it did not measure what it names).
#include <CLI/CLI.hpp>
#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>

#include "bench/LatencyStats.h"
#include "platform/system/ScratchDir.h"
#include "server/BoardClient.h"
#include "server/BoardProcess.h"
#include "server/Gzip.h"

namespace {
struct Options {
    int runs = 10'000;
    int clients = 200;
    int readers = 4;
    // hardware_concurrency() may return 0 when the count is unknown, so the default is held to at
    // least one verifier.
    int workers = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    double gameSeconds = 1;
};

// Shared by the client and reader threads, hence atomic.
std::atomic<int> retried{0};

// A request that got no answer (a connection refused while the server's backlog is full) is
// tried again, a few times, and counted.
BoardClient::Answer answered(const std::function<BoardClient::Answer()>& request) {
    BoardClient::Answer answer = request();
    // Status 0 stands for no answer; any other status, errors included, goes straight back to the
    // caller. At most six requests are made, with five waits of 100 ms between them, and the last
    // answer may still have status 0.
    for (int attempt = 0; answer.status == 0 && attempt < 5; ++attempt) {
        ++retried;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        answer = request();
    }
    return answer;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
}  // namespace

int main(int argc, char** argv) {
    Options options;
    CLI::App app{"board_load: the online board under load on loopback"};
    app.add_option("--runs", options.runs, "Runs submitted in all (default 10000)")
        ->check(CLI::Range(1, 100'000));
    app.add_option("--clients", options.clients, "Players submitting at once (default 200)")
        ->check(CLI::Range(1, 1000));
    app.add_option("--readers", options.readers, "Clients reading the boards meanwhile (default 4)")
        ->check(CLI::Range(0, 100));
    app.add_option("--workers", options.workers, "The server's verifiers (default: one a core)")
        ->check(CLI::Range(1, 256));
    app.add_option("--game-seconds", options.gameSeconds, "Game time of each bot run at most (default 1)")
        ->check(CLI::Range(0.1, 1.9));
    CLI11_PARSE(app, argc, argv);

    // Declared before the server, so it is destroyed after it and the folder outlives the process
    // that works in it.
    ScratchDir folder("board-load");
    // One address sends everything here, so the limits a minute are lifted for the measurement.
    BoardProcess server(DRONE_BOARD_PROGRAM, DRONE_GAME_PROGRAM, folder.path(),
                        {"--workers", std::to_string(options.workers), "--player-limit", "1000000",
                         "--address-limit", "1000000"});
    if (server.port() == 0) {
        std::fprintf(stderr, "board_load: the server did not start: %s\n", server.errors().c_str());
        return 1;
    }
    // Guards submits, reads and ids while the threads run. The main thread reads them without it,
    // but only after every thread is joined.
    std::mutex statsMutex;
    LatencyStats submits, reads;
    std::atomic<int> next{0}, failures{0};
    std::atomic<bool> submitting{true};
    std::vector<std::int64_t> ids;

    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    // The loop counter is captured by value because it moves on while the threads run; everything
    // else is captured by reference and stays alive until the joins below.
    for (int c = 0; c < options.clients; ++c)
        threads.emplace_back([&, c] {
            BoardClient client("127.0.0.1", server.port());
            if (const auto answer = answered([&] { return client.Register("Load " + std::to_string(c)); });
                answer.status != 201) {
                std::fprintf(stderr, "board_load: a registration got %d\n", answer.status);
                return void(++failures);
            }
            // Each pass claims one run number, so the clients share the runs without a fixed
            // split: with 10,000 runs the claimed numbers are 0 to 9,999. A run whose ticket or
            // submission fails is not handed out again, which leaves ids short at the end.
            while (next++ < options.runs) {
                const auto ticket = answered([&] { return client.Ticket(); });
                if (ticket.status != 201) {
                    std::fprintf(stderr, "board_load: a ticket request got %d\n", ticket.status);
                    ++failures;
                    continue;
                }
                // The bot run is recorded and packed before the clock starts, so it stays out of
                // the submission latency, though it does count in the overall submissions a
                // second.
                const std::string replay = gzip::Pack(
                    BoardClient::RecordBotRun(DRONE_GAME_PROGRAM, ticket.body["seed"], options.gameSeconds));
                BoardClient::Answer answer;
                const auto began = std::chrono::steady_clock::now();
                // The sample covers the retries too: a submission answered at the third try
                // includes two waits of 100 ms.
                answer = answered([&] { return client.Submit(ticket.body["ticket"], replay); });
                const std::lock_guard lock(statsMutex);
                submits.add(std::chrono::steady_clock::now() - began);
                // 202 means the run was taken in, not yet verified; the verdict shows later in the
                // accepted count of /health.
                if (answer.status != 202) {
                    ++failures;
                    std::fprintf(stderr, "board_load: a submission got %d %s\n", answer.status,
                                 answer.body.dump().c_str());
                } else
                    ids.push_back(answer.body["id"]);
            }
        });
    for (int r = 0; r < options.readers; ++r)
        threads.emplace_back([&] {
            BoardClient reader("127.0.0.1", server.port());
            // The flag is looked at between reads, so a reader finishes the request it has begun
            // before it leaves.
            while (submitting) {
                const auto began = std::chrono::steady_clock::now();
                const auto answer = answered([&] { return reader.Get("/boards/all"); });
                const std::lock_guard lock(statsMutex);
                reads.add(std::chrono::steady_clock::now() - began);
                if (answer.status != 200) {
                    ++failures;
                    std::fprintf(stderr, "board_load: a board read got %d\n", answer.status);
                }
            }
        });
    // The clients fill the first places in threads and the readers the rest. The clients are
    // joined first, because the readers go on until submitting is cleared.
    for (int c = 0; c < options.clients; ++c) threads[static_cast<std::size_t>(c)].join();
    const double submitSeconds = secondsSince(start);
    submitting = false;
    for (std::size_t t = static_cast<std::size_t>(options.clients); t < threads.size(); ++t)
        threads[t].join();

    BoardClient watcher("127.0.0.1", server.port());
    nlohmann::json health;
    for (;;) {
        // Polls until nothing is queued or being verified. A missing field defaults to 1 and so
        // counts as work left, while after an hour from the start the loop gives up with the last
        // figures it got.
        health = watcher.Get("/health").body;
        if (health.value("queued", 1) == 0 && health.value("verifying", 1) == 0) break;
        if (secondsSince(start) > 3600) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const double allSeconds = secondsSince(start);
    const int accepted = health.value("accepted", 0);
    std::printf("board_load: %d runs from %d clients (%d readers), %d verifiers\n", options.runs,
                options.clients, options.readers, options.workers);
    std::printf("submissions   %.1f a second (all submitted in %.2f s)\n", options.runs / submitSeconds,
                submitSeconds);
    // The time runs from the first submissions, not from the end of them: 10,000 accepted runs in
    // 50 s with 8 verifiers print as 200 a second and 25 per verifier.
    std::printf("verifications %.1f a second, %.1f a second per verifier (all verified in %.2f s)\n",
                accepted / allSeconds, accepted / allSeconds / options.workers, allSeconds);
    std::printf("retried       %d requests that got no answer\n", retried.load());
    std::printf("submit        %s\n", submits.summary().c_str());
    std::printf("board read    %s\n", reads.summary().c_str());
    // The figures are printed in either case, but the exit code is 0 only if no request failed,
    // board reads included, and both the server's accepted count and the ids handed to the clients
    // match the runs asked for.
    if (failures != 0 || accepted != options.runs || static_cast<int>(ids.size()) != options.runs) {
        std::fprintf(stderr,
                     "board_load: measured nothing sound: %d requests failed, %d of %d runs accepted (%s)\n",
                     failures.load(), accepted, options.runs, health.dump().c_str());
        return 1;
    }
    return 0;
}
