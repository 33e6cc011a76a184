/*
 * Serves fixed routes on a loopback port so that client code can be tested against real HTTP. The
 * constructor sets the routes, binds, starts the listening thread and returns once the server
 * runs. Handlers run on the server's threads and share the record of requests and two flags with
 * the test, under one mutex. Closing sets a flag and wakes the handlers that wait on it, so that
 * the threads can end.
 */
#include "tests/support/LoopbackServer.h"

#include <algorithm>
#include <stdexcept>

LoopbackServer::LoopbackServer() {
    auto echo = [this](const httplib::Request& request, httplib::Response& response) {
        record(request);
        response.set_content(request.body, "application/octet-stream");
    };
    auto silent = [this](const httplib::Request& request, httplib::Response& response) {
        // Recorded before the wait, so a test can see that the request arrived while its client
        // still hangs.
        record(request);
        std::unique_lock lock(mutex_);
        // The predicate covers a spurious wake-up and a server that began closing before the wait.
        released_.wait(lock, [this] { return closing_; });
        response.status = 503;
    };
    server_.Get("/echo", echo);
    server_.Post("/echo", echo);
    server_.Get("/silent", silent);
    server_.Post("/silent", silent);
    server_.Get("/bytes", [this](const httplib::Request& request, httplib::Response& response) {
        record(request);
        response.set_header("X-Twice", "one");
        // set_header adds and does not replace, so both values are sent.
        response.set_header("X-Twice", "two");
        response.set_content(std::string(kBytesBody), "application/octet-stream");
    });
    server_.Get("/missing", [this](const httplib::Request& request, httplib::Response& response) {
        record(request);
        response.status = 404;
        response.set_content("no such thing", "text/plain");
    });
    server_.Get("/trickle", [this](const httplib::Request& request, httplib::Response& response) {
        record(request);
        // Called again as long as it returns true; false ends the response.
        response.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
            if (!sink.is_writable() || !sink.write("x", 1)) {
                std::lock_guard lock(mutex_);
                trickleClientLeft_ = true;
                return false;
            }
            std::unique_lock lock(mutex_);
            // wait_for gives closing_: false after 20 ms, so the body goes on, or true at closing,
            // so it stops.
            return !released_.wait_for(lock, std::chrono::milliseconds(20), [this] { return closing_; });
        });
    });
    // The bodies are of 'x' bytes, made a chunk at a time as the client takes them.
    auto bodySize = [](const httplib::Request& request) {
        return static_cast<size_t>(std::stoull(request.get_param_value("bytes")));
    };
    auto writeBody = [](size_t offset, size_t length, httplib::DataSink& sink) {
        static const std::string chunk(64 * 1024, 'x');
        // `offset` is what was sent so far: 100000 bytes go out as 65536 and then 34464.
        return sink.write(chunk.data(), std::min(length - offset, chunk.size()));
    };
    server_.Get("/sized", [=, this](const httplib::Request& request, httplib::Response& response) {
        record(request);
        const size_t length = bodySize(request);
        response.set_content_provider(
            length, "text/plain",
            [=](size_t offset, size_t, httplib::DataSink& sink) { return writeBody(offset, length, sink); });
    });
    server_.Get("/streamed", [=, this](const httplib::Request& request, httplib::Response& response) {
        record(request);
        const size_t length = bodySize(request);
        response.set_chunked_content_provider("text/plain", [=](size_t offset, httplib::DataSink& sink) {
            if (offset < length) return writeBody(offset, length, sink);
            // With no length announced, done() marks the end of the body; for bytes=0 that is the
            // first call.
            sink.done();
            return true;
        });
    });
    // Bound before the thread starts, so the port is known here and a failure can be thrown to the
    // test.
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("the loopback server cannot bind a port");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    if (!eventually([this] { return server_.is_running(); }))
        throw std::runtime_error("the loopback server did not start");
}

LoopbackServer::~LoopbackServer() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    // Must come before the join: a /silent handler still waiting would keep the listening thread
    // from ending.
    released_.notify_all();
    server_.stop();
    thread_.join();
}

std::string LoopbackServer::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void LoopbackServer::record(const httplib::Request& request) {
    std::lock_guard lock(mutex_);
    received_.push_back({request.method, request.path, request.headers, request.body});
}

std::vector<LoopbackServer::Received> LoopbackServer::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

bool LoopbackServer::trickleClientLeft() const {
    std::lock_guard lock(mutex_);
    return trickleClientLeft_;
}

bool eventually(const std::function<bool()>& condition, std::chrono::seconds bound) {
    const auto giveUp = std::chrono::steady_clock::now() + bound;
    while (!condition()) {
        // Looked at after a failed check, so a condition that already holds succeeds whatever the
        // bound.
        if (std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
