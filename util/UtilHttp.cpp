#include "util/UtilHttp.h"

#include <memory>

#include "platform/net/Ping.h"
#include "platform/system/PlatformLog.h"
#include "util/Base64.h"
#include "util/TextCodec.h"
#include "util/UtilCore.h"

namespace {
std::vector<std::uint8_t> utf8Bytes(const std::string& text) {
    return {text.begin(), text.end()};  // texts are UTF-8 already
}

// Starts a request in the routine's first step, waits for it and hands it to the callback.
// `start` may decline with no request: the callback then gets none, and nothing waits.
Routine runRequest(std::function<std::unique_ptr<HttpRequest>()> start, Util::HttpCallback callback) {
    const std::unique_ptr<HttpRequest> request = start();
    // The condition borrows a raw pointer, which stays valid because request belongs to the
    // routine and outlives the wait.
    if (request) co_await WaitUntil([r = request.get()] { return r->isDone(); });
    if (callback) callback(request.get());
}
}  // namespace

Routine Util::ExecutePostCommand(std::string url, std::string data, HttpCallback callback) {
    return runRequest(
        [url = std::move(url), data = std::move(data)] {
            Log("[HTTP POST] Request ", GetRequestNumber(), " ", url, " ", data);
            return HttpRequest::Post(url, utf8Bytes(data), {{"Content-Type", "application/json"}});
        },
        std::move(callback));
}

Routine Util::ExecutePostCommandWithBasicAuth(std::string url, std::string username, std::string password,
                                              std::string data, HttpCallback callback) {
    return runRequest(
        [url = std::move(url), username = std::move(username), password = std::move(password),
         data = std::move(data)] {
            const HttpRequest::Headers headers{
                {"Content-Type", "application/json"},
                {"Authorization", "Basic " + Base64::Encode(TextCodec::ToAscii(username + ":" + password))},
            };
            Log("[HTTP POST] Request ", GetRequestNumber(), " ", url, " user ", username, " ", data);
            return HttpRequest::Post(url, utf8Bytes(data), headers);
        },
        std::move(callback));
}

Routine Util::ExecuteGetCommand(std::string url, HttpCallback callback) {
    return runRequest(
        [url = std::move(url)]() -> std::unique_ptr<HttpRequest> {
            Log("[HTTP GET] Request ", GetRequestNumber(), " ", url);
            if (!IsInternetReachable()) return nullptr;
            return HttpRequest::Get(url);
        },
        std::move(callback));
}

Routine Util::ExecutePingCommand(std::string address, float timeOut, std::function<void(float)> callback) {
    Ping ping(address);
    if (!ping.error().empty()) PlatformLog::Error("[PING] " + address + ": " + ping.error());
    const float step = 0.1f;
    float elapsed = 0;
    while (!ping.isDone()) {
        co_await WaitForSeconds(step);
        elapsed += step;
        // The limit is tested after each wait, so even a timeOut of 0 allows one step. With
        // timeOut 0.25 and no reply, the waits reach 0.1, 0.2 and 0.3, and the callback gets about
        // 0.3.
        if (timeOut <= elapsed) break;
    }
    if (callback) callback(elapsed);
}
