#pragma once
#include <chrono>
#include <cstdint>
#include <string>

// One ICMP echo request to a numeric IPv4 address, sent when the ping is created. isDone()
// reads whatever replies have arrived and never waits.
//
// The echo goes out on an unprivileged ICMP datagram socket where the system allows one
// (Linux: net.ipv4.ping_group_range), else on a raw socket (needs CAP_NET_RAW). When neither
// is allowed, the address is not numeric IPv4, or the echo cannot be sent, error() says why
// and the ping never completes: its user's own time limit ends the wait.
class Ping {
public:
    explicit Ping(std::string address);
    ~Ping();
    Ping(const Ping&) = delete;
    Ping& operator=(const Ping&) = delete;

    bool isDone();

    const std::string& address() const { return address_; }
    const std::string& error() const { return error_; }
    // The round trip in whole milliseconds once done; -1 before.
    int time() const { return time_; }

private:
    bool openSocket();
    bool matchesReply(const unsigned char* packet, std::size_t size) const;

    std::string address_;
    std::string error_;
    int socket_ = -1;
    bool raw_ = false;  // a raw socket also sees the IP header and every other ICMP packet
    std::uint32_t target_ = 0;
    std::uint16_t identifier_ = 0;
    std::uint16_t sequence_ = 0;
    std::chrono::steady_clock::time_point sentAt_;
    bool done_ = false;
    int time_ = -1;
};
