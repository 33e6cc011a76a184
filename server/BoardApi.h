#pragma once
#include <httplib.h>

#include <mutex>
#include <string>

#include "server/BoardStore.h"
#include "server/RateLimiter.h"

// The board's HTTP/JSON routes (docs/board.md) on a store and the server's key.
class BoardApi {
public:
    static constexpr std::size_t kMaxBody = std::size_t{2} << 20;
    static constexpr std::size_t kThreads = 64;
    // Submissions a minute, unless the server is told otherwise (the load command raises them).
    static constexpr std::size_t kRunsPerPlayer = 30, kRunsPerAddress = 120;

    BoardApi(BoardStore& store, std::string key, std::size_t runsPerPlayer = kRunsPerPlayer,
             std::size_t runsPerAddress = kRunsPerAddress)
        : store_(store), key_(std::move(key)), perPlayer_(runsPerPlayer), perAddress_(runsPerAddress) {}
    void Mount(httplib::Server& server);

private:
    void putPlayer(const httplib::Request& request, httplib::Response& response);
    void postTicket(const httplib::Request& request, httplib::Response& response);
    void postRun(const httplib::Request& request, httplib::Response& response);
    void getRun(const httplib::Request& request, httplib::Response& response);
    void getBoard(const httplib::Request& request, httplib::Response& response);
    void getHealth(const httplib::Request& request, httplib::Response& response);
    // The player the request's credentials name, when they hold; else answers 401.
    std::optional<std::string> authenticated(const httplib::Request& request, httplib::Response& response);

    BoardStore& store_;
    std::mutex storeMutex_;
    std::string key_;
    RateLimiter perPlayer_;
    RateLimiter perAddress_;
};
