#pragma once
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// A real HTTP server on 127.0.0.1 at a free port, serving on its own threads while it lives.
//   /echo     GET or POST: 200 with the request body sent back as it came
//   /bytes    GET: 200, a binary body (zero bytes included) and the header X-Twice given twice
//   /missing  GET: 404
//   /silent   GET or POST: accepts the request and never answers until the server goes
//   /trickle  GET: a body that never ends, one byte every 20 ms, until the client leaves
//   /sized    GET ?bytes=N: 200 with a body of N bytes, its Content-Length announced
//   /streamed GET ?bytes=N: the same in chunks of 64 KiB, no length announced
// Every request that reaches a route is recorded.
class LoopbackServer {
public:
    struct Received {
        std::string method;
        std::string path;
        httplib::Headers headers;
        std::string body;
    };
    static constexpr std::string_view kBytesBody{"\0\x01\xfe\xff end", 8};

    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::string url(std::string_view path) const;
    int port() const { return port_; }

    std::vector<Received> received() const;
    bool trickleClientLeft() const;

private:
    void record(const httplib::Request& request);

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool closing_ = false;
    bool trickleClientLeft_ = false;
    std::vector<Received> received_;
};

// Polls `condition` until it holds; false when it still fails after `bound` (a guard against a
// hung test, not a measurement).
bool eventually(const std::function<bool()>& condition,
                std::chrono::seconds bound = std::chrono::seconds(30));
