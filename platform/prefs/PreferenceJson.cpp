/*
 * Converts between a map of typed preference values and a JSON text in which each key holds an
 * object with one member, named after the value's type. Reading refuses the whole text only when
 * it is no JSON object; otherwise each entry is judged alone, and a bad one becomes a line of
 * explanation beside the values that were kept. Writing tags each value in the same way, so its
 * text can be read back.
 */
#include "platform/prefs/PreferenceJson.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

using nlohmann::json;

namespace {
constexpr const char* kInt = "int";
constexpr const char* kFloat = "float";
constexpr const char* kString = "string";

// A non-finite number would be dumped as null, which floatFromJson refuses, hence the texts.
// Widening a float to double is exact.
json floatToJson(float f) {
    if (std::isnan(f)) return "NaN";
    if (std::isinf(f)) return f > 0 ? "Infinity" : "-Infinity";
    return static_cast<double>(f);
}

std::optional<float> floatFromJson(const json& j) {
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (s == "NaN") return std::numeric_limits<float>::quiet_NaN();
        if (s == "Infinity") return std::numeric_limits<float>::infinity();
        if (s == "-Infinity") return -std::numeric_limits<float>::infinity();
    } else if (j.is_number()) {
        const double d = j.get<double>();
        // The range test comes first because casting a double beyond float's range is undefined;
        // 1e39 is refused here.
        if (std::fabs(d) <= std::numeric_limits<float>::max()) return static_cast<float>(d);
    }
    return std::nullopt;
}

// The parser stores 5 as unsigned and -5 as signed, so each kind has its own range test.
// 2147483648 fails the first and is kept out of the second; 1.0 is not an integer and fails both.
std::optional<std::int32_t> intFromJson(const json& j) {
    constexpr auto lo = std::numeric_limits<std::int32_t>::min();
    constexpr auto hi = std::numeric_limits<std::int32_t>::max();
    if (j.is_number_unsigned() && j.get<std::uint64_t>() <= static_cast<std::uint64_t>(hi))
        return static_cast<std::int32_t>(j.get<std::uint64_t>());
    if (j.is_number_integer() && !j.is_number_unsigned() && j.get<std::int64_t>() >= lo &&
        j.get<std::int64_t>() <= hi)
        return static_cast<std::int32_t>(j.get<std::int64_t>());
    return std::nullopt;
}

// The entry's value, or why it has none.
std::variant<PreferenceValue, std::string> entryValue(const json& entry) {
    if (!entry.is_object() || entry.size() != 1) return std::string("has no single type");
    const auto only = entry.begin();
    const std::string& type = only.key();
    const json& value = only.value();
    if (type == kInt) {
        if (const auto i = intFromJson(value)) return PreferenceValue(*i);
        return std::string("is not a 32-bit integer");
    }
    if (type == kFloat) {
        if (const auto f = floatFromJson(value)) return PreferenceValue(*f);
        return std::string("is not a valid float");
    }
    // The wrapping in PreferenceValue matters: a bare std::string would be taken as the reason for
    // a refusal.
    if (type == kString && value.is_string()) return PreferenceValue(value.get<std::string>());
    return "has an invalid " + type + " value";
}
}  // namespace

PreferenceJson::Parsed PreferenceJson::Parse(const std::string& text) {
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::exception&) {
        throw Damaged("it is not valid JSON");
    }
    if (!doc.is_object()) throw Damaged("it is not a JSON object");
    Parsed parsed;
    for (const auto& [key, entry] : doc.items()) {
        auto value = entryValue(entry);
        if (auto* problem = std::get_if<std::string>(&value))
            parsed.dropped.push_back("the entry " +
                                     json(key).dump(-1, ' ', false, json::error_handler_t::replace) + " " +
                                     *problem);
        else
            parsed.values.emplace(key, std::get<PreferenceValue>(std::move(value)));
    }
    return parsed;
}

std::string PreferenceJson::Write(const PreferenceValues& values) {
    // Made an object explicitly, since an empty map would otherwise dump as null, which Parse
    // refuses.
    json doc = json::object();
    for (const auto& [key, value] : values) {
        if (const auto* i = std::get_if<std::int32_t>(&value))
            doc[key] = {{kInt, *i}};
        else if (const auto* f = std::get_if<float>(&value))
            doc[key] = {{kFloat, floatToJson(*f)}};
        else
            doc[key] = {{kString, std::get<std::string>(value)}};
    }
    return doc.dump();
}
