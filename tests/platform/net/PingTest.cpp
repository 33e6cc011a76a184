/*
 * Checks that a ping reports time() as -1 until it completes, and that a bad address fails through
 * error() without completing.
 */
#include "platform/net/Ping.h"

#include <gtest/gtest.h>

#include "tests/support/LoopbackServer.h"

TEST(Ping, TheLoopbackAddressAnswers) {
    Ping ping("127.0.0.1");
    // Where the system refuses the ping, the test is skipped, as that says nothing about Ping.
    if (ping.error().find("not allowed") != std::string::npos) GTEST_SKIP() << ping.error();
    ASSERT_EQ(ping.error(), "");
    EXPECT_EQ(ping.time(), -1);
    ASSERT_TRUE(eventually([&] { return ping.isDone(); }));
    EXPECT_GE(ping.time(), 0);
    EXPECT_TRUE(ping.isDone()) << "stays done";
}

TEST(Ping, AnAddressThatIsNotNumericIPv4NeverCompletesAndSaysWhy) {
    for (const char* address : {"localhost", "256.1.1.1", "::1", ""}) {
        SCOPED_TRACE(address);
        Ping ping(address);
        EXPECT_NE(ping.error().find("not a numeric IPv4 address"), std::string::npos) << ping.error();
        EXPECT_FALSE(ping.isDone());
        EXPECT_EQ(ping.time(), -1);
    }
}
