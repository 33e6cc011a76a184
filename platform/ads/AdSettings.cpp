/*
 * Reads, checks and writes the settings of the simulated ads and holds the set in force for the
 * process. One table maps each JSON key to a setter and a getter, so reading and writing cover the
 * same keys. Text goes from FromFile to FromJson, which parses it, sets the fields one by one over
 * a base and validates the result. Inner steps throw std::invalid_argument saying what is wrong;
 * FromJson turns that into a std::runtime_error that also names the source.
 */
#include "platform/ads/AdSettings.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <system_error>

#include "platform/system/FileText.h"
#include "platform/system/QuotedText.h"

namespace {
AdSettings g_active;

// One key of the file: how it is read into the settings and written out of them.
struct Field {
    // Throws std::invalid_argument when the JSON value has the wrong type, leaving the settings as
    // they were.
    std::function<void(AdSettings&, const nlohmann::json&)> set;
    std::function<nlohmann::json(const AdSettings&)> get;
};

template <class T>
Field field(T AdSettings::*member) {
    // The expected JSON type follows from the member's type. bool has to be tested first, because
    // std::is_integral_v holds for it too.
    auto set = [member](AdSettings& s, const nlohmann::json& v) {
        if constexpr (std::is_same_v<T, bool>) {
            if (!v.is_boolean()) throw std::invalid_argument("expected true or false");
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (!v.is_string()) throw std::invalid_argument("expected a text");
        } else if constexpr (std::is_integral_v<T>) {
            // -1 and 1.0 are refused, as neither is stored as an unsigned number. The limit is
            // checked on 64 bits, since 4294967296 would turn into 0 when read as a 32-bit seed.
            if (!v.is_number_unsigned() || v.get<std::uint64_t>() > UINT32_MAX)
                throw std::invalid_argument("expected a whole number from 0 to 4294967295");
        } else {
            // Whole numbers pass here as well: 3 is read as 3.0.
            if (!v.is_number()) throw std::invalid_argument("expected a number");
        }
        s.*member = v.get<T>();
    };
    return {set, [member](const AdSettings& s) { return nlohmann::json(s.*member); }};
}

const std::map<std::string, Field, std::less<>>& fields() {
    // Built on the first call and shared from then on. A new setting needs a row here to be
    // readable from a file and to appear in ToJson.
    static const std::map<std::string, Field, std::less<>> table = {
        {"seed", field(&AdSettings::seed)},
        {"init_delay", field(&AdSettings::initDelay)},
        {"load_delay", field(&AdSettings::loadDelay)},
        {"banner_fill", field(&AdSettings::bannerFill)},
        {"interstitial_fill", field(&AdSettings::interstitialFill)},
        {"rewarded_fill", field(&AdSettings::rewardedFill)},
        {"reward_type", field(&AdSettings::rewardType)},
        {"reward_amount", field(&AdSettings::rewardAmount)},
        {"reward_countdown", field(&AdSettings::rewardCountdown)},
        {"interstitial_duration", field(&AdSettings::interstitialDuration)},
        {"auto_close", field(&AdSettings::autoClose)},
        {"app_id", field(&AdSettings::appId)},
        {"banner_ad_unit_id", field(&AdSettings::bannerAdUnitId)},
        {"interstitial_ad_unit_id", field(&AdSettings::interstitialAdUnitId)},
        {"rewarded_ad_unit_id", field(&AdSettings::rewardedAdUnitId)},
    };
    return table;
}

// Where the reader stopped, as "line L, column C" (both from 1), and what it found there.
std::string describeSyntaxError(std::string_view text, std::size_t byte) {
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return "the document is empty";
    // `byte` counts the characters read, the offending one included; past the end, the
    // text ended too early.
    const std::size_t at = std::min(byte, text.size() + 1) - 1;
    const std::size_t lineStart = at == 0 ? 0 : text.rfind('\n', at - 1) + 1;
    const auto line =
        std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(lineStart), '\n') + 1;
    auto where = [&](std::size_t pos) {
        return "line " + std::to_string(line) + ", column " + std::to_string(pos - lineStart + 1) + ": ";
    };
    if (at >= text.size()) return where(at) + "the document ends before the JSON is complete";
    // A misspelt word ("tru") is found next to or after it: show the whole word.
    const auto isLetter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
    // The range grows to both sides over letters. For "tru}" the reader stops at the brace, and
    // walking back from there makes the quoted part "tru".
    std::size_t start = at, end = at;
    while (start > lineStart && isLetter(text[start - 1])) --start;
    while (end < text.size() && isLetter(text[end])) ++end;
    // No letter touches the place, so a visible character such as a stray comma is quoted by
    // itself.
    if (start == end && std::isgraph(static_cast<unsigned char>(text[at]))) ++end;
    if (start == end) return where(at) + "malformed JSON at an unexpected space or line break";
    return where(start) + "malformed JSON at " + QuotedText::Quote(text.substr(start, end - start));
}

// The document, or std::invalid_argument saying in our words what is wrong and where.
nlohmann::json parseDocument(std::string_view text) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        throw std::invalid_argument(describeSyntaxError(text, e.byte));
    } catch (const nlohmann::json::out_of_range&) {
        // Well-formed JSON can still hold a number beyond the range of a double, such as 1e999,
        // which the library reports by this separate exception.
        throw std::invalid_argument("a number is too large to read");
    }
}

void requireTime(double value, const char* name) {
    // isfinite also refuses NaN, which would slip through the comparison with 0.
    if (!std::isfinite(value) || value < 0)
        throw std::invalid_argument(std::string(name) + " must be 0 seconds or more");
}
void requireChance(double value, const char* name) {
    // Written as a negation so that NaN is refused: both comparisons are false for it.
    if (!(value >= 0 && value <= 1)) throw std::invalid_argument(std::string(name) + " must be from 0 to 1");
}
}  // namespace

double AdSettings::fillFor(AdFormat format) const {
    switch (format) {
        case AdFormat::Banner:
            return bannerFill;
        case AdFormat::Interstitial:
            return interstitialFill;
        case AdFormat::Rewarded:
            return rewardedFill;
    }
    // Reached only by a value outside the enumerators, for instance one made by a cast.
    throw std::invalid_argument("unknown ad format");
}

// Stops at the first bad value. The messages use the key names of the settings file, so they fit
// its text.
void AdSettings::validate() const {
    requireTime(initDelay, "init_delay");
    requireTime(loadDelay, "load_delay");
    requireTime(rewardCountdown, "reward_countdown");
    requireTime(interstitialDuration, "interstitial_duration");
    requireChance(bannerFill, "banner_fill");
    requireChance(interstitialFill, "interstitial_fill");
    requireChance(rewardedFill, "rewarded_fill");
    if (!std::isfinite(rewardAmount) || rewardAmount < 0)
        throw std::invalid_argument("reward_amount must be 0 or more");
}

std::string AdSettings::ToJson() const {
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, field] : fields()) doc[key] = field.get(*this);
    return doc.dump();
}

AdSettings AdSettings::FromJson(std::string_view text, const std::string& origin, AdSettings base) {
    // Works on a local copy, so a failure hands no half-read settings to the caller. Keys missing
    // from the document keep the values of the base.
    AdSettings settings = std::move(base);
    try {
        const nlohmann::json doc = parseDocument(text);
        if (!doc.is_object()) throw std::invalid_argument("expected an object of settings");
        for (const auto& [key, value] : doc.items()) {
            auto field = fields().find(key);
            // An unknown key is an error rather than skipped, so a misspelt setting does not
            // silently leave the base value in force.
            if (field == fields().end())
                throw std::invalid_argument("unknown setting " + QuotedText::Quote(key));
            // The setter does not know its key, so the key is put in front here. {"seed": -1} ends
            // as: bad ad settings in FILE: "seed": expected a whole number from 0 to 4294967295.
            try {
                field->second.set(settings, value);
            } catch (const std::invalid_argument& e) {
                throw std::invalid_argument("\"" + key + "\": " + e.what());
            }
        }
        // Runs after all keys are set, so it checks the ranges of the values taken from the base
        // too.
        settings.validate();
    } catch (const std::invalid_argument& e) {
        throw std::runtime_error("bad ad settings in " + origin + ": " + e.what());
    }
    return settings;
}

AdSettings AdSettings::FromFile(const std::filesystem::path& file, AdSettings base) {
    // A few settings: more is no settings file.
    constexpr std::size_t kMaxFileSize = 64 * 1024;
    std::string text;
    // Covers just the reading: errors in the content come from FromJson below, which names the
    // file itself.
    try {
        text = FileText::Read(file, kMaxFileSize);
    } catch (const std::system_error& e) {
        throw std::runtime_error("cannot read the ad settings file " + file.string() + ": " +
                                 e.code().message());
    }
    return FromJson(text, file.string(), std::move(base));
}

// Returns a reference to the one shared object, so a later setActive changes what a caller sees
// through a reference it kept.
const AdSettings& AdSettings::active() {
    return g_active;
}

void AdSettings::setActive(AdSettings settings) {
    // Validated before the assignment, so a refused set leaves the active one unchanged.
    settings.validate();
    g_active = std::move(settings);
}
