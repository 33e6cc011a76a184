#pragma once
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct curl_slist;

// One HTTP GET or POST. Creating the request starts it; isDone() moves the transfer on by
// whatever the sockets allow at that moment and never waits, so a routine can poll it once a
// frame. Destroying the request cancels a transfer that is still running.
//
// Limits, unless the caller passes others:
//   connect    10 s to set up the connection (name lookup, TCP and TLS handshakes)
//   low speed  less than 1 byte per second over 20 s ends the transfer (a peer gone quiet)
//   total      60 s for the whole transfer, redirects included
//   body       16 MiB of response body
// A request ended by a time limit is done, with the error text "ended by the connect limit
// of 10000 ms: " (or the total or low-speed limit) followed by the transport's own message;
// one whose body (announced or arriving) passes the body limit is ended at once, with the
// error text "the response is larger than 16 MiB" (or the limit given) and an empty body.
//
// Only http and https URLs are fetched, redirects (at most 10) are followed within those
// schemes, TLS peers and host names are verified against the system's certificates, and
// libcurl's verbose output stays off, so request headers (credentials among them) are never
// printed.
class HttpRequest {
public:
    struct Limits {
        std::chrono::milliseconds connect{10'000};
        std::chrono::milliseconds total{60'000};
        long lowSpeedBytesPerSecond = 1;
        std::chrono::seconds lowSpeedTime{20};
        std::size_t maxBodyBytes = 16 * 1024 * 1024;
    };

    // Header names compare without regard to case, as HTTP defines them.
    struct NameLess {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };
    using Headers = std::map<std::string, std::string, NameLess>;

    // Without limits given, the defaults above hold.
    static std::unique_ptr<HttpRequest> Get(std::string url);
    static std::unique_ptr<HttpRequest> Get(std::string url, const Limits& limits);
    // Sends `body` as it stands. A header name or value that could break the header block
    // (line breaks, control characters, a name that is not an HTTP token) throws
    // std::invalid_argument before anything is sent.
    static std::unique_ptr<HttpRequest> Post(std::string url, std::vector<std::uint8_t> body,
                                             const Headers& headers);
    static std::unique_ptr<HttpRequest> Post(std::string url, std::vector<std::uint8_t> body,
                                             const Headers& headers, const Limits& limits);

    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    bool isDone();

    const std::string& url() const { return url_; }
    // The final response's status code; 0 when no response arrived.
    long status() const { return status_; }
    // Empty on success. Otherwise why the request failed: the transport's message (no
    // connection, a limit reached, a certificate refused) or, for a status of 400 and up,
    // "HTTP error " followed by the status code and its reason phrase. A response that does
    // not fit in the memory left ends the request with "there is not enough memory for the
    // response".
    const std::string& error() const { return error_; }
    // The response body: the bytes as received, and the same bytes read as UTF-8 text.
    const std::string& text() const { return body_; }
    std::span<const std::uint8_t> bytes() const;
    // The final response's headers; a header that came more than once holds its values
    // joined by ", ".
    const Headers& responseHeaders() const { return responseHeaders_; }

private:
    HttpRequest(std::string url, const Limits& limits);
    void configure();
    void start();
#ifdef __EMSCRIPTEN__
    void startFetch(const char* method, const Headers& headers);  // the browser's transport
#endif
    void finish(int code);
    std::string limitReached() const;
    // The error text of a body past the body limit.
    std::string bodyTooLarge() const;
    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* self);
    void takeHeader(std::string_view line);

    std::string url_;
    Limits limits_;
    std::chrono::steady_clock::time_point startedAt_;
    std::vector<std::uint8_t> requestBody_;
    curl_slist* requestHeaders_ = nullptr;
    void* easy_ = nullptr;
    void* multi_ = nullptr;
    std::string errorBuffer_;

    bool done_ = false;
    bool bodyTooLarge_ = false;  // the body limit ended the transfer
    bool outOfMemory_ = false;   // so did a failed allocation for the response
    long status_ = 0;
    std::string reason_;
    std::string error_;
    std::string body_;
    Headers responseHeaders_;
};
