#include "util/Util.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <stdexcept>

#include "platform/core/Clock.h"
#include "platform/system/DataPaths.h"
#include "platform/system/Device.h"
#include "util/TextCodec.h"

Util::TextTransform Util::JSON_ENCODER_DECODER = &Util::ROT47Str;

std::int32_t Util::GetRequestNumber() {
    // Unsigned arithmetic gives the wrap to the lowest value without signed overflow.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(_RequestNumber.fetch_add(1)) + 1u);
}

std::string Util::FileUpdateLocation() {
    return DataPaths::dataDir().string() + "/njfu";
}

std::int32_t Util::CurrentUTCTimestamp() {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(ToUnixTimestamp(DateTime::UtcNow())));
}

std::int64_t Util::ToUnixTimestamp(const DateTime& dt) {
    return (dt.ticks() - DateTime::kUnixEpochTicks) / DateTime::kTicksPerSecond;
}

DateTime Util::FromUnixTimestamp(std::int64_t timestamp) {
    constexpr std::int64_t lowest = -DateTime::kUnixEpochTicks / DateTime::kTicksPerSecond;
    constexpr std::int64_t highest =
        (DateTime::kMaxTicks - DateTime::kUnixEpochTicks) / DateTime::kTicksPerSecond;
    if (timestamp < lowest || timestamp > highest)
        throw std::out_of_range("Unix timestamp " + std::to_string(timestamp) +
                                " lies outside the years 1 to 9999");
    return DateTime::FromTicks(DateTime::kUnixEpochTicks + timestamp * DateTime::kTicksPerSecond);
}

double Util::GetTimeZone() {
    const auto instant = Clock::current().wallTime();
    const std::int64_t offset = DateTime::FromTimePoint(instant, DateTime::Kind::Local).ticks() -
                                DateTime::FromTimePoint(instant, DateTime::Kind::Utc).ticks();
    const double hours = static_cast<double>(offset) / (3600.0 * DateTime::kTicksPerSecond);
    return std::round(hours * 10) / 10;
}

std::string Util::DeviceId() {
    return Device::uniqueIdentifier();
}

std::string Util::DeviceModel() {
    return Device::model();
}

std::optional<std::string> Util::ROT47Str(const std::optional<std::string>& value) {
    if (!value || value->empty()) return value;
    std::string text = *value;
    for (char& c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (code >= 33 && code <= 126) c = static_cast<char>(33 + (code + 14) % 94);
    }
    return text;
}

std::optional<std::string> Util::ToTitleCase(const std::optional<std::string>& word) {
    if (!word || word->empty()) return word;
    std::size_t rest = 0;
    const std::optional<char32_t> first = TextCodec::NextCodePoint(*word, rest);
    if (!first) return word;  // a malformed first byte has no case
    const auto& ctype = std::use_facet<std::ctype<wchar_t>>(std::locale());
    std::string titled;
    TextCodec::AppendUtf8(titled, static_cast<char32_t>(ctype.toupper(static_cast<wchar_t>(*first))));
    titled.append(*word, rest);
    return titled;
}

std::int32_t Util::Median(std::vector<std::int32_t>& list) {
    std::sort(list.begin(), list.end());
    if (list.empty()) throw std::out_of_range("the median of an empty list does not exist");
    const std::size_t m = list.size() / 2;
    if (list.size() % 2 == 1) return list[m];
    // The sum of two 32-bit values fits in 64 bits, so the mean never overflows.
    return static_cast<std::int32_t>((static_cast<std::int64_t>(list[m - 1]) + list[m]) / 2);
}

unsigned Util::ShuffleSeed() {
    return static_cast<unsigned>(DateTime::Now().millisecond());
}

Vector3 Util::UpdateVector3(Vector3, float x, float y, float z) {
    return {x, y, z};
}

Color Util::GetColorByCode(const std::optional<std::string>& colorCode) {
    if (!colorCode || colorCode->empty()) return Color{1, 1, 1, 1};
    const std::string& code = *colorCode;
    if (code.size() < 6)
        throw std::out_of_range("colour code \"" + code + "\" is shorter than six hexadecimal digits");
    const auto digit = [&](std::size_t at) {
        const char c = code[at];
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        throw std::invalid_argument("colour code \"" + code + "\" is not hexadecimal at position " +
                                    std::to_string(at));
    };
    const auto channel = [&](std::size_t at) {
        return static_cast<float>(digit(at) * 16 + digit(at + 1)) / 255.0f;
    };
    return Color{channel(0), channel(2), channel(4), 1.0f};
}
