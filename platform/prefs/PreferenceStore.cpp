/*
 * Keeps the values in a map in memory and commits the whole map as one binary payload through
 * log_. On construction load() decodes the payload the log hands back or, when there is none to
 * use, takes the values over from the JSON file and commits them. Getters, setters and deletions
 * work on the map alone until Save() encodes it. encode() and decode() mirror each other, so a
 * change of the layout has to be made in both, and in the size sum of dropWhatCannotBeCommitted().
 */
#include "platform/prefs/PreferenceStore.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/prefs/DamagedFile.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/DataPaths.h"
#include "platform/system/FileText.h"
#include "platform/system/PlatformLog.h"

// A record's payload: the number of values (u32), then for each its type (u8: the index in
// PreferenceValue), the key (u32 length, bytes) and the value (an int32 or a float's bits
// as u32, or a text as u32 length and bytes). Little-endian.

namespace {
std::unique_ptr<PreferenceStore> g_shared;

// Lowest byte first whatever the machine's byte order: 258 becomes 02 01 00 00.
void putU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

// A cursor over a payload. It refers to the string without copying it, so the string must outlive
// the reader. Each read checks the remaining length first and throws std::runtime_error when it is
// too short, which load() turns into damaged logs.
class Reader {
public:
    explicit Reader(const std::string& bytes) : bytes_(bytes) {}
    std::uint32_t u32() {
        need(4);
        std::uint32_t v = 0;
        // The step through uint8_t keeps a byte of 0x80 or more from being sign-extended into the
        // higher bits where char is signed.
        for (int i = 0; i < 4; ++i)
            v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes_[at_ + i])) << (8 * i);
        at_ += 4;
        return v;
    }
    std::uint8_t u8() {
        need(1);
        return static_cast<std::uint8_t>(bytes_[at_++]);
    }
    std::string text() {
        const std::uint32_t length = u32();
        // Checked before substr, which would quietly return a shorter text instead of failing.
        need(length);
        std::string t = bytes_.substr(at_, length);
        at_ += length;
        return t;
    }
    bool done() const { return at_ == bytes_.size(); }

private:
    void need(std::size_t n) const {
        // at_ never passes the size, so the subtraction cannot wrap, while at_ + n could where
        // size_t has 32 bits.
        if (bytes_.size() - at_ < n) throw std::runtime_error("a record is cut short");
    }
    const std::string& bytes_;
    std::size_t at_ = 0;
};

PreferenceValues decode(const std::string& payload) {
    Reader in(payload);
    PreferenceValues values;
    // A count larger than the entries present ends in a throw from the reader. A count of 0 is a
    // valid, empty store.
    for (std::uint32_t n = in.u32(); n > 0; --n) {
        const std::uint8_t type = in.u8();
        std::string key = in.text();
        if (type == 0) {
            // The cast undoes the one in encode(): -1 is stored as FFFFFFFF and comes back as -1.
            // Of two entries with the same key, emplace keeps the first.
            values.emplace(std::move(key), static_cast<std::int32_t>(in.u32()));
        } else if (type == 1) {
            const std::uint32_t bits = in.u32();
            float f;
            // Copies the bits instead of converting the number, so the float comes back exactly as
            // it was saved.
            std::memcpy(&f, &bits, sizeof f);
            values.emplace(std::move(key), f);
        } else if (type == 2) {
            values.emplace(std::move(key), in.text());
        } else {
            throw std::runtime_error("a record holds an unknown type");
        }
    }
    if (!in.done()) throw std::runtime_error("a record has bytes after its values");
    return values;
}

// The JSON form holds UTF-8 text only; a text that could not be written there is refused
// when it is set.
const std::string& requireUtf8(const std::string& text) {
    // dump() throws on invalid UTF-8 in its default mode; its result is not needed.
    try {
        (void)nlohmann::json(text).dump();
    } catch (const nlohmann::json::exception&) {
        throw std::invalid_argument("preference keys and texts must be valid UTF-8");
    }
    return text;
}
}  // namespace

// log_ is built from the member directory_, not from the parameter, which has been moved from by
// then. This relies on directory_ being declared before log_.
PreferenceStore::PreferenceStore(std::filesystem::path directory, Syncing syncing)
    : directory_(std::move(directory)), log_(directory_, kLogStem, syncing) {
    load();
    // Values taken over from a former file after all: not a first launch.
    damagedAtLoad_ = damagedAtLoad_ && values_.empty();
}

// Values changed since the last Save() are not committed here.
PreferenceStore::~PreferenceStore() = default;

PreferenceStore& PreferenceStore::shared() {
    // If the constructor throws, g_shared stays empty and the next call tries again.
    if (!g_shared) g_shared = std::make_unique<PreferenceStore>(DataPaths::dataDir());
    return *g_shared;
}

void PreferenceStore::resetShared() {
    // References obtained from shared() before this dangle afterwards.
    g_shared.reset();
}

void PreferenceStore::load() {
    const auto json = directory_ / kJsonFile;
    AtomicFile::RemoveStaleTemporaries(json);  // left by a former version's commit cut short
    // The call of Problem() after it is made for its log lines alone.
    PreferenceLog::Loaded loaded = log_.Open();
    (void)Problem();
    bool fromLogs = false;
    if (!loaded.damaged.empty()) {
        moveLogsAside("they hold no whole record");
    } else if (loaded.payload) {
        try {
            // decode() fills a map of its own, so a throw halfway leaves values_ as it was.
            values_ = decode(*loaded.payload);
            fromLogs = true;
        } catch (const std::exception& e) {
            moveLogsAside(e.what());
        }
    }
    std::error_code ec;
    // symlink_status does not follow a link, so a link whose target is gone still counts as
    // present.
    if (!std::filesystem::exists(std::filesystem::symlink_status(json, ec))) return;
    // The flag decides, not whether values_ is empty: a record of zero values is a valid state,
    // and a leftover JSON file must not bring deleted values back.
    if (fromLogs) {
        // Taken over before, and the process ended before the file was removed.
        std::filesystem::remove(json, ec);
        return;
    }
    takeOverJson();
}

void PreferenceStore::moveLogsAside(const std::string& reason) {
    const std::string problem =
        "the preference logs in " + directory_.string() + " are damaged (" + reason + ")";
    std::vector<std::filesystem::path> aside;
    try {
        aside = log_.MoveAside();
    } catch (const std::exception& e) {
        // Leaves the constructor, also when called from the catch block in load(), so no store
        // comes into being over logs that could not be moved.
        throw std::runtime_error(problem + " and " + e.what());
    }
    std::string where;
    for (const auto& a : aside) where += (where.empty() ? "" : ", ") + a.string();
    PlatformLog::Error(problem + "; moved them to " + where + " and starting with empty preferences");
    values_.clear();
    damagedAtLoad_ = true;
}

void PreferenceStore::takeOverJson() {
    const auto json = directory_ / kJsonFile;
    // Unlike with the logs, a move that fails here is only logged and the start goes on.
    const auto setAside = [&](const std::string& problem, const char* outcome) {
        try {
            const auto aside = DamagedFile::MoveAside(json);
            PlatformLog::Error(problem + "; moved it to " + aside.string() + outcome);
        } catch (const std::exception& e) {
            PlatformLog::Error(problem + " and " + e.what() + outcome);
        }
    };
    PreferenceJson::Parsed parsed;
    try {
        parsed = PreferenceJson::Parse(FileText::Read(json, kMaxJsonBytes));
    } catch (const PreferenceJson::Damaged& e) {
        setAside("the preference file " + json.string() + " is damaged (" + e.what() + ")",
                 " and starting with empty preferences");
        damagedAtLoad_ = true;
        return;
    } catch (const std::exception& e) {
        setAside(std::string("the preference file cannot be read: ") + e.what(),
                 " and starting with empty preferences");
        damagedAtLoad_ = true;
        return;
    }
    // Has to run before the loop below, since it adds its own lines to parsed.dropped, and before
    // the values are moved out.
    dropWhatCannotBeCommitted(parsed);
    for (const auto& line : parsed.dropped)
        PlatformLog::Error("the preference file " + json.string() + ": " + line +
                           "; that key starts from its default");
    // If the commit or the sync below fails, the values still serve from memory and the JSON file
    // stays in place for a later start.
    values_ = std::move(parsed.values);
    // The file goes only once its values are on the disk in the logs.
    if (!Save() || !Flush()) return;
    std::error_code ec;
    if (parsed.dropped.empty())
        std::filesystem::remove(json, ec);
    else
        setAside("the preference file " + json.string() + " had entries that could not be taken over",
                 " with them; every other value is kept");
}

// A commit holds every value in one record of at most PreferenceLog::kMaxRecordBytes. What is
// taken over may fill half of it, so that the game's own values always fit beside it: the
// largest entries are left out until the rest does, or no commit might ever be stored again.
void PreferenceStore::dropWhatCannotBeCommitted(PreferenceJson::Parsed& parsed) {
    const auto encodedSize = [](const std::string& key, const PreferenceValue& value) {
        const auto* text = std::get_if<std::string>(&value);
        // Type, key length, key, then four bytes that are either the number or the text's length,
        // then the text. The key "volume" takes 1 + 4 + 6 + 4 = 15 bytes with an integer and 19
        // with the text "high".
        return 1 + 4 + key.size() + 4 + (text ? text->size() : 0);
    };
    // The count at the start of the payload.
    std::size_t total = 4;
    std::vector<std::pair<std::size_t, std::string>> bySize;
    for (const auto& [key, value] : parsed.values) {
        total += encodedSize(key, value);
        bySize.emplace_back(encodedSize(key, value), key);
    }
    // Largest first; entries of equal size go by key in descending order, so the choice is the
    // same on every run.
    std::sort(bySize.begin(), bySize.end(), std::greater<>());
    constexpr std::size_t kShownKey = 40;
    for (const auto& [size, key] : bySize) {
        // Tested before each removal, so values that fit lose nothing. If the half were 100 bytes,
        // entries of 70, 50 and 20 would total 144; dropping the 70 leaves 74 and the loop ends.
        if (total <= PreferenceLog::kMaxRecordBytes / 2) break;
        const std::string shown = key.size() > kShownKey ? key.substr(0, kShownKey) + "..." : key;
        // The cut at 40 bytes can split a UTF-8 character; the replace handler then writes a
        // substitute where the default would throw.
        parsed.dropped.push_back(
            "the entry " +
            nlohmann::json(shown).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + " (" +
            std::to_string(size) + " bytes) is too large for the store");
        parsed.values.erase(key);
        total -= size;
    }
}

template <typename T>
T PreferenceStore::get(const std::string& key, const T& defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    // T follows from the default the caller passes, and the match is exact: with an integer 3
    // stored, GetFloat(key, 1.5f) returns 1.5.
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

std::optional<PreferenceStore::Type> PreferenceStore::TypeOf(const std::string& key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    // Works because Type lists its members in the order of the variant's alternatives, the same
    // numbers that encode() writes.
    return static_cast<Type>(it->second.index());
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
    // Replaces a value of any type, so a key that held a text holds an integer afterwards.
    values_[requireUtf8(key)] = value;
}

void PreferenceStore::SetFloat(const std::string& key, float value) {
    values_[requireUtf8(key)] = value;
}

void PreferenceStore::SetString(const std::string& key, const std::string& value) {
    // The right side of an assignment is evaluated first, so an invalid text throws before
    // operator[] can create an empty entry for the key.
    values_[requireUtf8(key)] = requireUtf8(value);
}

void PreferenceStore::DeleteKey(const std::string& key) {
    values_.erase(key);
}

void PreferenceStore::DeleteAll() {
    values_.clear();
}

// A store holding just "hp" = 5 gives 4 + 1 + 4 + 2 + 4 = 15 bytes.
std::string PreferenceStore::encode() const {
    std::string out;
    putU32(out, static_cast<std::uint32_t>(values_.size()));
    for (const auto& [key, value] : values_) {
        out.push_back(static_cast<char>(value.index()));
        putU32(out, static_cast<std::uint32_t>(key.size()));
        out += key;
        if (const auto* i = std::get_if<std::int32_t>(&value)) {
            putU32(out, static_cast<std::uint32_t>(*i));
        } else if (const auto* f = std::get_if<float>(&value)) {
            std::uint32_t bits;
            std::memcpy(&bits, f, sizeof bits);
            putU32(out, bits);
        } else {
            const auto& text = std::get<std::string>(value);
            putU32(out, static_cast<std::uint32_t>(text.size()));
            out += text;
        }
    }
    return out;
}

bool PreferenceStore::Save() {
    // The whole map is encoded each time, even after a single change, so one record is enough to
    // restore the store.
    const bool saved = log_.Append(encode());
    (void)Problem();
    return saved;
}

bool PreferenceStore::Flush() {
    const bool synced = log_.Flush();
    (void)Problem();
    return synced;
}

// Logs changes of state only, by comparing with what was last reported; those fields are mutable
// so that this can be const. A failure that repeats with the same text is logged once, a different
// text again, and its end as an info line. A notice is logged but not returned, because saving
// still works.
std::optional<std::string> PreferenceStore::Problem() const {
    auto notice = log_.Notice();
    if (notice != reportedNotice_) {
        if (notice) PlatformLog::Warning("the preferences in " + directory_.string() + ": " + *notice);
        reportedNotice_ = notice;
    }
    auto problem = log_.Problem();
    if (problem != reported_) {
        if (problem)
            PlatformLog::Error("cannot save the preferences in " + directory_.string() + ": " + *problem +
                               "; the game plays on with them in memory");
        else
            PlatformLog::Info("the preferences are saved again in " + directory_.string());
        reported_ = problem;
    }
    return problem;
}

std::string PreferenceStore::ToJson() const {
    return PreferenceJson::Write(values_);
}
