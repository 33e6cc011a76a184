#pragma once
#include <cstdint>

// The library's static utilities live in namespace Util, one header a topic; util/Util.h
// gathers them all. This one: the silent logging funnel, the request counter and the
// reachability flag.
//
// Absence: an argument or result that may be absent is a std::optional (std::nullopt is
// absent); an absent function is an empty std::function. Where an absent argument would
// only be an error, the parameter is a plain reference, so the error cannot arise.
namespace Util {

// The funnel for the program's diagnostic messages. It writes nothing anywhere, for any
// message (absent ones included); messages that must be seen go to PlatformLog directly.
// A message comes as its parts, unjoined (`Log(" other : ", other.name())`; also a message
// and its context): as nothing is written, no part is formatted or joined, and a call costs
// only the evaluation of its arguments.
template <class... Parts>
void Log(const Parts&...) {}
template <class Message>
void LogError(const Message&) {}

// 1, 2, 3, ... across the process, from any thread without duplicates; after
// 2147483647 comes -2147483648.
std::int32_t GetRequestNumber();
// A plain flag, true until set otherwise; reading it does not probe the network.
bool IsInternetReachable();
void SetIsInternetReachable(bool reachable);

}  // namespace Util
