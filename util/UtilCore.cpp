#include "util/UtilCore.h"

#include <atomic>

namespace {
std::atomic<std::int32_t> g_requestNumber{0};
std::atomic<bool> g_internetReachable{true};
}  // namespace

std::int32_t Util::GetRequestNumber() {
    // Unsigned arithmetic gives the wrap to the lowest value without signed overflow.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(g_requestNumber.fetch_add(1)) + 1u);
}

bool Util::IsInternetReachable() {
    return g_internetReachable.load();
}

void Util::SetIsInternetReachable(bool reachable) {
    g_internetReachable.store(reachable);
}
