#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <set>
#include <thread>

#include "platform/system/ScratchDir.h"
#include "server/BoardClient.h"
#include "server/BoardProcess.h"
#include "server/Credentials.h"
#include "server/Gzip.h"

namespace {
bool eventually(const std::function<bool()>& condition) {
    for (int i = 0; i < 3000; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// A worker killed while it flies a run: the run goes back to the queue and is counted once.
TEST(BoardFaultTest, AVerifierKilledMidRunLosesNothing) {
    ScratchDir folder("board-fault");
    BoardProcess server(DRONE_BOARD_PROGRAM, DRONE_GAME_PROGRAM, folder.path(), {"--workers", "1"});
    ASSERT_GT(server.port(), 0) << server.errors();
    BoardClient client("127.0.0.1", server.port());
    ASSERT_EQ(client.Register("Survivor").status, 201);
    // A long run, on a ticket of an hour ago, so that its check takes a while.
    const std::string key = credentials::LoadOrCreateKey(folder.path() / "board-secret");
    const std::string ticket =
        credentials::IssueTicket(key, client.player(), {11, credentials::NowMs() - 3'600'000, ""});
    const auto submitted =
        client.Submit(ticket, gzip::Pack(BoardClient::RecordBotRun(DRONE_GAME_PROGRAM, 11, 900)));
    ASSERT_EQ(submitted.status, 202) << submitted.body;
    ASSERT_TRUE(eventually([&] { return client.Get("/health").body.value("verifying", 0) == 1; }));
    const std::vector<pid_t> verifiers = server.verifiers();
    ASSERT_EQ(verifiers.size(), 1u);
    kill(verifiers[0], SIGKILL);

    const auto verdict = client.Verdict(submitted.body["id"]);
    ASSERT_TRUE(verdict);
    EXPECT_EQ(verdict->body.value("state", ""), "accepted") << verdict->body;
    EXPECT_NE(server.verifiers(), verifiers);  // a new one took the old one's place
    const auto health = client.Get("/health").body;
    EXPECT_EQ(health["accepted"], 1);
    EXPECT_EQ(health["queued"], 0);
    EXPECT_EQ(health["verifying"], 0);
    EXPECT_EQ(client.Get("/boards/all").body["entries"].size(), 1u);
}

// The server killed with runs in its queue: after a restart every run is verified, once, and
// the boards are whole.
TEST(BoardFaultTest, ARestartAfterAKillVerifiesEverythingSubmitted) {
    ScratchDir folder("board-fault");
    constexpr int kRuns = 8;
    std::vector<std::string> players;
    std::string secondPlayer;
    {
        BoardProcess server(DRONE_BOARD_PROGRAM, DRONE_GAME_PROGRAM, folder.path(), {"--workers", "1"});
        ASSERT_GT(server.port(), 0) << server.errors();
        BoardClient client("127.0.0.1", server.port());
        for (int i = 0; i < kRuns; ++i) {
            if (i % 2 == 0) {
                ASSERT_EQ(client.Register("Pilot " + std::to_string(i)).status, 201);
            }
            const auto ticket = client.Ticket().body;
            const auto replay = BoardClient::RecordBotRun(DRONE_GAME_PROGRAM, ticket["seed"], 0.5 + i * 0.1);
            ASSERT_EQ(client.Submit(ticket["ticket"], gzip::Pack(replay)).status, 202);
            players.push_back(client.player());
        }
        server.Stop(SIGKILL);
    }
    BoardProcess restarted(DRONE_BOARD_PROGRAM, DRONE_GAME_PROGRAM, folder.path(), {"--workers", "2"});
    ASSERT_GT(restarted.port(), 0) << restarted.errors();
    BoardClient reader("127.0.0.1", restarted.port());
    ASSERT_TRUE(eventually([&] { return reader.Get("/health").body.value("accepted", 0) == kRuns; }))
        << reader.Get("/health").body;
    EXPECT_EQ(reader.Get("/health").body["refused"], 0);
    const auto entries = reader.Get("/boards/all").body["entries"];
    EXPECT_EQ(entries.size(), std::set<std::string>(players.begin(), players.end()).size());

    // A clean stop and a start again keep the board as it was.
    EXPECT_EQ(restarted.Stop(SIGTERM), 0);
    BoardProcess again(DRONE_BOARD_PROGRAM, DRONE_GAME_PROGRAM, folder.path(), {"--workers", "1"});
    ASSERT_GT(again.port(), 0) << again.errors();
    EXPECT_EQ(BoardClient("127.0.0.1", again.port()).Get("/boards/all").body["entries"], entries);
}

TEST(BoardFaultTest, ADamagedDatabaseIsRefusedAtStart) {
    ScratchDir folder("board-fault");
    std::ofstream(folder.path() / "board.sqlite") << std::string(8192, '\x5a');
    BoardProcess server(DRONE_BOARD_PROGRAM, DRONE_GAME_PROGRAM, folder.path());
    EXPECT_EQ(server.port(), 0);
    EXPECT_EQ(server.Stop(SIGTERM), 1);
    EXPECT_NE(server.errors().find("drone-climb-board: board.sqlite is damaged or no board database"),
              std::string::npos)
        << server.errors();
    // The file is left as it was, for its owner to look at.
    EXPECT_EQ(std::filesystem::file_size(folder.path() / "board.sqlite"), 8192u);
}
}  // namespace
