/*
 * Sends one ICMP echo from the constructor and matches it against the replies that isDone() reads
 * without blocking. The constructor goes through address, socket, packet and send in turn; the
 * first step that fails sets error_ and leaves socket_ at -1. That value means there is nothing to
 * read or close, and both isDone() and the destructor test for it. Which kind of socket
 * openSocket() got, noted in raw_, decides how matchesReply() reads a packet.
 */
#include "platform/net/Ping.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace {
std::string describe(int error) {
    return std::generic_category().message(error);
}

// The Internet checksum: the one's complement of the one's complement sum of 16-bit words.
std::uint16_t checksum(const unsigned char* data, std::size_t size) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        sum += static_cast<std::uint32_t>(data[i] << 8 | data[i + 1]);
    // An odd last byte counts as the high half of a word whose low half is zero.
    if (size % 2) sum += static_cast<std::uint32_t>(data[size - 1] << 8);
    while (sum >> 16) sum = (sum & 0xffff) + (sum >> 16);
    // The loop above folds the carries back in: 0x2f1a3 becomes 0xf1a3 + 2 = 0xf1a5, whose
    // complement is 0x0e5a. htons puts the result in network order, ready to be copied into the
    // packet.
    return htons(static_cast<std::uint16_t>(~sum));
}

std::atomic<std::uint16_t> g_nextSequence{1};
}  // namespace

Ping::Ping(std::string address) : address_(std::move(address)) {
    in_addr parsed{};
    if (inet_pton(AF_INET, address_.c_str(), &parsed) != 1) {
        error_ = "\"" + address_ + "\" is not a numeric IPv4 address";
        return;
    }
    target_ = parsed.s_addr;
    if (!openSocket()) return;

    identifier_ = static_cast<std::uint16_t>(::getpid());
    // Pings of one process share its identifier, so the sequence number tells them apart; after
    // 65535 it wraps to 0.
    sequence_ = g_nextSequence++;
    std::array<unsigned char, sizeof(icmphdr) + 16> packet{};
    icmphdr header{};
    header.type = ICMP_ECHO;
    header.un.echo.id = htons(identifier_);  // a datagram socket puts its own identifier here
    header.un.echo.sequence = htons(sequence_);
    std::memcpy(packet.data(), &header, sizeof header);
    std::memcpy(packet.data() + sizeof header, "drone-climb ping", 16);
    // The checksum field is still zero here, as the sum requires; it is filled in afterwards.
    const std::uint16_t sum = checksum(packet.data(), packet.size());
    std::memcpy(packet.data() + offsetof(icmphdr, checksum), &sum, sizeof sum);

    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr = parsed;
    sentAt_ = std::chrono::steady_clock::now();
    if (::sendto(socket_, packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr*>(&to),
                 sizeof to) < 0) {
        error_ = "cannot send an ICMP echo to " + address_ + ": " + describe(errno);
        ::close(socket_);
        socket_ = -1;
    }
}

Ping::~Ping() {
    if (socket_ >= 0) ::close(socket_);
}

bool Ping::openSocket() {
    socket_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (socket_ >= 0) return true;
    // Saved now because the second socket() call may overwrite errno, and the message reports both
    // errors.
    const int datagramError = errno;
    socket_ = ::socket(AF_INET, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (socket_ >= 0) {
        raw_ = true;
        return true;
    }
    error_ = "ICMP is not allowed for this process (datagram socket: " + describe(datagramError) +
             "; raw socket: " + describe(errno) + ")";
    return false;
}

bool Ping::isDone() {
    if (done_ || socket_ < 0) return done_;
    std::array<unsigned char, 1500> buffer{};
    while (true) {
        sockaddr_in from{};
        socklen_t fromSize = sizeof from;
        const ssize_t size = ::recvfrom(socket_, buffer.data(), buffer.size(), 0,
                                        reinterpret_cast<sockaddr*>(&from), &fromSize);
        if (size < 0) {
            if (errno == EINTR) continue;
            return false;  // nothing more has arrived yet
        }
        // A packet that does not match is dropped and the next one read, so one call may drain
        // several.
        if (from.sin_addr.s_addr != target_ || !matchesReply(buffer.data(), static_cast<std::size_t>(size)))
            continue;
        time_ = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sentAt_)
                .count());
        done_ = true;
        ::close(socket_);
        socket_ = -1;
        return true;
    }
}

bool Ping::matchesReply(const unsigned char* packet, std::size_t size) const {
    std::size_t offset = 0;
    if (raw_) {
        if (size < sizeof(ip)) return false;
        // The low four bits give the IP header's length in 32-bit words: 5 means the ICMP header
        // starts at byte 20.
        offset = static_cast<std::size_t>(packet[0] & 0x0f) * 4;
    }
    if (size < offset + sizeof(icmphdr)) return false;
    icmphdr header{};
    std::memcpy(&header, packet + offset, sizeof header);
    if (header.type != ICMP_ECHOREPLY || header.code != 0 || ntohs(header.un.echo.sequence) != sequence_)
        return false;
    // A datagram socket only hands over replies to its own identifier; a raw one sees all.
    return !raw_ || ntohs(header.un.echo.id) == identifier_;
}
