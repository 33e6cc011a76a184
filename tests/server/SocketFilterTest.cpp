#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "server/SocketFilter.h"

// In a child, as a verifier installs it: sockets of the network refused, AF_UNIX allowed.
TEST(SocketFilterTest, RefusesEverySocketButAfUnix) {
    const pid_t child = fork();
    if (child == 0) {
        SocketFilter::Install();
        int failures = 0;
        for (const int family : {AF_INET, AF_INET6, AF_NETLINK, AF_PACKET}) {
            errno = 0;
            if (socket(family, SOCK_STREAM, 0) != -1 || errno != EACCES) failures |= 1;
        }
        if (socket(AF_UNIX, SOCK_STREAM, 0) < 0) failures |= 2;
        int pair[2];
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) failures |= 4;
        // The filter holds for what the process starts.
        const pid_t grandchild = fork();
        if (grandchild == 0) _exit(socket(AF_INET, SOCK_DGRAM, 0) == -1 ? 0 : 1);
        int status = 0;
        waitpid(grandchild, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failures |= 8;
        _exit(failures);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
