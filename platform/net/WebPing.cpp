// A browser page cannot send ICMP: every ping fails at once with the reason, and never
// completes, so its user's time limit ends the wait and the address counts as unreachable.
#include "platform/net/Ping.h"

Ping::Ping(std::string address) : address_(std::move(address)) {
    error_ = "unreachable: a browser page cannot send ICMP echo requests";
}

Ping::~Ping() = default;

bool Ping::isDone() {
    return false;
}
