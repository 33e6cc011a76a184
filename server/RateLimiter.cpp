#include "server/RateLimiter.h"

long RateLimiter::Take(const std::string& key, std::chrono::steady_clock::time_point now) {
    constexpr auto kWindow = std::chrono::minutes(1);
    const std::lock_guard lock(mutex_);
    auto& times = events_[key];
    while (!times.empty() && now - times.front() >= kWindow) times.pop_front();
    if (times.size() >= limit_) {
        const auto wait = std::chrono::ceil<std::chrono::seconds>(times.front() + kWindow - now).count();
        return wait < 1 ? 1 : wait;
    }
    times.push_back(now);
    // Keys whose window is empty are dropped as the map is walked, so it holds the last minute's.
    if (events_.size() > 4096)
        std::erase_if(events_, [&](const auto& entry) {
            return entry.second.empty() || now - entry.second.back() >= kWindow;
        });
    return 0;
}
