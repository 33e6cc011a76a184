// HttpRequest in the browser: the page's own fetch (emscripten's Fetch API) carries the
// request, so the browser's rules hold: other sites answer only where they allow this page
// (CORS), and the page's TLS and redirects are the browser's. The connect and low-speed
// limits have no counterpart there; the total limit ends the transfer, and the body limit
// aborts it once the body announced or arrived so far passes it.
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/net/HttpHeaderRules.h"
#include "platform/net/HttpRequest.h"

namespace {
emscripten_fetch_t* fetchOf(void* handle) {
    return static_cast<emscripten_fetch_t*>(handle);
}

// Only http and https: the same schemes the desktop transport allows.
void checkScheme(const std::string& url) {
    if (!url.starts_with("http://") && !url.starts_with("https://"))
        throw std::invalid_argument("only http and https URLs are fetched, not \"" + url + "\"");
}
}  // namespace

HttpRequest::HttpRequest(std::string url, const Limits& limits) : url_(std::move(url)), limits_(limits) {}

HttpRequest::~HttpRequest() {
    // Closing a fetch that is still running cancels it.
    if (easy_) emscripten_fetch_close(fetchOf(easy_));
}

std::unique_ptr<HttpRequest> HttpRequest::Get(std::string url, const Limits& limits) {
    checkScheme(url);
    std::unique_ptr<HttpRequest> request(new HttpRequest(std::move(url), limits));
    request->startFetch("GET", {});
    return request;
}

std::unique_ptr<HttpRequest> HttpRequest::Post(std::string url, std::vector<std::uint8_t> body,
                                               const Headers& headers, const Limits& limits) {
    // Headers are checked before the request exists, so a bad one throws with nothing started.
    for (const auto& [name, value] : headers) CheckHttpHeader(name, value);
    checkScheme(url);
    std::unique_ptr<HttpRequest> request(new HttpRequest(std::move(url), limits));
    // startFetch() passes on a pointer into requestBody_, so the body must be in place first and
    // stay unchanged while the transfer runs.
    request->requestBody_ = std::move(body);
    request->startFetch("POST", headers);
    return request;
}

void HttpRequest::startFetch(const char* method, const Headers& headers) {
    std::vector<const char*> headerList;
    for (const auto& [name, value] : headers) {
        headerList.push_back(name.c_str());
        headerList.push_back(value.c_str());
    }
    headerList.push_back(nullptr);
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, method);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(limits_.total.count());
    attr.requestHeaders = headerList.data();
    attr.requestData = reinterpret_cast<const char*>(requestBody_.data());
    attr.requestDataSize = requestBody_.size();
    attr.userData = this;
    attr.onsuccess = attr.onerror = [](emscripten_fetch_t* fetch) {
        static_cast<HttpRequest*>(fetch->userData)->finish(0);
    };
    attr.onprogress = [](emscripten_fetch_t* fetch) {
        auto& r = *static_cast<HttpRequest*>(fetch->userData);
        if (std::max(fetch->totalBytes, fetch->dataOffset + fetch->numBytes) <= r.limits_.maxBodyBytes)
            return;
        r.bodyTooLarge_ = true;
        // Closing a running fetch calls its error handler (finish) and frees it.
        r.easy_ = nullptr;
        emscripten_fetch_close(fetch);
    };
    startedAt_ = std::chrono::steady_clock::now();
    easy_ = emscripten_fetch(&attr, url_.c_str());
    if (!easy_) {
        done_ = true;
        error_ = "the browser refused to start the request";
    }
}

bool HttpRequest::isDone() {
    // Only reads the flag: the fetch's callback sets it through finish(), so the caller has to
    // return to the browser's event loop between polls.
    return done_;
}

void HttpRequest::finish(int) {
    emscripten_fetch_t* fetch = fetchOf(easy_);
    done_ = true;
    if (bodyTooLarge_ || (fetch && fetch->numBytes > limits_.maxBodyBytes)) {
        error_ = bodyTooLarge();
        return;
    }
    if (!fetch) return;
    status_ = fetch->status;
    reason_ = fetch->statusText;
    if (fetch->data) body_.assign(fetch->data, fetch->numBytes);
    if (const size_t length = emscripten_fetch_get_response_headers_length(fetch); length > 0) {
        std::string raw(length + 1, '\0');
        emscripten_fetch_get_response_headers(fetch, raw.data(), raw.size());
        char** pairs = emscripten_fetch_unpack_response_headers(raw.c_str());
        for (char** p = pairs; p && p[0] && p[1]; p += 2) {
            auto [it, inserted] = responseHeaders_.try_emplace(p[0], p[1]);
            if (!inserted) it->second.append(", ").append(p[1]);
        }
        emscripten_fetch_free_unpacked_response_headers(pairs);
    }
    if (status_ == 0)
        error_ = std::chrono::steady_clock::now() - startedAt_ >= limits_.total
                     ? "ended by " + limitReached() + ": no response"
                     : "the browser could not reach " + url_ +
                           " (no connection, or the site does not allow this page)";
    else if (status_ >= 400)
        error_ = "HTTP error " + std::to_string(status_) + (reason_.empty() ? "" : " " + reason_);
}

std::string HttpRequest::limitReached() const {
    return "the total limit of " + std::to_string(limits_.total.count()) + " ms";
}
