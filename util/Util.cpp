/*
 * Moves JSON and XML documents between memory, files and built-in resources, and supplies small
 * conversions of time, text, numbers, colours and sprites. A saved JSON document goes from
 * Json::Write through an optional text transform to an atomic write; loading a file runs
 * byte-order-mark decoding, the inverse transform, Json::Parse and documentOf. The state shared
 * between calls is the request counter and the replaceable default transform JSON_ENCODER_DECODER.
 * Saving JSON reports failure as false, whereas loading a file lets read and parse errors reach
 * the caller and keeps absence for missing, empty or null content.
 */
#include "util/Util.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fstream>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "platform/core/Clock.h"
#include "platform/core/Transform.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/Device.h"
#include "platform/system/PlatformLog.h"
#include "platform/ui/UISprite.h"
#include "util/Json.h"
#include "util/TextCodec.h"
#include "util/XmlError.h"

namespace {
// A parsed top-level value as a document: absent for null, a CastError for anything but an object.
std::optional<ValueMap> documentOf(const Value& parsed) {
    // Null has to be tested before the map check, which would otherwise turn it into a CastError.
    if (parsed.isNull()) return std::nullopt;
    if (!parsed.isMap())
        throw CastError(std::string("the JSON document is a ") + Value::kindName(parsed.kind()) +
                        ", not an object");
    return parsed.asMap();
}
}  // namespace

// One function serves both directions, so a replacement must also be its own inverse, or the
// default load can no longer read what the default save wrote.
Util::TextTransform Util::JSON_ENCODER_DECODER = &Util::ROT47Str;

// fetch_add returns the value before the increment, so adding one gives the number this call has
// just claimed: an old value of 0 yields 1. Reading the counter again instead could return another
// thread's number.
std::int32_t Util::GetRequestNumber() {
    // Unsigned arithmetic gives the wrap to the lowest value without signed overflow.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(_RequestNumber.fetch_add(1)) + 1u);
}

std::string Util::FileUpdateLocation() {
    return DataPaths::dataDir().string() + "/njfu";
}

std::int32_t Util::CurrentUTCTimestamp() {
    // Going through the unsigned type keeps the low 32 bits of the 64-bit count, so the second
    // after 2147483647 reads as -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(ToUnixTimestamp(DateTime::UtcNow())));
}

std::int64_t Util::ToUnixTimestamp(const DateTime& dt) {
    // Integer division drops the fraction towards zero: 1.5 seconds after the epoch gives 1, and
    // 1.5 seconds before it gives -1, not -2.
    return (dt.ticks() - DateTime::kUnixEpochTicks) / DateTime::kTicksPerSecond;
}

DateTime Util::FromUnixTimestamp(std::int64_t timestamp) {
    constexpr std::int64_t lowest = -DateTime::kUnixEpochTicks / DateTime::kTicksPerSecond;
    constexpr std::int64_t highest =
        (DateTime::kMaxTicks - DateTime::kUnixEpochTicks) / DateTime::kTicksPerSecond;
    // The check precedes the multiplication below, so the tick count can neither overflow nor
    // leave the range of DateTime. Both bounds are themselves accepted.
    if (timestamp < lowest || timestamp > highest)
        throw std::out_of_range("Unix timestamp " + std::to_string(timestamp) +
                                " lies outside the years 1 to 9999");
    return DateTime::FromTicks(DateTime::kUnixEpochTicks + timestamp * DateTime::kTicksPerSecond);
}

double Util::GetTimeZone() {
    // The clock is read once and the same instant converted twice; two readings would add the time
    // between them to the offset.
    const auto instant = Clock::current().wallTime();
    const std::int64_t offset = DateTime::FromTimePoint(instant, DateTime::Kind::Local).ticks() -
                                DateTime::FromTimePoint(instant, DateTime::Kind::Utc).ticks();
    const double hours = static_cast<double>(offset) / (3600.0 * DateTime::kTicksPerSecond);
    // Rounds to one decimal, halves away from zero: an offset of 5 hours 45 minutes is 5.75,
    // becomes 57.5, rounds to 58 and returns 5.8.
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
        // Rotates the 94 printable ASCII characters by 47 places; code + 14 is code - 33 + 47. 'A'
        // (65) gives 79, hence 112, 'p'; 'p' gives 126 % 94 = 32, hence 65, 'A' again. Spaces,
        // control characters and bytes above 126 stay as they are, which keeps multi-byte UTF-8
        // sequences intact.
        if (code >= 33 && code <= 126) c = static_cast<char>(33 + (code + 14) % 94);
    }
    return text;
}

std::optional<std::string> Util::ToTitleCase(const std::optional<std::string>& word) {
    if (!word || word->empty()) return word;
    std::size_t rest = 0;
    // Leaves rest at the first byte after the leading character, for example 2 when the word
    // starts with a two-byte letter.
    const std::optional<char32_t> first = TextCodec::NextCodePoint(*word, rest);
    if (!first) return word;  // a malformed first byte has no case
    // The global locale decides which letters have an upper-case form.
    const auto& ctype = std::use_facet<std::ctype<wchar_t>>(std::locale());
    std::string titled;
    TextCodec::AppendUtf8(titled, static_cast<char32_t>(ctype.toupper(static_cast<wchar_t>(*first))));
    // The tail is appended unchanged, so "hELLO" becomes "HELLO". Building a new string allows the
    // upper-case letter to take a different number of bytes from the original.
    titled.append(*word, rest);
    return titled;
}

// Sorts the caller's own vector, which stays sorted afterwards. An odd count returns the middle
// element. An even count returns the mean of the two middle ones, cut towards zero: {4, 1, 3, 2}
// becomes {1, 2, 3, 4}, m is 2, and (2 + 3) / 2 gives 2.
std::int32_t Util::Median(std::vector<std::int32_t>& list) {
    std::sort(list.begin(), list.end());
    if (list.empty()) throw std::out_of_range("the median of an empty list does not exist");
    const std::size_t m = list.size() / 2;
    if (list.size() % 2 == 1) return list[m];
    // The sum of two 32-bit values fits in 64 bits, so the mean never overflows.
    return static_cast<std::int32_t>((static_cast<std::int64_t>(list[m - 1]) + list[m]) / 2);
}

unsigned Util::ShuffleSeed() {
    // Just the millisecond part of the current time enters the seed, so calls within the same
    // millisecond get the same one.
    return static_cast<unsigned>(DateTime::Now().millisecond());
}

// The vector passed in is neither read nor changed; callers have to use the returned one.
Vector3 Util::UpdateVector3(Vector3, float x, float y, float z) {
    return {x, y, z};
}

// Absent or empty codes mean opaque white. Otherwise the first six characters are read as red,
// green and blue pairs and anything after them is ignored. A leading "#" is not skipped: it fails
// as a non-hexadecimal character at position 0.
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
        // Two digits make a value from 0 to 255, scaled to 0 to 1: "80" is 8 * 16 + 0 = 128, about
        // 0.502.
        return static_cast<float>(digit(at) * 16 + digit(at + 1)) / 255.0f;
    };
    return Color{channel(0), channel(2), channel(4), 1.0f};
}

// False means there was no name and the sprite is untouched; the two scaling methods below rely on
// this to leave the transform alone as well.
bool Util::ShowIcon(UISprite& sprite, const std::optional<std::string>& iconName) {
    if (!iconName || iconName->empty()) return false;
    sprite.spriteName = *iconName;
    sprite.MakePixelPerfect();
    return true;
}

void Util::SetSpriteWithScale(UISprite& sprite, const std::optional<std::string>& iconName, float scale) {
    // ShowIcon runs first, so a scale of 0 still changes the icon and merely keeps the current
    // scale.
    if (!ShowIcon(sprite, iconName) || scale == 0) return;
    Transform& transform = sprite.transform();
    // Depth keeps its own scale; only width and height take the new one.
    transform.setLocalScale({scale, scale, transform.localScale().z});
}

void Util::SetSpriteWithHeight(UISprite& sprite, const std::optional<std::string>& iconName,
                               std::int32_t height) {
    if (!ShowIcon(sprite, iconName) || height == 0) return;
    // sprite.height is read after ShowIcon, so the factor belongs to the new icon: a wanted height
    // of 50 on a sprite 100 high gives 0.5. Unlike SetSpriteWithScale, this also applies the
    // factor to z.
    const float factor = static_cast<float>(height) / static_cast<float>(sprite.height);
    sprite.transform().setLocalScale({factor, factor, factor});
}

bool Util::SerializeJsonDocToFile(const std::filesystem::path& filePath,
                                  const std::optional<ValueMap>& jsonDoc) {
    return SerializeJsonDocToFile(filePath, jsonDoc, JSON_ENCODER_DECODER);
}

bool Util::SerializeJsonDocToFile(const std::filesystem::path& filePath,
                                  const std::optional<ValueMap>& jsonDoc, const TextTransform& encodeMethod) {
    if (!jsonDoc) return false;
    try {
        // Held as an optional because the encoder takes and returns one; an encoder may answer
        // absent to refuse, which ends in false below.
        std::optional<std::string> text = Json::Write(*jsonDoc);
        if (text->empty()) return false;
        if (encodeMethod) text = encodeMethod(text);
        if (!text || text->empty()) return false;
        AtomicFile::Write(filePath, *text);
        return true;
    } catch (const std::exception& e) {
        PlatformLog::Info(std::string("[Util] Error in persisting file: ") + e.what());
        return false;
    }
}

std::optional<ValueMap> Util::DeSerializeJsonDocFromFile(const std::filesystem::path& filePath) {
    return DeSerializeJsonDocFromFile(filePath, JSON_ENCODER_DECODER);
}

std::optional<ValueMap> Util::DeSerializeJsonDocFromFile(const std::filesystem::path& filePath,
                                                         const TextTransform& decodeMethod) {
    if (!FileExists(filePath)) return std::nullopt;
    // The byte-order mark is resolved before the transform, which works on UTF-8 text and not on
    // raw file bytes.
    std::optional<std::string> text = TextCodec::DecodeText(ReadFileBytes(filePath));
    if (decodeMethod && !text->empty()) text = decodeMethod(text);
    if (!text || text->empty()) return std::nullopt;
    return documentOf(Json::Parse(*text));
}

std::optional<std::string> Util::ReadTextFromResource(std::string_view resourceName) {
    const std::optional<std::string> bytes = Resources::LoadText(resourceName);
    if (!bytes) return std::nullopt;
    return TextCodec::DecodeText(*bytes);
}

std::optional<std::vector<std::uint8_t>> Util::ReadBytesFromResource(std::string_view resourceName) {
    const std::optional<std::string> bytes = Resources::LoadText(resourceName);
    if (!bytes) return std::nullopt;
    // Converting char to an unsigned byte keeps the bit pattern, so a char of -1 becomes 255. A
    // byte-order mark stays in the result.
    return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
}

std::optional<ValueMap> Util::DeSerializeJsonDocFromResource(std::string_view resourceName) {
    const std::optional<std::string> text = ReadTextFromResource(resourceName);
    if (!text) return std::nullopt;
    // TryParse turns malformed JSON into absence, but documentOf still throws for a valid value
    // that is not an object.
    const std::optional<Value> parsed = Json::TryParse(*text);
    if (!parsed) return std::nullopt;
    return documentOf(*parsed);
}

std::optional<ValueMap> Util::DeSerializeJsonDocFromCacheOrResource(const std::string& resourceName) {
    const std::filesystem::path cache = DataPaths::dataDir() / resourceName;
    if (FileExists(cache)) {
        Log("[DE-SERIALIZE] OPENING FILE :" + cache.string());
        // The null transform reads the cache as plain JSON. An empty or null cache file gives
        // absence and falls through to the resource.
        if (std::optional<ValueMap> doc = DeSerializeJsonDocFromFile(cache, nullptr)) return doc;
    }
    Log("[DE-SERIALIZE] OPENING RESOURCE :" + resourceName);
    return DeSerializeJsonDocFromResource(resourceName);
}

std::optional<ValueMap> Util::DeSerializeJSON(std::string_view jsonStr) {
    return documentOf(Json::Parse(jsonStr));
}

std::string Util::SHA1Encode(std::string_view plainText) {
    // Characters beyond ASCII become "?" before hashing, so texts that differ only in such
    // characters share a digest.
    const std::string ascii = TextCodec::ToAscii(plainText);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!EVP_Digest(ascii.data(), ascii.size(), digest, &length, EVP_sha1(), nullptr))
        throw std::runtime_error("SHA-1 could not be computed");
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: the byte 0xAF adds "af". The 20 bytes of SHA-1 give 40 lower-case
        // digits.
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 0x0F];
    }
    return hex;
}

bool Util::FileExists(const std::filesystem::path& path) {
    // The error_code overload does not throw for a failed query; such a path counts as not
    // existing, as does a directory.
    std::error_code ignored;
    return std::filesystem::is_regular_file(path, ignored);
}

std::string Util::ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::system_error(errno, std::generic_category(), "cannot open " + path.string());
    std::ostringstream bytes;
    // An empty file sets the fail state of bytes, not of in, and yields an empty string.
    bytes << in.rdbuf();
    if (in.bad()) throw std::system_error(errno, std::generic_category(), "cannot read " + path.string());
    return bytes.str();
}

void Util::LoadXml(pugi::xml_document& doc, std::string_view bytes, const std::string& origin) {
    const pugi::xml_parse_result result =
        doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto);
    if (!result)
        throw XmlError("malformed XML in " + origin + " at byte " + std::to_string(result.offset) + ": " +
                       result.description());
    // pugixml accepts a sequence of top-level elements; a document has exactly one.
    const auto topLevel = doc.children();
    if (std::count_if(topLevel.begin(), topLevel.end(),
                      [](const pugi::xml_node& node) { return node.type() == pugi::node_element; }) > 1)
        throw XmlError("malformed XML in " + origin + ": more than one root element");
}

void Util::SaveXml(const pugi::xml_document& doc, const std::filesystem::path& filePath) {
    // The whole text is built in memory first, so the target file is not touched while the
    // document is being serialised.
    std::ostringstream text;
    doc.save(text, "  ", pugi::format_default, pugi::encoding_utf8);
    AtomicFile::Write(filePath, text.str());
}
