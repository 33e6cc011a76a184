/*
 * Runs the HTTP and ping routines of Util against a loopback server and checks both ends of each
 * exchange. A test starts a routine on the host component and steps frames until a callback has
 * reported or no routine is pending. Callbacks copy what they saw into the fixture, and the server
 * keeps the requests it received. Routines advance with frames while the server answers in real
 * time, so HTTP tests wait for a condition, whereas ping tests without an answer step a fixed span
 * of game time.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/headless/HeadlessStepper.h"
#include "platform/system/PlatformLog.h"
#include "tests/support/LoopbackServer.h"
#include "util/Util.h"

namespace {
// Adds nothing to Component; it gives the routines an owner that a test can destroy.
struct Host : Component {};

// What a callback saw of its request while it ran.
struct Seen {
    // Stays false when the callback was given null, which tells that case from a request whose
    // fields are merely empty.
    bool hadRequest = false;
    long status = 0;
    std::string error;
    std::string body;
    HttpRequest::Headers headers;
};

class UtilHttp : public ::testing::Test {
protected:
    // Runs even when an ASSERT ended the test early, so an unreachable network cannot leak into
    // the next test.
    void TearDown() override { Util::SetIsInternetReachable(true); }

    Util::HttpCallback remember() {
        // Copies the values while the callback runs, so later checks do not depend on the request
        // still existing. The lambda holds the fixture's address.
        return [this](const HttpRequest* request) {
            Seen s;
            if (request)
                s = {true, request->status(), request->error(), request->text(), request->responseHeaders()};
            seen.push_back(s);
        };
    }
    // Steps frames until the condition holds, giving the loopback server real time to answer.
    bool runUntil(const std::function<bool()>& condition) {
        // A frame is stepped before each check, so even a condition that already holds costs one
        // frame.
        return eventually([&] {
            stepper.runFrames(1);
            return condition();
        });
    }
    static bool logged(const PlatformLog::Capture& log, std::string_view part) {
        for (const std::string& line : log.lines(PlatformLog::Level::Error))
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    // Counts the routines of the whole engine, not just those of the host.
    bool idle() { return stepper.engine().routines().pendingCount() == 0; }

    // Members are built in this order and destroyed in reverse: the server and the lists that
    // callbacks write to outlive the stepper, and the object is created once the stepper exists.
    LoopbackServer server;
    std::vector<Seen> seen;
    std::vector<float> pings;
    HeadlessStepper stepper;
    GameObject* object = GameObject::Create("host");
    Host* host = object->AddComponent<Host>();
};
}  // namespace

TEST_F(UtilHttp, PostSendsTheUtf8BytesAsJsonOnlyOnceStarted) {
    const std::string data = "{\"pilot\":\"Zo\xc3\xab\",\"coins\":120}";
    // Only builds the routine; the frames stepped next would expose a request sent this early.
    Routine routine = Util::ExecutePostCommand(server.url("/echo"), data, remember());
    stepper.runFrames(3);
    EXPECT_TRUE(server.received().empty()) << "nothing is sent before the routine is started";

    host->StartRoutine(std::move(routine));
    // ASSERT rather than EXPECT, because the lines below index the first entry and must not run if
    // none came.
    ASSERT_TRUE(runUntil([&] { return !seen.empty(); }));
    EXPECT_TRUE(idle());
    ASSERT_TRUE(seen[0].hadRequest);
    EXPECT_EQ(seen[0].status, 200);
    EXPECT_EQ(seen[0].error, "");
    EXPECT_EQ(seen[0].body, data);
    // This type belongs to the server's answer; the JSON type of the request is checked on the
    // server's side below.
    EXPECT_EQ(seen[0].headers.find("Content-Type")->second, "application/octet-stream");

    const auto received = server.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[0].body, data);
    EXPECT_EQ(received[0].headers.find("Content-Type")->second, "application/json");
    EXPECT_EQ(received[0].headers.count("Authorization"), 0u);
}

TEST_F(UtilHttp, BasicAuthSendsBase64OfAsciiUserColonPasswordAndLogsNoPassword) {
    struct Case {
        std::string username, password, authorization;
    };
    // The colon is encoded even with nothing around it: "ann" without a password sends "ann:", and
    // two empty texts send ":" alone, which is "Og==".
    const std::vector<Case> cases = {
        {"ann", "s3cret", "Basic YW5uOnMzY3JldA=="},
        {"ann", "", "Basic YW5uOg=="},
        {"zo\xc3\xab", "\xc3\xbc", "Basic em8/Oj8="},  // "zo?:?": one "?" per character beyond ASCII
        {"", "", "Basic Og=="},
    };
    PlatformLog::Capture log;
    ::testing::internal::CaptureStderr();
    // All four requests are under way together and may arrive in any order, so the headers are
    // searched for below instead of compared by index.
    for (const Case& c : cases)
        host->StartRoutine(Util::ExecutePostCommandWithBasicAuth(server.url("/echo"), c.username, c.password,
                                                                 "{\"a\":1}", remember()));
    ASSERT_TRUE(runUntil([&] { return seen.size() == cases.size(); }));
    const std::string stderrText = ::testing::internal::GetCapturedStderr();

    auto received = server.received();
    ASSERT_EQ(received.size(), cases.size());
    std::vector<std::string> sent;
    for (const auto& r : received) {
        EXPECT_EQ(r.body, "{\"a\":1}");
        EXPECT_EQ(r.headers.find("Content-Type")->second, "application/json");
        sent.push_back(r.headers.find("Authorization")->second);
    }
    for (const Case& c : cases) EXPECT_NE(std::find(sent.begin(), sent.end(), c.authorization), sent.end());
    EXPECT_EQ(stderrText.find("s3cret"), std::string::npos);
    EXPECT_EQ(stderrText.find("Authorization"), std::string::npos);
    for (const auto& entry : log.entries()) EXPECT_EQ(entry.text.find("s3cret"), std::string::npos);
}

TEST_F(UtilHttp, AnUnreachableNetworkStopsGetsButNotPosts) {
    Util::SetIsInternetReachable(false);
    // Starting a routine runs its first step at once, so the callback has already been called with
    // null and no frame is needed.
    host->StartRoutine(Util::ExecuteGetCommand(server.url("/echo"), remember()));
    ASSERT_EQ(seen.size(), 1u) << "called back at once, in the routine's first step";
    EXPECT_FALSE(seen[0].hadRequest);
    EXPECT_TRUE(idle());

    host->StartRoutine(Util::ExecutePostCommand(server.url("/echo"), "{}", remember()));
    ASSERT_TRUE(runUntil([&] { return seen.size() == 2; }));
    EXPECT_TRUE(seen[1].hadRequest);
    // A single request, the POST, shows that the GET never reached the server.
    const auto received = server.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "POST");
}

TEST_F(UtilHttp, FailuresReachTheCallbackUninspected) {
    // An HTTP error status is no exception: status, error text and body all reach the callback.
    host->StartRoutine(Util::ExecuteGetCommand(server.url("/missing"), remember()));
    ASSERT_TRUE(runUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(seen[0].status, 404);
    EXPECT_EQ(seen[0].error, "HTTP error 404 Not Found");
    EXPECT_EQ(seen[0].body, "no such thing");

    // 16 MiB is 16 * 1024 * 1024 = 16777216 bytes, so this answer is one byte too long. Its body
    // arrives empty, not cut off at the limit.
    host->StartRoutine(Util::ExecuteGetCommand(server.url("/streamed?bytes=16777217"), remember()));
    ASSERT_TRUE(runUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen[1].error, "the response is larger than 16 MiB");
    EXPECT_EQ(seen[1].body.size(), 0u);
}

TEST_F(UtilHttp, WithoutACallbackTheRequestsAreStillMade) {
    host->StartRoutine(Util::ExecuteGetCommand(server.url("/echo"), nullptr));
    host->StartRoutine(Util::ExecutePostCommand(server.url("/echo"), "{}", nullptr));
    host->StartRoutine(Util::ExecutePostCommandWithBasicAuth(server.url("/echo"), "u", "p", "{}", nullptr));
    // With no callback to record anything, an idle engine is the sign that all three have
    // finished.
    ASSERT_TRUE(runUntil([&] { return idle(); }));
    EXPECT_EQ(server.received().size(), 3u);
}

TEST_F(UtilHttp, EndingTheOwnerOfAWaitingRoutineCancelsTheRequestAndCallsNothing) {
    host->StartRoutine(Util::ExecuteGetCommand(server.url("/trickle"), remember()));
    // Waits until the request has reached the server, so that the destruction below hits a routine
    // waiting for its answer.
    ASSERT_TRUE(runUntil([&] { return !server.received().empty(); }));
    Object::Destroy(object);
    stepper.runFrames(2);
    EXPECT_TRUE(idle());
    // The server notices the closed connection in its own time, so this polls instead of checking
    // once.
    EXPECT_TRUE(eventually([&] { return server.trickleClientLeft(); }));
    // Gives a late callback the chance to show itself before the list is checked.
    stepper.runFrames(2);
    EXPECT_TRUE(seen.empty());
}

TEST_F(UtilHttp, AnErrorOfTheCallbackEndsTheRoutineAndReachesTheRunner) {
    PlatformLog::Capture log;  // the engine logs the error it caught
    host->StartRoutine(Util::ExecuteGetCommand(
        server.url("/echo"), [](const HttpRequest*) { throw std::runtime_error("callback failed"); }));
    // The condition never holds, so it is the callback's exception, passing out through the
    // stepped frame, that has to end the wait.
    EXPECT_THROW(runUntil([&] { return false; }), std::runtime_error);
    EXPECT_TRUE(idle());
}

TEST_F(UtilHttp, APingThatIsNeverAnsweredReportsTheFirstStepReachingTheTimeOut) {
    struct Case {
        float timeOut;
        float reported;
    };
    // The wait goes in steps of 0.1 s and the time-out is compared after each: 0.25 is passed at
    // the third step, giving 0.3, and a time-out of 0 still waits one step.
    for (const Case& c : {Case{0.05f, 0.1f}, Case{0.25f, 0.3f}, Case{0.f, 0.1f}}) {
        SCOPED_TRACE(c.timeOut);
        // The list is shared by the rounds, so it is emptied for the count of one below.
        pings.clear();
        PlatformLog::Capture log;
        host->StartRoutine(Util::ExecutePingCommand("not-an-address", c.timeOut,
                                                    [this](float elapsed) { pings.push_back(elapsed); }));
        // Logged in the routine's first step, before any frame is stepped.
        EXPECT_TRUE(logged(log, "[PING] not-an-address: \"not-an-address\" is not a numeric IPv4 address"));
        stepper.runSeconds(1);
        ASSERT_EQ(pings.size(), 1u);
        EXPECT_NEAR(pings[0], c.reported, 1e-5);
    }
}

TEST_F(UtilHttp, APingWaitsOnGameTime) {
    PlatformLog::Capture log;  // the unanswerable address is logged
    Time::setTimeScale(0);
    host->StartRoutine(
        Util::ExecutePingCommand("not-an-address", 0.05f, [this](float e) { pings.push_back(e); }));
    stepper.runSeconds(5);
    EXPECT_TRUE(pings.empty()) << "stands still while the time scale is 0";
    // The time scale is static and would outlast this test, so it has to return to 1 in any case.
    Time::setTimeScale(1);
    stepper.runSeconds(0.2);
    EXPECT_EQ(pings.size(), 1u);

    host->StartRoutine(Util::ExecutePingCommand("not-an-address", 0.05f, nullptr));
    stepper.runSeconds(0.2);
    EXPECT_TRUE(idle()) << "an absent callback is fine";
}

TEST_F(UtilHttp, TheLoopbackAddressAnswersBeforeTheTimeOut) {
    PlatformLog::Capture log;
    host->StartRoutine(Util::ExecutePingCommand("127.0.0.1", 5, [this](float e) { pings.push_back(e); }));
    // Sending a ping can need a permission the system withholds. That shows in the log as soon as
    // the routine starts, and the test is then skipped instead of failed.
    if (logged(log, "not allowed")) GTEST_SKIP() << log.entries().at(0).text;
    ASSERT_TRUE(runUntil([&] { return !pings.empty(); }));
    EXPECT_LT(pings[0], 5.f);
    // The elapsed time must be a whole multiple of 0.1 s; rounding allows for the error of summing
    // floats.
    const float steps = pings[0] / 0.1f;
    EXPECT_NEAR(steps, std::round(steps), 1e-3) << "a count of waited steps, not a round trip";
}
