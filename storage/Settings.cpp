/*
 * Gives typed access to the game's settings without caching them: a getter reads
 * LocalStorage::Instance() and a setter writes to it. The first get() runs retrieveSettings, which
 * removes values of a wrong type, fills in defaults and resets the current world and level, all
 * under one commit. Most accessors are generated from the DRONE_SETTINGS list, while those with
 * limits or without a start-up value are written by hand. Questions about saving go directly to
 * PreferenceStore::shared(), the store beneath LocalStorage::Instance().
 */
#include "storage/Settings.h"

#include <algorithm>
#include <type_traits>

#include "platform/prefs/PreferenceStore.h"
#include "platform/system/PlatformLog.h"
#include "storage/Constants.h"
#include "storage/LocalStorage.h"

Settings* Settings::sharedObject = nullptr;

namespace {
LocalStorage& store() {
    return LocalStorage::Instance();
}
}  // namespace

Settings& Settings::get() {
    if (!sharedObject) {
        sharedObject = new Settings();
        sharedObject->retrieveSettings();
    }
    return *sharedObject;
}

void Settings::retrieveSettings() {
    LocalStorage& stored = store();
    // The scope needs a name: an unnamed temporary would end on this line, and each set below
    // would be committed singly.
    const auto together = stored.CommitTogether();
    // This must come before the loads. A text stored under NUM_ROW would count as present but read
    // as 0, and that 0 would be kept instead of the default 5.
    resetValuesOfAnotherType();
    // A value is written only where the stored one differs from what start-up makes of it.
    const auto setInt = [&](const char* key, std::int32_t value) {
        // A missing key reads as 0, so comparing values alone would never create a setting whose
        // start value is 0.
        if (!stored.HasKey(key) || stored.GetInt(key) != value) stored.SetInt(key, value);
    };
    const auto loadBool = [&](const char* key, bool fallback) {
        // The value is brought to 1 or 0: a stored 7 reads as false and is rewritten as 0.
        setInt(key, (stored.HasKey(key) ? stored.GetBool(key) : fallback) ? 1 : 0);
    };
    const auto loadInt = [&](const char* key, std::int32_t fallback) {
        setInt(key, stored.HasKey(key) ? stored.GetInt(key) : fallback);
    };
    loadBool(Constants::IS_MUSIC, true);
    loadBool(Constants::IS_SOUND_FX, true);
    loadBool(Constants::IS_CHANGE_BG_SOUND, false);
    loadBool(Constants::IS_RATED_APP, false);
    loadInt(Constants::NUM_ROW, 5);
    loadInt(Constants::NUM_COL, 5);
    loadInt(Constants::GAME_TYPE, 1);
    loadInt(Constants::PREV_BINGO_COUNT, 1);
    loadInt(Constants::CURR_BINGO_COUNT, 1);
    // This value and the four after it are set whatever was stored, so each start begins at world
    // 1 and level 1.
    setInt(Constants::MAX_DIFFI_LEVEL, Constants::MaxDiffiLevelValue);
    setInt(Constants::CURRENT_WORLD_INDEDX_ID, 1);
    setInt(Constants::CURRENT_WORLD_ID, 1);
    setInt(Constants::CURRENT_GAME_DIFFICULTY, 1);
    setInt(Constants::CURRENT_LEVEL_ID, 1);
    // The 100 coins are given only when no balance is stored; a player who has spent everything
    // stays at 0.
    loadInt(Constants::COINS_COUNT, 100);
}

void Settings::resetValuesOfAnotherType() {
#define DRONE_SETTING_KEY(name, key, type) key,
    // The macro turns each list entry into its key and a comma, so the keys named by hand can
    // follow directly.
    static constexpr const char* kKeys[] = {DRONE_SETTINGS(DRONE_SETTING_KEY) Constants::MAX_DIFFI_LEVEL,
                                            Constants::CURRENT_WORLD_INDEDX_ID,
                                            Constants::CURRENT_GAME_DIFFICULTY,
                                            Constants::CURRENT_LEVEL_ID,
                                            Constants::MUSIC_VOLUME,
                                            Constants::SOUND_FX_VOLUME};
#undef DRONE_SETTING_KEY
    // Every setting is a whole number; the store behind LocalStorage::Instance() knows the
    // type each value was stored with.
    const PreferenceStore& prefs = PreferenceStore::shared();
    for (const char* key : kKeys) {
        const auto type = prefs.TypeOf(key);
        if (!type || *type == PreferenceStore::Type::Int) continue;
        PlatformLog::Error(std::string("the stored setting ") + key + " holds " +
                           (*type == PreferenceStore::Type::Float ? "a fraction" : "a text") +
                           " instead of a whole number; it starts from its default");
        // Deleting through LocalStorage also drops the key's index entry, so the next SetInt
        // indexes it as an integer and not under its old type.
        store().DeleteKey(key);
    }
}

std::optional<std::string> Settings::saveProblem() const {
    return PreferenceStore::shared().Problem();
}

bool Settings::savedProgressSetAside() const {
    return PreferenceStore::shared().damagedAtLoad();
}

void Settings::retrySaving() {
    if (saveProblem()) store().Save();
}

bool Settings::sync() {
    // The retry comes first, so a save that failed earlier is requested again before Flush gives
    // the result.
    retrySaving();
    return PreferenceStore::shared().Flush();
}

void Settings::initSettings() {
    // Calling this again later also puts the current world, difficulty and level back to 1.
    retrieveSettings();
}

namespace {
// Any type but bool passes through the 32-bit getter and setter, so a wider type in DRONE_SETTINGS
// would lose its upper bits.
template <class Type>
Type read(const char* key) {
    if constexpr (std::is_same_v<Type, bool>)
        return store().GetBool(key);
    else
        return store().GetInt(key);
}
template <class Type>
void write(const char* key, Type value) {
    if constexpr (std::is_same_v<Type, bool>)
        store().SetBool(key, value);
    else
        store().SetInt(key, value);
}
}  // namespace

// Each list entry becomes two overloads of one name: name() reads and name(value) writes. These
// setters write even when the value is unchanged.
#define DRONE_SETTING_DEFINE(name, key, type) \
    type Settings::name() const {             \
        return read<type>(key);               \
    }                                         \
    void Settings::name(type value) {         \
        write<type>(key, value);              \
    }
DRONE_SETTINGS(DRONE_SETTING_DEFINE)
#undef DRONE_SETTING_DEFINE

std::int32_t Settings::iMaxDiffiLevel() const {
    return store().GetInt(Constants::MAX_DIFFI_LEVEL);
}
std::int32_t Settings::iHintRuns() const {
    return store().GetInt(Constants::HINT_RUNS);
}
void Settings::iHintRuns(std::int32_t value) {
    // A missing count reads as 0, so setting 0 on a fresh install stores nothing.
    if (value != iHintRuns()) store().SetInt(Constants::HINT_RUNS, value);
}

namespace {
std::int32_t readVolume(const char* key) {
    // A missing key has to be told apart first, since GetInt would give 0, which is silence.
    if (!store().HasKey(key)) return Settings::kFullVolume;
    return std::clamp(store().GetInt(key), 0, Settings::kFullVolume);
}
void writeVolume(const char* key, std::int32_t percent) {
    const std::int32_t value = std::clamp(percent, 0, Settings::kFullVolume);
    // The comparison uses the clamped values: setting full volume while no key exists stores
    // nothing, and a request of -5 is stored as 0 unless the volume already reads as 0.
    if (value != readVolume(key)) store().SetInt(key, value);
}
}  // namespace

std::int32_t Settings::iMusicVolume() const {
    return readVolume(Constants::MUSIC_VOLUME);
}
void Settings::iMusicVolume(std::int32_t percent) {
    writeVolume(Constants::MUSIC_VOLUME, percent);
}
std::int32_t Settings::iSoundFXVolume() const {
    return readVolume(Constants::SOUND_FX_VOLUME);
}
void Settings::iSoundFXVolume(std::int32_t percent) {
    writeVolume(Constants::SOUND_FX_VOLUME, percent);
}
