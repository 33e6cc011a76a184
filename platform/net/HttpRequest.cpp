#include "platform/net/HttpRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "platform/net/HttpHeaderRules.h"

namespace {
void initialiseCurlOnce() {
    // curl_global_init is not safe to race; a function-local static runs it exactly once.
    static const CURLcode result = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (result != CURLE_OK)
        throw std::runtime_error(std::string("cannot initialise libcurl: ") + curl_easy_strerror(result));
}

std::string_view trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

template <class T>
void setOption(CURL* easy, CURLoption option, T value) {
    const CURLcode result = curl_easy_setopt(easy, option, value);
    if (result != CURLE_OK)
        throw std::runtime_error(std::string("cannot configure an HTTP request: ") +
                                 curl_easy_strerror(result));
}
}  // namespace

HttpRequest::HttpRequest(std::string url, const Limits& limits) : url_(std::move(url)), limits_(limits) {
    initialiseCurlOnce();
    easy_ = curl_easy_init();
    multi_ = curl_multi_init();
    if (!easy_ || !multi_) {
        if (easy_) curl_easy_cleanup(easy_);
        if (multi_) curl_multi_cleanup(multi_);
        throw std::runtime_error("cannot create an HTTP request: libcurl is out of memory");
    }
}

// Outside the constructor, so that the destructor releases the handles when this throws.
void HttpRequest::configure() {
    errorBuffer_.assign(CURL_ERROR_SIZE, '\0');
    CURL* easy = easy_;
    setOption(easy, CURLOPT_URL, url_.c_str());
    setOption(easy, CURLOPT_ERRORBUFFER, errorBuffer_.data());
    setOption(easy, CURLOPT_VERBOSE, 0L);
    setOption(easy, CURLOPT_NOSIGNAL, 1L);
    setOption(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    setOption(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    setOption(easy, CURLOPT_FOLLOWLOCATION, 1L);
    setOption(easy, CURLOPT_MAXREDIRS, 10L);
    setOption(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    setOption(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    setOption(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits_.connect.count()));
    setOption(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(limits_.total.count()));
    setOption(easy, CURLOPT_LOW_SPEED_LIMIT, limits_.lowSpeedBytesPerSecond);
    setOption(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits_.lowSpeedTime.count()));
    // A body announced larger than the limit is refused before it comes; onBody ends one
    // that grows past it.
    setOption(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits_.maxBodyBytes));
    setOption(easy, CURLOPT_WRITEFUNCTION, &HttpRequest::onBody);
    setOption(easy, CURLOPT_WRITEDATA, this);
    setOption(easy, CURLOPT_HEADERFUNCTION, &HttpRequest::onHeader);
    setOption(easy, CURLOPT_HEADERDATA, this);
}

HttpRequest::~HttpRequest() {
    curl_multi_remove_handle(multi_, easy_);
    curl_easy_cleanup(easy_);
    curl_multi_cleanup(multi_);
    curl_slist_free_all(requestHeaders_);
}

std::unique_ptr<HttpRequest> HttpRequest::Get(std::string url, const Limits& limits) {
    std::unique_ptr<HttpRequest> request(new HttpRequest(std::move(url), limits));
    request->configure();
    request->start();
    return request;
}

std::unique_ptr<HttpRequest> HttpRequest::Post(std::string url, std::vector<std::uint8_t> body,
                                               const Headers& headers, const Limits& limits) {
    for (const auto& [name, value] : headers) CheckHttpHeader(name, value);
    std::unique_ptr<HttpRequest> request(new HttpRequest(std::move(url), limits));
    HttpRequest& r = *request;
    r.configure();
    r.requestBody_ = std::move(body);
    auto append = [&r](const std::string& line) {
        curl_slist* grown = curl_slist_append(r.requestHeaders_, line.c_str());
        if (!grown) throw std::runtime_error("cannot create an HTTP request: libcurl is out of memory");
        r.requestHeaders_ = grown;
    };
    // "Name;" is libcurl's form for a header with an empty value ("Name:" would remove it).
    for (const auto& [name, value] : headers) append(value.empty() ? name + ";" : name + ": " + value);
    // libcurl would otherwise add a form content type of its own, and hold large bodies back
    // for a "100 Continue" that some servers never send.
    if (!headers.contains("Content-Type")) append("Content-Type:");
    if (!headers.contains("Expect")) append("Expect:");

    CURL* easy = r.easy_;
    setOption(easy, CURLOPT_POST, 1L);
    // An empty body still needs a non-null pointer, or libcurl would read the body from stdin.
    setOption(easy, CURLOPT_POSTFIELDS,
              r.requestBody_.empty() ? "" : reinterpret_cast<const char*>(r.requestBody_.data()));
    setOption(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.requestBody_.size()));
    setOption(easy, CURLOPT_HTTPHEADER, r.requestHeaders_);
    r.start();
    return request;
}

void HttpRequest::start() {
    startedAt_ = std::chrono::steady_clock::now();
    const CURLMcode result = curl_multi_add_handle(multi_, easy_);
    if (result != CURLM_OK)
        throw std::runtime_error(std::string("cannot start an HTTP request: ") + curl_multi_strerror(result));
    isDone();
}

bool HttpRequest::isDone() {
    if (done_) return true;
    int running = 0;
    const CURLMcode result = curl_multi_perform(multi_, &running);
    if (result != CURLM_OK) {
        error_ = std::string("the HTTP transfer failed: ") + curl_multi_strerror(result);
        done_ = true;
        return true;
    }
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &queued))
        if (message->msg == CURLMSG_DONE) finish(message->data.result);
    return done_;
}

void HttpRequest::finish(int code) {
    done_ = true;
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status_);
    if (outOfMemory_ || bodyTooLarge_ || code == CURLE_FILESIZE_EXCEEDED) {
        error_ = outOfMemory_ ? "there is not enough memory for the response" : bodyTooLarge();
        body_ = {};
    } else if (code != CURLE_OK) {
        const std::string detail = errorBuffer_.c_str();
        error_ = detail.empty() ? curl_easy_strerror(static_cast<CURLcode>(code)) : detail;
        if (code == CURLE_OPERATION_TIMEDOUT) error_ = "ended by " + limitReached() + ": " + error_;
    } else if (status_ >= 400) {
        error_ = "HTTP error " + std::to_string(status_) + (reason_.empty() ? "" : " " + reason_);
    }
}

// libcurl reports all three limits with one code. Our clock started before libcurl's, so a
// transfer that libcurl ended at its total limit has run about that long by ours too (its
// timers round to whole milliseconds, hence the margin); of the other two, the connect limit
// ends transfers that never got past setting up.
std::string HttpRequest::limitReached() const {
    constexpr auto margin = std::chrono::milliseconds(10);
    if (std::chrono::steady_clock::now() - startedAt_ + margin >= limits_.total)
        return "the total limit of " + std::to_string(limits_.total.count()) + " ms";
    curl_off_t pretransfer = 0;
    curl_easy_getinfo(easy_, CURLINFO_PRETRANSFER_TIME_T, &pretransfer);
    if (pretransfer == 0) return "the connect limit of " + std::to_string(limits_.connect.count()) + " ms";
    return "the low-speed limit of " + std::to_string(limits_.lowSpeedBytesPerSecond) + " bytes/s over " +
           std::to_string(limits_.lowSpeedTime.count()) + " s";
}

// Returning less than it was given ends the transfer (CURLE_WRITE_ERROR); no exception may
// pass through libcurl.
std::size_t HttpRequest::onBody(char* data, std::size_t size, std::size_t count, void* self) {
    auto& r = *static_cast<HttpRequest*>(self);
    const std::size_t length = size * count;
    if (length > r.limits_.maxBodyBytes - r.body_.size()) {
        r.bodyTooLarge_ = true;
        return 0;
    }
    try {
        r.body_.append(data, length);
    } catch (const std::bad_alloc&) {
        r.outOfMemory_ = true;
        return 0;
    }
    return length;
}

std::size_t HttpRequest::onHeader(char* data, std::size_t size, std::size_t count, void* self) {
    auto& r = *static_cast<HttpRequest*>(self);
    try {
        r.takeHeader({data, size * count});
    } catch (const std::bad_alloc&) {
        r.outOfMemory_ = true;
        return 0;
    }
    return size * count;
}

void HttpRequest::takeHeader(std::string_view line) {
    if (line.starts_with("HTTP/")) {
        // A new response begins (after a redirect or an interim "100 Continue"): only the
        // last one's headers count.
        responseHeaders_.clear();
        const auto codeStart = line.find(' ');
        const auto reasonStart =
            codeStart == std::string_view::npos ? codeStart : line.find(' ', codeStart + 1);
        reason_ =
            reasonStart == std::string_view::npos ? "" : std::string(trim(line.substr(reasonStart + 1)));
        return;
    }
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) return;
    const std::string name(trim(line.substr(0, colon)));
    const std::string_view value = trim(line.substr(colon + 1));
    auto [it, inserted] = responseHeaders_.try_emplace(name, value);
    if (!inserted) it->second.append(", ").append(value);
}
