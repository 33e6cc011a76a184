#include "platform/prefs/PreferenceStore.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/prefs/DamagedFile.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/DataPaths.h"
#include "platform/system/FileText.h"
#include "platform/system/PlatformLog.h"

// File format: one JSON object whose members are the keys; each value is an object with a
// single member naming the type: {"COINS":{"int":100},"name":{"string":"Ann"},"v":{"float":0.5}}.
// Floats that JSON numbers cannot hold are written as the texts "NaN", "Infinity", "-Infinity".

using nlohmann::json;

namespace {
constexpr const char* kInt = "int";
constexpr const char* kFloat = "float";
constexpr const char* kString = "string";

std::unique_ptr<PreferenceStore> g_shared;

struct Damaged : std::runtime_error {
    using std::runtime_error::runtime_error;
};

json floatToJson(float f) {
    if (std::isnan(f)) return "NaN";
    if (std::isinf(f)) return f > 0 ? "Infinity" : "-Infinity";
    return static_cast<double>(f);
}

float floatFromJson(const std::string& key, const json& j) {
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (s == "NaN") return std::numeric_limits<float>::quiet_NaN();
        if (s == "Infinity") return std::numeric_limits<float>::infinity();
        if (s == "-Infinity") return -std::numeric_limits<float>::infinity();
    } else if (j.is_number()) {
        const double d = j.get<double>();
        if (std::fabs(d) <= std::numeric_limits<float>::max()) return static_cast<float>(d);
    }
    throw Damaged("the float value of \"" + key + "\" is invalid");
}

std::int32_t intFromJson(const std::string& key, const json& j) {
    constexpr auto lo = std::numeric_limits<std::int32_t>::min();
    constexpr auto hi = std::numeric_limits<std::int32_t>::max();
    if (j.is_number_unsigned() && j.get<std::uint64_t>() <= static_cast<std::uint64_t>(hi))
        return static_cast<std::int32_t>(j.get<std::uint64_t>());
    if (j.is_number_integer() && !j.is_number_unsigned() && j.get<std::int64_t>() >= lo &&
        j.get<std::int64_t>() <= hi)
        return static_cast<std::int32_t>(j.get<std::int64_t>());
    throw Damaged("the integer value of \"" + key + "\" is not a 32-bit integer");
}

// The file is JSON, which holds UTF-8 text only; a text that could not be committed is
// refused when it is set, so that it never blocks every later Save.
const std::string& requireUtf8(const std::string& text) {
    try {
        (void)json(text).dump();
    } catch (const json::exception&) {
        throw std::invalid_argument("preference keys and texts must be valid UTF-8");
    }
    return text;
}
}  // namespace

PreferenceStore::PreferenceStore(std::filesystem::path file) : file_(std::move(file)) {
    load();
}

PreferenceStore& PreferenceStore::shared() {
    if (!g_shared) g_shared = std::make_unique<PreferenceStore>(DataPaths::dataDir() / "preferences.json");
    return *g_shared;
}

void PreferenceStore::resetShared() {
    g_shared.reset();
}

void PreferenceStore::load() {
    AtomicFile::RemoveStaleTemporaries(file_);  // a commit cut short by a crash
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec) && !ec) return;
    try {
        std::string text;
        try {
            text = FileText::Read(file_);
        } catch (const std::system_error& e) {
            throw Damaged(std::string("it cannot be read: ") + e.what());
        }
        const json doc = json::parse(text);
        if (!doc.is_object()) throw Damaged("it is not a JSON object");
        std::map<std::string, Value> loaded;
        for (const auto& [key, entry] : doc.items()) {
            if (!entry.is_object() || entry.size() != 1)
                throw Damaged("the entry \"" + key + "\" has no single type");
            const auto only = entry.begin();  // an iterator into the document, which outlives it
            const std::string& type = only.key();
            const json& value = only.value();
            if (type == kInt)
                loaded.emplace(key, intFromJson(key, value));
            else if (type == kFloat)
                loaded.emplace(key, floatFromJson(key, value));
            else if (type == kString && value.is_string())
                loaded.emplace(key, value.get<std::string>());
            else
                throw Damaged("the entry \"" + key + "\" has an invalid " + type + " value");
        }
        values_ = std::move(loaded);
    } catch (const Damaged& e) {
        moveAside(e.what());
    } catch (const json::exception& e) {
        moveAside(std::string("it is not valid JSON (") + e.what() + ")");
    }
}

void PreferenceStore::moveAside(const std::string& reason) {
    const std::string problem = "the preference file " + file_.string() + " is damaged (" + reason + ")";
    std::filesystem::path aside;
    try {
        aside = DamagedFile::MoveAside(file_);
    } catch (const std::exception& e) {
        throw std::runtime_error(problem + " and " + e.what());
    }
    PlatformLog::Error(problem + "; moved it to " + aside.string() + " and starting with empty preferences");
}

template <typename T>
T PreferenceStore::get(const std::string& key, const T& defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const T* value = std::get_if<T>(&it->second);
    return value ? *value : defaultValue;
}

bool PreferenceStore::HasKey(const std::string& key) const {
    return values_.contains(key);
}

std::vector<std::string> PreferenceStore::Keys() const {
    std::vector<std::string> keys;
    for (const auto& entry : values_) keys.push_back(entry.first);
    return keys;
}

std::int32_t PreferenceStore::GetInt(const std::string& key, std::int32_t defaultValue) const {
    return get(key, defaultValue);
}

float PreferenceStore::GetFloat(const std::string& key, float defaultValue) const {
    return get(key, defaultValue);
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& defaultValue) const {
    return get(key, defaultValue);
}

void PreferenceStore::SetInt(const std::string& key, std::int32_t value) {
    values_[requireUtf8(key)] = value;
}
void PreferenceStore::SetFloat(const std::string& key, float value) {
    values_[requireUtf8(key)] = value;
}

void PreferenceStore::SetString(const std::string& key, const std::string& value) {
    values_[requireUtf8(key)] = requireUtf8(value);
}
void PreferenceStore::DeleteKey(const std::string& key) {
    values_.erase(key);
}
void PreferenceStore::DeleteAll() {
    values_.clear();
}

void PreferenceStore::Save() {
    json doc = json::object();
    for (const auto& [key, value] : values_) {
        if (const auto* i = std::get_if<std::int32_t>(&value))
            doc[key] = {{kInt, *i}};
        else if (const auto* f = std::get_if<float>(&value))
            doc[key] = {{kFloat, floatToJson(*f)}};
        else
            doc[key] = {{kString, std::get<std::string>(value)}};
    }
    try {
        AtomicFile::Write(file_, doc.dump());
    } catch (const std::exception& e) {
        throw std::runtime_error("cannot save the preferences to " + file_.string() + ": " + e.what());
    }
}
