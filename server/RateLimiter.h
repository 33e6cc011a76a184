#pragma once
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <string>

// At most `limit` events per key in any minute: a sliding window of each key's times.
class RateLimiter {
public:
    explicit RateLimiter(std::size_t limit) : limit_(limit) {}

    // Counts an event for `key` now; when the key is over its limit, counts nothing and gives
    // the whole seconds until an event is allowed again (0 when allowed).
    long Take(const std::string& key, std::chrono::steady_clock::time_point now);

private:
    std::size_t limit_;
    std::mutex mutex_;
    std::map<std::string, std::deque<std::chrono::steady_clock::time_point>> events_;
};
