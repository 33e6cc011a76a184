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
template <class Message>
void Log(const Message&) {}
template <class Message, class Context>
void Log(const Message&, const Context&) {}
template <class Message>
void LogError(const Message&) {}

// 1, 2, 3, ... across the process, from any thread without duplicates; after
// 2147483647 comes -2147483648.
std::int32_t GetRequestNumber();
// A plain flag, true until set otherwise; reading it does not probe the network.
bool IsInternetReachable();
void SetIsInternetReachable(bool reachable);

}  // namespace Util
