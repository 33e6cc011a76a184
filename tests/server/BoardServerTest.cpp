/*
 * Runs a real board server process and checks its answers over HTTP, from registration through
 * ranking to refusals and rate limits. The fixture gives a test its own scratch folder and server,
 * so players, tickets and counters start afresh. An honest run registers a player, takes a ticket,
 * records a replay from the ticket's seed, packs it, submits it and asks for the verdict; fly()
 * holds the steps after registration. Other tests leave that path on purpose, with altered
 * headers, tickets signed here with the server's key, or requests written by hand.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <nlohmann/json.hpp>

#include "platform/system/FileText.h"
#include "platform/system/ScratchDir.h"
#include "server/BoardClient.h"
#include "server/BoardProcess.h"
#include "server/Credentials.h"
#include "server/Gzip.h"

namespace {
using Json = nlohmann::json;

// The replay with its header line changed by `edit`.
std::string withHeader(const std::string& replay, const std::function<void(Json&)>& edit) {
    // The header is the text before the first newline, and substr(end) below keeps that newline,
    // so the frames follow byte for byte. dump() without an indent gives a single line, which
    // keeps the header one line. A replay without a newline makes substr throw.
    const auto end = replay.find('\n');
    Json header = Json::parse(replay.substr(0, end));
    edit(header);
    return header.dump() + replay.substr(end);
}

// The helpers return values, so they check with EXPECT: ASSERT needs a function that returns void.
class BoardTest : public testing::Test {
protected:
    // Declared before the server, so the folder exists when the process starts and is removed
    // after the process object is gone.
    ScratchDir folder{"board-test"};
    BoardProcess server{DRONE_BOARD_PROGRAM, DRONE_GAME_PROGRAM, folder.path(), {"--workers", "2"}};

    BoardClient player(const std::string& name) {
        BoardClient client("127.0.0.1", server.port());
        EXPECT_EQ(client.Register(name).status, 201);
        return client;
    }
    // Read from the server's own folder, so a ticket signed with it here passes the server's
    // check.
    std::string key() { return credentials::LoadOrCreateKey(folder.path() / "board-secret"); }

    // Submits a replay made by `record` from the ticket's seed; the run's verdict.
    Json fly(BoardClient& client, const std::function<std::string(std::uint32_t seed)>& record) {
        const auto ticket = client.Ticket();
        EXPECT_EQ(ticket.status, 201);
        // 202 means the run was taken in, not that it is good: the judgement comes later, in the
        // verdict.
        const auto submitted = client.Submit(ticket.body["ticket"], gzip::Pack(record(ticket.body["seed"])));
        EXPECT_EQ(submitted.status, 202) << submitted.body;
        // A body without an id asks for run 0. With no verdict the caller gets a null Json.
        const auto verdict = client.Verdict(submitted.body.value("id", 0));
        return verdict ? verdict->body : Json();
    }
};

TEST_F(BoardTest, ARealRunIsAcceptedAndRankedOnItsBoard) {
    ASSERT_GT(server.port(), 0) << server.errors();
    BoardClient first = player("First"), second = player("Second");
    // Binds the length and leaves the seed open, as fly() knows the seed once it has the ticket.
    const auto botRun = [](double seconds) {
        return [seconds](std::uint32_t seed) {
            return BoardClient::RecordBotRun(DRONE_GAME_PROGRAM, seed, seconds);
        };
    };
    const Json longer = fly(first, botRun(1.5));
    ASSERT_EQ(longer.value("state", ""), "accepted") << longer;
    EXPECT_EQ(longer["rank"], 1);
    EXPECT_EQ(longer["board"], "all");
    EXPECT_EQ(longer["list"], "plain");
    // A third of the longer run's time must score less, since the ranks below rest on it.
    const Json shorter = fly(second, botRun(0.5));
    ASSERT_EQ(shorter.value("state", ""), "accepted") << shorter;
    EXPECT_EQ(shorter["rank"], 2);
    // A weaker run of the leader leaves its best on the board.
    ASSERT_EQ(fly(first, botRun(0.5)).value("state", ""), "accepted");

    const Json board = first.Get("/boards/all").body;
    // Three runs are accepted by now, but a player holds one entry, so two remain.
    ASSERT_EQ(board["entries"].size(), 2u) << board;
    EXPECT_EQ(board["entries"][0]["name"], "First");
    EXPECT_EQ(board["entries"][0]["score"], longer["score"]);
    EXPECT_EQ(board["entries"][1]["name"], "Second");
    // Both entries come back, as the neighbourhood of the second player takes in the first.
    EXPECT_EQ(first.Get("/boards/all?around=" + second.player()).body["entries"].size(), 2u);

    // The date given to the recorder makes this a daily run; the ticket is asked for in the same
    // way as before.
    const Json daily = fly(second, [](std::uint32_t seed) {
        return BoardClient::RecordBotRun(DRONE_GAME_PROGRAM, seed, 0.5, "2027-01-05");
    });
    ASSERT_EQ(daily.value("state", ""), "accepted") << daily;
    EXPECT_EQ(daily["board"], "daily");
    const Json dailyBoard = second.Get("/boards/daily?date=2027-01-05").body;
    ASSERT_EQ(dailyBoard["entries"].size(), 1u) << dailyBoard;
    EXPECT_EQ(dailyBoard["entries"][0]["name"], "Second");
    // A daily board belongs to one date: the day before stays empty.
    EXPECT_TRUE(second.Get("/boards/daily?date=2027-01-04").body["entries"].empty());
    EXPECT_EQ(second.Get("/boards/all").body["entries"].size(), 2u);  // the daily run is not on it

    const Json health = first.Get("/health").body;
    // Counts runs, not players or entries: 1.5 s, 0.5 s, the leader's weaker 0.5 s and the daily
    // one. None is queued, as fly() took a verdict for each before going on.
    EXPECT_EQ(health["accepted"], 4);
    EXPECT_EQ(health["queued"], 0);
}

// The cheats get 202 like honest runs and are refused in the verdict. A case takes its own ticket,
// so one refusal cannot colour the next.
TEST_F(BoardTest, VerificationRefusesEachCheatWithItsReason) {
    ASSERT_GT(server.port(), 0) << server.errors();
    BoardClient client = player("Checker");
    const auto bot = [](std::uint32_t seed) {
        return BoardClient::RecordBotRun(DRONE_GAME_PROGRAM, seed, 1);
    };
    // `reason` is the start of the expected text, so a case can stop before digits that vary, as
    // "10." does.
    struct Case {
        const char* what;
        std::function<std::string(std::uint32_t)> record;
        const char* reason;
    };
    // The last case needs over 7200 frames in its 130 s for one-second frames to pass two hours.
    // Such a run also outlasts its ticket, so the expected reason relies on the two-hour limit
    // being reported first.
    const Case cases[] = {
        {"an edited digest",
         [&](std::uint32_t seed) {
             // The search starts at "digest" so that an earlier score field is not hit. The
             // pattern is 9 characters long, so at + 9 lies just after the value's opening quote:
             // a score of 120 would become 9120, while the recorded input stays as it was.
             std::string replay = bot(seed);
             const auto at = replay.find("\"score\":\"", replay.find("\"digest\""));
             replay.insert(at + 9, "9");
             return replay;
         },
         "the replay does not repeat"},
        {"another simulation",
         [&](std::uint32_t seed) { return withHeader(bot(seed), [](Json& h) { h["simulation"] = 99; }); },
         "the simulation version 99 is not accepted"},
        {"another seed", [&](std::uint32_t seed) { return bot(seed + 1); },
         "the course seed is not the ticket's"},
        {"a harder difficulty stored",
         [&](std::uint32_t seed) {
             return withHeader(bot(seed), [](Json& h) {
                 // The prefs are JSON text inside a JSON string, so they are parsed, changed and
                 // dumped back to a string; the other stored keys survive.
                 Json prefs = Json::parse(h["prefs"].get<std::string>());
                 prefs["CURRENT_GAME_DIFFICULTY"] = Json{{"int", 3}};
                 h["prefs"] = prefs.dump();
             });
         },
         "the header's stored CURRENT_GAME_DIFFICULTY {\"int\":3} is not canonical"},
        {"a key of its own stored",
         [&](std::uint32_t seed) {
             // Replaces the stored prefs whole, leaving the foreign key alone in them.
             return withHeader(bot(seed), [](Json& h) { h["prefs"] = R"({"FREE_CONTINUES":{"int":9}})"; });
         },
         "the header's stored key FREE_CONTINUES is not canonical"},
        {"a larger reward",
         [&](std::uint32_t seed) {
             return withHeader(bot(seed), [](Json& h) { h["ads"]["reward_amount"] = 1000.0; });
         },
         "the header's ad setting reward_amount is not canonical"},
        {"a run longer than its ticket's time",
         [&](std::uint32_t seed) { return BoardClient::RecordBotRun(DRONE_GAME_PROGRAM, seed, 10); },
         "the run's game time, 10."},
        {"a run past two hours",
         [&](std::uint32_t seed) {
             // 130 s of frames, each made to last a second.
             return withHeader(BoardClient::RecordBotRun(DRONE_GAME_PROGRAM, seed, 130),
                               [](Json& h) { h["frameLength"] = 1.0; });
         },
         "the run is longer than 2 hours of game time"},
    };
    for (const Case& c : cases) {
        const Json verdict = fly(client, c.record);
        EXPECT_EQ(verdict.value("state", ""), "refused") << c.what << ": " << verdict;
        // substr cuts the reason to the expected length and accepts a shorter one, which then
        // fails the comparison instead of throwing.
        EXPECT_EQ(verdict.value("reason", "").substr(0, std::string(c.reason).size()), c.reason) << c.what;
    }
}

// Signing the tickets here lets the test choose their time of issue, so expiry is tested without
// waiting for it.
TEST_F(BoardTest, TicketsAreTheServersOwnOnceAndForSixHours) {
    ASSERT_GT(server.port(), 0) << server.errors();
    BoardClient client = player("Ticketed"), other = player("Other");
    const std::string replay = gzip::Pack(BoardClient::RecordBotRun(DRONE_GAME_PROGRAM, 5, 0.5));
    // Issued one second longer ago than a ticket lives. The seed 5 is the one the replay was
    // recorded with.
    const std::string expired = credentials::IssueTicket(
        key(), client.player(), {5, credentials::NowMs() - credentials::kTicketLifeMs - 1000, ""});
    const std::string fresh =
        credentials::IssueTicket(key(), client.player(), {5, credentials::NowMs() - 1000, ""});
    // The tag's last character changed, whatever it was.
    const std::string otherTag = fresh.substr(0, fresh.size() - 1) + (fresh.back() == '0' ? '1' : '0');
    struct Case {
        const char* what;
        BoardClient* by;
        std::string ticket;
        int status;
        const char* reason;
    };
    // The order matters. The other player's try with `fresh` must not use it up, or the good
    // submission would fail; that one then spends it for the last case.
    const Case cases[] = {
        {"an expired one", &client, expired, 422, "the ticket has expired"},
        {"one with another tag", &client, otherTag, 422, "the ticket is forged"},
        {"one of another player", &other, fresh, 422, "the ticket is forged"},
        {"no ticket", &client, "", 422, "the ticket is forged"},
        {"a good one", &client, fresh, 202, ""},
        {"the same again", &client, fresh, 422, "the ticket was used already"},
    };
    for (const Case& c : cases) {
        const auto answer = c.by->Submit(c.ticket, replay);
        EXPECT_EQ(answer.status, c.status) << c.what << ": " << answer.body;
        if (c.status == 422) {
            EXPECT_EQ(answer.body["reason"], c.reason) << c.what;
        }
    }
}

TEST_F(BoardTest, NamesAndCredentialsHoldToTheirRules) {
    ASSERT_GT(server.port(), 0) << server.errors();
    // A std::string, not a C string, so that names of a given length can be built in place.
    struct Case {
        std::string name;
        const char* refusal;  // none when accepted
    };
    // The lengths lie on both sides of the limits: 20 passes and 21 fails, 3 passes and 2 fails.
    // Some literals are split because a hex escape takes in following hex digits: "\x01c" would be
    // one escape, not a control character and a c.
    const Case cases[] = {
        {"abc", nullptr},
        {"twenty characters ok", nullptr},
        {"\xc3\x89mile \xe2\x98\x85", nullptr},  // "Émile ★": characters, not bytes, are counted
        {std::string(20, 'x'), nullptr},
        {"ab", "the name must have 3 to 20 characters"},
        {std::string(21, 'x'), "the name must have 3 to 20 characters"},
        {"ab\x01"
         "c",
         "the name has a control character"},
        {"ab\nc", "the name has a control character"},
        {"ab\xc2\x85"
         "c",
         "the name has a control character"},
        {"ab\xe2\x80\xae"
         "cd",
         "the name has a bidi override character"},
        {"ab\xe2\x81\xa6"
         "cd",
         "the name has a bidi override character"},
    };
    for (const Case& c : cases) {
        BoardClient client("127.0.0.1", server.port());
        const auto answer = client.Register(c.name);
        if (!c.refusal) {
            EXPECT_EQ(answer.status, 201) << c.name << ": " << answer.body;
        } else {
            EXPECT_EQ(answer.status, 400) << c.name;
            EXPECT_EQ(answer.body.value("reason", ""), c.refusal) << c.name;
        }
    }

    // Bytes that are not UTF-8 are no JSON text.
    httplib::Client raw("127.0.0.1", server.port());
    BoardClient stranger("127.0.0.1", server.port());
    // Credentials not registered before, so the 400 comes from the body and not from a wrong
    // secret. The byte C0 cannot occur in UTF-8.
    stranger.setCredentials(credentials::RandomHex(16), credentials::RandomHex(32));
    const auto overlong =
        raw.Put(("/players/" + stranger.player()).c_str(),
                {{"Authorization", "Bearer " + stranger.player() + ":" + stranger.secret()}},
                "{\"name\":\"ab\xc0\xaf"
                "c\"}",
                "application/json");
    EXPECT_EQ(overlong->status, 400);

    BoardClient owner = player("Owner");
    BoardClient impostor("127.0.0.1", server.port());
    // The owner's id with another secret: neither a ticket nor a new name may be had with it.
    impostor.setCredentials(owner.player(), credentials::RandomHex(32));
    EXPECT_EQ(impostor.Ticket().status, 401);
    httplib::Client http("127.0.0.1", server.port());
    const auto renamed = http.Put(("/players/" + owner.player()).c_str(),
                                  {{"Authorization", "Bearer " + owner.player() + ":" + impostor.secret()}},
                                  R"({"name":"Taken"})", "application/json");
    EXPECT_EQ(renamed->status, 401);
    EXPECT_EQ(owner.Get("/boards/all").status, 200);

    // The key is the server's alone: mode 0600, and in none of its output.
    struct stat info {};
    ASSERT_EQ(stat((folder.path() / "board-secret").c_str(), &info), 0);
    // st_mode also holds the file type, so the mask leaves just the permission bits.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(server.output().find(key()), std::string::npos);
    EXPECT_EQ(server.errors().find(key()), std::string::npos);
}

// The order and number of submissions count here, since the rate limits at the end add up earlier
// ones.
TEST_F(BoardTest, BadRequestsGetTheirStatusesAndReasons) {
    ASSERT_GT(server.port(), 0) << server.errors();
    BoardClient client = player("Requester");
    httplib::Client http("127.0.0.1", server.port());
    const httplib::Headers auth = {{"Authorization", "Bearer " + client.player() + ":" + client.secret()}};
    EXPECT_EQ(
        http.Put(("/players/" + client.player()).c_str(), auth, "{\"name\":", "application/json")->status,
        400);
    EXPECT_EQ(client.Get("/runs/999").status, 404);
    EXPECT_EQ(client.Get("/boards/weekly").status, 404);
    EXPECT_EQ(client.Get("/boards/daily?date=2027-13-01").status, 400);
    EXPECT_EQ(client.Get("/boards/all?list=fastest").status, 400);
    // One byte over 2 MiB. The ticket is false too, but the size is refused first.
    const auto large = client.Submit("1.2.3", std::string((std::size_t{2} << 20) + 1, 'x'));
    EXPECT_EQ(large.status, 413);
    EXPECT_EQ(large.body.value("reason", ""), "the body is larger than 2 MiB");
    // A real ticket is needed: a false one gets 422 before the body is unpacked, as the loop below
    // shows.
    const auto ticket = client.Ticket().body["ticket"].get<std::string>();
    EXPECT_EQ(client.Submit(ticket, "not gzip").status, 400);
    // A gzip bomb: small on the wire, over the replay's limit unpacked.
    EXPECT_EQ(client.Submit(ticket, gzip::Pack(std::string(std::size_t{65} << 20, ' '))).status, 413);

    // 30 submissions a minute for a player (refused ones count), then 429 with Retry-After.
    for (int i = 2; i < 30; ++i) EXPECT_EQ(client.Submit("1.2.3", "x").status, 422);
    // The 31st counted submission: the non-gzip body, the gzip bomb and the loop's 28 make 30. The
    // body over 2 MiB was refused without being counted.
    const auto limited = client.Submit("1.2.3", "x");
    EXPECT_EQ(limited.status, 429);
    EXPECT_GE(std::stoi(limited.retryAfter), 1);
    EXPECT_LE(std::stoi(limited.retryAfter), 60);
    // 120 for an address, whatever player sends them; the limited one counted there.
    int accepted = 0;
    // Each player stays at 30, within the player limit, so a refusal here comes from the address
    // limit. The 89 places left go 30, 30, 29 and 0.
    for (int i = 0; i < 4; ++i) {
        BoardClient other = player("Other " + std::to_string(i));
        for (int k = 0; k < 30; ++k) accepted += other.Submit("1.2.3", "x").status == 422;
    }
    EXPECT_EQ(accepted, 120 - 31);  // the first player's 31 came from this address too
}
}  // namespace
