// What both transports of HttpRequest share: header rules, the default limits, the body.
#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "platform/net/HttpHeaderRules.h"
#include "platform/net/HttpRequest.h"

namespace {
bool isTokenChar(unsigned char c) {
    // isalnum is undefined for negative values other than EOF, hence the unsigned parameter.
    return std::isalnum(c) ||
           std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}
}  // namespace

void CheckHttpHeader(std::string_view name, std::string_view value) {
    // all_of is true for an empty range, so an empty name needs its own test.
    if (name.empty() ||
        !std::all_of(name.begin(), name.end(), [](unsigned char c) { return isTokenChar(c); }))
        throw std::invalid_argument("\"" + std::string(name) + "\" is not a valid HTTP header name");
    // A tab may stand in a value, but CR (0x0d), LF (0x0a) and DEL (0x7f) may not. As c is
    // unsigned, bytes from 0x80 up, such as those of UTF-8 text, pass.
    const bool controlInValue = std::any_of(
        value.begin(), value.end(), [](unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7f; });
    if (controlInValue)
        throw std::invalid_argument("the value of HTTP header \"" + std::string(name) +
                                    "\" holds a line break or control character");
}

// Neither of "Content-Type" and "content-type" is less than the other, so a Headers map holds them
// as one key.
bool HttpRequest::NameLess::operator()(std::string_view a, std::string_view b) const {
    return std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(),
        [](unsigned char x, unsigned char y) { return std::tolower(x) < std::tolower(y); });
}

std::unique_ptr<HttpRequest> HttpRequest::Get(std::string url) {
    return Get(std::move(url), Limits{});
}

std::unique_ptr<HttpRequest> HttpRequest::Post(std::string url, std::vector<std::uint8_t> body,
                                               const Headers& headers) {
    return Post(std::move(url), std::move(body), headers, Limits{});
}

// The limit in the largest binary unit that it is a whole number of: "16 MiB", "1500 bytes".
std::string HttpRequest::bodyTooLarge() const {
    std::size_t amount = limits_.maxBodyBytes;
    const char* unit = "bytes";
    for (const char* larger : {"KiB", "MiB", "GiB"}) {
        if (amount == 0 || amount % 1024 != 0) break;
        amount /= 1024;
        unit = larger;
    }
    return "the response is larger than " + std::to_string(amount) + " " + unit;
}

std::span<const std::uint8_t> HttpRequest::bytes() const {
    // A view into body_, not a copy: it must not outlive the request.
    return {reinterpret_cast<const std::uint8_t*>(body_.data()), body_.size()};
}
