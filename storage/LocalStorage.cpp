/*
 * Builds the richer operations of a store on the few that each store supplies: booleans and
 * counters become integers, lists become one text, and maps are imported through the typed
 * setters. A concrete store calls Commit after a set if it wants its saves grouped. Commit and
 * CommitScope share a nesting count and a pending flag, which decide whether Save runs now or when
 * the outermost scope ends. The two shared stores are also created here, on first request.
 */
#include "storage/LocalStorage.h"

#include <cstdint>
#include <stdexcept>

#include "storage/DefaultLocalStorage.h"
#include "storage/LocalStorageKeys.h"
#include "storage/ROTSecuredLocalStorage.h"
#include "util/NumberText.h"
#include "util/UtilCore.h"
#include "util/UtilSequence.h"

namespace {
// The number parse reads, or absent when its text is not of that form or beyond its range.
template <class Parse>
auto numberOrAbsent(Parse parse) -> std::optional<decltype(parse())> {
    // Only these two exceptions mean that the text is not such a number; any other one passes on
    // to the caller.
    try {
        return parse();
    } catch (const std::invalid_argument&) {
    } catch (const std::out_of_range&) {
    }
    return std::nullopt;
}
}  // namespace

std::unique_ptr<LocalStorage> LocalStorage::_Instance;
std::unique_ptr<LocalStorage> LocalStorage::_Secured;

LocalStorage& LocalStorage::Instance() {
    // If the constructor throws, the pointer stays empty and the next call tries again.
    if (!_Instance) _Instance = std::make_unique<DefaultLocalStorage>();
    return *_Instance;
}

LocalStorage& LocalStorage::Secured() {
    if (!_Secured) _Secured = std::make_unique<ROTSecuredLocalStorage>();
    return *_Secured;
}

std::vector<std::string> LocalStorage::SplitAtSeparator(const std::string& text) const {
    std::vector<std::string> pieces;
    std::string::size_type start = 0;
    // For "a,,b" the loop yields "a" and an empty piece, and the line after it adds "b". The last
    // piece is added even when empty, so "a," gives two pieces and an empty text gives one.
    for (auto end = text.find(SEPARATOR()); end != std::string::npos; end = text.find(SEPARATOR(), start)) {
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

std::string LocalStorage::JoinWithSeparator(const std::vector<std::string>& pieces) const {
    std::string joined;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) joined += SEPARATOR();
        joined += pieces[i];
    }
    return joined;
}

std::optional<std::vector<std::string>> LocalStorage::GetStringArray(const std::string& key) const {
    const auto text = GetString(key);
    // An empty list and a list with one empty element are both stored as the empty text, so both
    // read back as nothing.
    if (!text || text->empty()) return std::nullopt;
    return SplitAtSeparator(*text);
}

bool LocalStorage::GetBool(const std::string& key) const {
    return GetInt(key) == 1;
}

std::int32_t LocalStorage::GetIntOrDefault(const std::string& key) const {
    return HasKey(key) ? GetInt(key) : DEFAULT_INT;
}

float LocalStorage::GetFloatOrDefault(const std::string& key) const {
    return HasKey(key) ? GetFloat(key) : DEFAULT_FLOAT;
}

std::string LocalStorage::GetStringOrDefault(const std::string& key) const {
    // A store can have the key and still give no text, so the default is needed on both paths.
    return HasKey(key) ? GetString(key).value_or(DEFAULT_STRING) : DEFAULT_STRING;
}

bool LocalStorage::GetBoolOrDefault(const std::string& key) const {
    return HasKey(key) && GetBool(key);
}

void LocalStorage::SetStringArray(const std::string& key, const std::vector<std::string>& values) {
    // Nothing is escaped: an element "a,b" reads back as the two elements "a" and "b".
    SetString(key, JoinWithSeparator(values));
}

void LocalStorage::SetBool(const std::string& key, bool value) {
    SetInt(key, value ? 1 : 0);
}

void LocalStorage::Increment(const std::string& key) {
    // The sum is made unsigned because signed overflow is undefined in C++. 2147483647 becomes
    // -2147483648.
    SetInt(key, static_cast<std::int32_t>(static_cast<std::uint32_t>(GetIntOrDefault(key)) + 1u));
}

void LocalStorage::Decrement(const std::string& key) {
    SetInt(key, static_cast<std::int32_t>(static_cast<std::uint32_t>(GetIntOrDefault(key)) - 1u));
}

// The scope keeps a reference, so the store must outlive it.
LocalStorage::CommitScope::CommitScope(LocalStorage& store) : store_(store) {
    ++store_.heldCommits_;
}

LocalStorage::CommitScope::~CommitScope() {
    // With two nested scopes the inner one brings the count from 2 to 1 and returns; the outer one
    // reaches 0 and saves, but only if a Commit was held back meanwhile.
    if (--store_.heldCommits_ > 0 || !store_.commitHeld_) return;
    store_.commitHeld_ = false;
    store_.Save();
}

void LocalStorage::Commit() {
    if (heldCommits_ > 0)
        commitHeld_ = true;
    else
        Save();
}

void LocalStorage::SaveWithHash() {
    Save();
}

bool LocalStorage::DeserializeData(const ValueMap& data) {
    Util::Log("[LocalStorage] DeserializeData - ", data.size());
    for (const auto& [key, value] : data) {
        if (Util::Contains(LocalStorageKeys::MIGRATION_KEYS_TO_IGNORE, key)) continue;
        // Entries handled before this one stay stored; nothing is rolled back.
        if (value.isNull())
            throw std::invalid_argument("[LocalStorage] DeserializeData - no value for \"" + key + "\"");
        const std::string text = value.toText();
        // The text form decides the type, and whole numbers are tried first because "120" would
        // also read as a double. So "120" is stored as an integer, "1.5" and the too large
        // "3000000000" as floats, and "Ann" as text.
        if (const auto i = numberOrAbsent(
                [&] { return NumberText::ParseWhole(text, INT32_MIN, INT32_MAX, "a 32-bit integer"); }))
            SetInt(key, static_cast<std::int32_t>(*i));
        else if (const auto d = numberOrAbsent([&] { return NumberText::ParseDouble(text); }))
            SetFloat(key, static_cast<float>(*d));  // a double beyond a float's range is narrowed
        else
            SetString(key, text);
    }
    Util::Log("[LocalStorage] DeserializeData Complete");
    return true;
}

std::string LocalStorage::GetSerializedDataJSON(const ValueMap& data) const {
    std::string text = "{ ";
    bool first = true;
    for (const auto& [key, value] : data) {
        if (!first) text += ", ";
        first = false;
        const bool bare = value.isInt32() || value.isFloat();
        text += "\"" + key + "\":" + (bare ? value.toText() : '"' + value.toText() + '"');
    }
    // An empty map gives the two braces with two spaces between them.
    return text + " }";
}

std::string LocalStorage::GetSerializedDataJSON() const {
    return GetSerializedDataJSON(GetSerializedData());
}

std::string LocalStorage::GetSerializeDataForHashJSON() const {
    return GetSerializedDataJSON(GetSerializedDataForHash());
}
