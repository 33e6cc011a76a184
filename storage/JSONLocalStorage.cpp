/*
 * Keeps the settings as one map in memory, backed by a JSON file that is rewritten whole after
 * each change. The map and the file path are static, so all instances share them. Initialize fills
 * the map from the file, moving an unreadable file aside and starting empty. Until the map exists,
 * the typed getters give their defaults and the setters store nothing. Typed reads convert
 * whatever kind of value the file holds, and throw when it has no fitting number.
 */
#include "storage/JSONLocalStorage.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "platform/prefs/DamagedFile.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/FileText.h"
#include "platform/system/PlatformLog.h"
#include "storage/PathHolder.h"
#include "util/CastError.h"
#include "util/Json.h"
#include "util/NumberText.h"

std::filesystem::path JSONLocalStorage::FILE_PATH;
// Empty means not loaded, or text that was not a JSON map; a loaded store without entries holds an
// empty map instead.
std::optional<ValueMap> JSONLocalStorage::DATA;

namespace {
// Converts a stored value to an int, throwing rather than wrapping when it does not fit. The
// limits are doubles, which hold every 32-bit integer exactly.
std::int32_t toInt32(const Value& value) {
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    const auto outOfRange = [&] {
        return std::out_of_range("the stored value " + value.toText() + " is not a 32-bit integer");
    };
    switch (value.kind()) {
        case Value::Kind::Bool:
            return value.asBool() ? 1 : 0;
        case Value::Kind::Int32:
            return value.asInt32();
        case Value::Kind::Int64:
            if (value.asInt64() < lo || value.asInt64() > hi) throw outOfRange();
            return static_cast<std::int32_t>(value.asInt64());
        case Value::Kind::Float:
        case Value::Kind::Double: {
            // Halves go to the even neighbour, as the default rounding mode does.
            const double rounded = std::nearbyint(value.isFloat() ? value.asFloat() : value.asDouble());
            // Written as a negation so that a NaN, which fails both comparisons, is refused too.
            // 2147483647.4 rounds to the maximum and passes; 2147483647.5 rounds to 2147483648 and
            // throws.
            if (!(rounded >= lo && rounded <= hi)) throw outOfRange();
            return static_cast<std::int32_t>(rounded);
        }
        case Value::Kind::Text:
            return static_cast<std::int32_t>(
                NumberText::ParseWhole(value.asText(), INT32_MIN, INT32_MAX, "a 32-bit integer"));
        default:
            throw CastError(std::string("a stored ") + Value::kindName(value.kind()) + " is not a number");
    }
}

// Large integers lose precision here: 16777217 becomes 16777216, since a float has 24 significant
// bits.
float toFloat(const Value& value) {
    switch (value.kind()) {
        case Value::Kind::Bool:
            return value.asBool() ? 1.0f : 0.0f;
        case Value::Kind::Int32:
            return static_cast<float>(value.asInt32());
        case Value::Kind::Int64:
            return static_cast<float>(value.asInt64());
        case Value::Kind::Float:
            return value.asFloat();
        case Value::Kind::Double:
            return static_cast<float>(value.asDouble());
        case Value::Kind::Text:
            return NumberText::ParseFloat(value.asText());
        default:
            throw CastError(std::string("a stored ") + Value::kindName(value.kind()) + " is not a number");
    }
}
}  // namespace

// Reads the file at once, replacing the map that other instances share.
JSONLocalStorage::JSONLocalStorage() : JSONLocalStorage(DeferLoading{}) {
    Initialize();
}

JSONLocalStorage::JSONLocalStorage(DeferLoading) {
    // Set by the first instance alone; a path that is already there is kept.
    if (FILE_PATH.empty()) FILE_PATH = std::filesystem::path(PathHolder::SavePath()) / FILE_NAME;
}

void JSONLocalStorage::Initialize() {
    ReadDataFromFile();
    // Deserialize leaves no map for damaged text; without this the setters would go on ignoring
    // every write.
    if (!DATA) DATA = ValueMap();
}

// Loads the map and sees that a damaged file is set aside before a later save can overwrite it.
void JSONLocalStorage::ReadDataFromFile() {
    AtomicFile::RemoveStaleTemporaries(FILE_PATH);  // a save cut short by a crash
    std::optional<std::string> text;
    try {
        if (std::filesystem::exists(FILE_PATH)) text = FileText::Read(FILE_PATH);
    } catch (const std::exception& e) {
        PlatformLog::Error(std::string("[JSONLocalStorage] Error in ReadDataFromFile - ") + e.what());
        // The text stays unset after a failed read, so Deserialize below starts with an empty map.
        keepDamagedFile();
    }
    Deserialize(text);
    // Text was read but gave no map, so the file is damaged.
    if (text && !text->empty() && !DATA) keepDamagedFile();
}

// A failed move is only logged, so that loading carries on.
void JSONLocalStorage::keepDamagedFile() {
    try {
        const auto aside = DamagedFile::MoveAside(FILE_PATH);
        PlatformLog::Error("[JSONLocalStorage] Damaged file moved aside - " + aside.string());
    } catch (const std::exception& e) {
        PlatformLog::Error(std::string("[JSONLocalStorage] Error in ReadDataFromFile - ") + e.what());
    }
}

// No text or empty text counts as a new store. Valid JSON that is not an object, such as [1], is
// treated like a parse failure and leaves DATA unset.
void JSONLocalStorage::Deserialize(const std::optional<std::string>& text) {
    if (!text || text->empty()) {
        DATA = ValueMap();
        return;
    }
    const auto parsed = Json::TryParse(*text);
    if (parsed && parsed->isMap())
        DATA = parsed->asMap();
    else
        DATA.reset();
}

// Failures are logged and not passed on: the change stays in memory, and the next successful save
// writes it with the rest.
void JSONLocalStorage::WriteDataToFile() {
    try {
        if (const auto text = Serialize(DATA)) AtomicFile::Write(FILE_PATH, *text);
    } catch (const std::exception& e) {
        PlatformLog::Error(std::string("[JSONLocalStorage] Error in WriteDataToFile - ") + e.what());
    }
}

std::optional<std::string> JSONLocalStorage::Serialize(const std::optional<ValueMap>& data) const {
    if (!data) return std::nullopt;
    return Json::Write(*data);
}

std::optional<Value> JSONLocalStorage::Get(const std::string& key) const {
    if (!DATA) return std::nullopt;
    auto value = DATA->get(key);
    // A stored null reads as a missing key, so the getters fall back to their defaults.
    if (value && value->isNull()) return std::nullopt;
    return value;
}

std::int32_t JSONLocalStorage::GetInt(const std::string& key) const {
    const auto value = Get(key);
    return value ? toInt32(*value) : DEFAULT_INT;
}

float JSONLocalStorage::GetFloat(const std::string& key) const {
    const auto value = Get(key);
    return value ? toFloat(*value) : DEFAULT_FLOAT;
}

// Any stored kind is given as its text; a missing key gives no value rather than an empty text.
std::optional<std::string> JSONLocalStorage::GetString(const std::string& key) const {
    const auto value = Get(key);
    if (!value) return std::nullopt;
    return value->toText();
}

void JSONLocalStorage::Set(const std::string& key, const Value& value) {
    if (!DATA) return;
    // An entry the file cannot hold (a NaN, text that is not UTF-8) would make every later
    // save fail, so it is refused with the writer's JsonError before it is stored.
    Json::Write(ValueMap{{key, value}});
    DATA->set(key, value);
    Save();
}

void JSONLocalStorage::SetInt(const std::string& key, std::int32_t value) {
    Set(key, value);
}
void JSONLocalStorage::SetFloat(const std::string& key, float value) {
    Set(key, value);
}
void JSONLocalStorage::SetString(const std::string& key, const std::string& value) {
    Set(key, value);
}

bool JSONLocalStorage::HasKey(const std::string& key) const {
    return DATA && DATA->contains(key);
}

void JSONLocalStorage::Save() {
    WriteDataToFile();
}

void JSONLocalStorage::DeleteKey(const std::string& key) {
    // The file is rewritten only if the key was there.
    if (DATA && DATA->erase(key)) Save();
}

void JSONLocalStorage::DeleteAll() {
    if (!DATA) return;
    // The map is emptied, not reset, so later writes are still accepted.
    DATA->clear();
    Save();
}

ValueMap JSONLocalStorage::GetSerializedData() const {
    return DATA ? DATA->copy() : ValueMap();
}

ValueMap JSONLocalStorage::GetSerializedDataForHash() const {
    return GetSerializedData();
}
