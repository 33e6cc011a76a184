#include "storage/Settings.h"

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
    const auto together = stored.CommitTogether();
    resetValuesOfAnotherType();
    // A value is written only where the stored one differs from what start-up makes of it.
    const auto setInt = [&](const char* key, std::int32_t value) {
        if (!stored.HasKey(key) || stored.GetInt(key) != value) stored.SetInt(key, value);
    };
    const auto loadBool = [&](const char* key, bool fallback) {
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
    setInt(Constants::MAX_DIFFI_LEVEL, Constants::MaxDiffiLevelValue);
    setInt(Constants::CURRENT_WORLD_INDEDX_ID, 1);
    setInt(Constants::CURRENT_WORLD_ID, 1);
    setInt(Constants::CURRENT_GAME_DIFFICULTY, 1);
    setInt(Constants::CURRENT_LEVEL_ID, 1);
    loadInt(Constants::COINS_COUNT, 100);
}

void Settings::resetValuesOfAnotherType() {
    static constexpr const char* kKeys[] = {"isShowPrivacyPopup",
                                            Constants::NUM_ROW,
                                            Constants::NUM_COL,
                                            Constants::IS_FIND_BINGO,
                                            Constants::MAX_DIFFI_LEVEL,
                                            Constants::BEST_SCORE,
                                            Constants::CURRENT_SCORE,
                                            Constants::COINS_COUNT,
                                            Constants::GAME_TYPE,
                                            Constants::IS_DISPLAY_GAME_TYPE_SCREEN,
                                            Constants::IS_MUSIC,
                                            Constants::IS_SOUND_FX,
                                            Constants::IS_REPLAY_ACTIVE,
                                            Constants::START_TIMER,
                                            Constants::CURRENT_WORLD_ID,
                                            Constants::CURRENT_WORLD_INDEDX_ID,
                                            Constants::CURRENT_GAME_DIFFICULTY,
                                            Constants::CURRENT_LEVEL_ID,
                                            Constants::IS_CHANGE_BG_SOUND,
                                            Constants::BINGO_COUNT,
                                            Constants::PREV_BINGO_COUNT,
                                            Constants::CURR_BINGO_COUNT,
                                            Constants::IS_RATED_APP};
    // Every setting is a whole number; the store behind LocalStorage::Instance() knows the
    // type each value was stored with.
    const PreferenceStore& prefs = PreferenceStore::shared();
    for (const char* key : kKeys) {
        const auto type = prefs.TypeOf(key);
        if (!type || *type == PreferenceStore::Type::Int) continue;
        PlatformLog::Error(std::string("the stored setting ") + key + " holds " +
                           (*type == PreferenceStore::Type::Float ? "a fraction" : "a text") +
                           " instead of a whole number; it starts from its default");
        store().DeleteKey(key);
    }
}

std::optional<std::string> Settings::saveProblem() const {
    return PreferenceStore::shared().Problem();
}

void Settings::retrySaving() {
    if (saveProblem()) store().Save();
}

bool Settings::sync() {
    retrySaving();
    return PreferenceStore::shared().Flush();
}

void Settings::initSettings() {
    retrieveSettings();
}

bool Settings::isShowPrivacyPopup() const {
    return store().GetBool("isShowPrivacyPopup");
}
void Settings::isShowPrivacyPopup(bool value) {
    store().SetBool("isShowPrivacyPopup", value);
}
std::int32_t Settings::iNumRow() const {
    return store().GetInt(Constants::NUM_ROW);
}
void Settings::iNumRow(std::int32_t value) {
    store().SetInt(Constants::NUM_ROW, value);
}
std::int32_t Settings::iNumCol() const {
    return store().GetInt(Constants::NUM_COL);
}
void Settings::iNumCol(std::int32_t value) {
    store().SetInt(Constants::NUM_COL, value);
}
bool Settings::isFindBingo() const {
    return store().GetBool(Constants::IS_FIND_BINGO);
}
void Settings::isFindBingo(bool value) {
    store().SetBool(Constants::IS_FIND_BINGO, value);
}
std::int32_t Settings::iMaxDiffiLevel() const {
    return store().GetInt(Constants::MAX_DIFFI_LEVEL);
}
std::int32_t Settings::iBestScore() const {
    return store().GetInt(Constants::BEST_SCORE);
}
void Settings::iBestScore(std::int32_t value) {
    store().SetInt(Constants::BEST_SCORE, value);
}
std::int32_t Settings::iCurrentScore() const {
    return store().GetInt(Constants::CURRENT_SCORE);
}
void Settings::iCurrentScore(std::int32_t value) {
    store().SetInt(Constants::CURRENT_SCORE, value);
}
std::int32_t Settings::iCoin() const {
    return store().GetInt(Constants::COINS_COUNT);
}
void Settings::iCoin(std::int32_t value) {
    store().SetInt(Constants::COINS_COUNT, value);
}
std::int32_t Settings::iGamePlayType() const {
    return store().GetInt(Constants::GAME_TYPE);
}
void Settings::iGamePlayType(std::int32_t value) {
    store().SetInt(Constants::GAME_TYPE, value);
}
bool Settings::isDisplayGamePlayType() const {
    return store().GetBool(Constants::IS_DISPLAY_GAME_TYPE_SCREEN);
}
void Settings::isDisplayGamePlayType(bool value) {
    store().SetBool(Constants::IS_DISPLAY_GAME_TYPE_SCREEN, value);
}
bool Settings::isMusicOn() const {
    return store().GetBool(Constants::IS_MUSIC);
}
void Settings::isMusicOn(bool value) {
    store().SetBool(Constants::IS_MUSIC, value);
}
bool Settings::isSoundFX() const {
    return store().GetBool(Constants::IS_SOUND_FX);
}
void Settings::isSoundFX(bool value) {
    store().SetBool(Constants::IS_SOUND_FX, value);
}
bool Settings::isRePlayActive() const {
    return store().GetBool(Constants::IS_REPLAY_ACTIVE);
}
void Settings::isRePlayActive(bool value) {
    store().SetBool(Constants::IS_REPLAY_ACTIVE, value);
}
std::int32_t Settings::iStartTimer() const {
    return store().GetInt(Constants::START_TIMER);
}
void Settings::iStartTimer(std::int32_t value) {
    store().SetInt(Constants::START_TIMER, value);
}
std::int32_t Settings::worldId() const {
    return store().GetInt(Constants::CURRENT_WORLD_ID);
}
void Settings::worldId(std::int32_t value) {
    store().SetInt(Constants::CURRENT_WORLD_ID, value);
}
bool Settings::isPlayNewBgSound() const {
    return store().GetBool(Constants::IS_CHANGE_BG_SOUND);
}
void Settings::isPlayNewBgSound(bool value) {
    store().SetBool(Constants::IS_CHANGE_BG_SOUND, value);
}
std::int32_t Settings::iBingoCount() const {
    return store().GetInt(Constants::BINGO_COUNT);
}
void Settings::iBingoCount(std::int32_t value) {
    store().SetInt(Constants::BINGO_COUNT, value);
}
std::int32_t Settings::iPrevBingoCount() const {
    return store().GetInt(Constants::PREV_BINGO_COUNT);
}
void Settings::iPrevBingoCount(std::int32_t value) {
    store().SetInt(Constants::PREV_BINGO_COUNT, value);
}
std::int32_t Settings::iCurrBingoCount() const {
    return store().GetInt(Constants::CURR_BINGO_COUNT);
}
void Settings::iCurrBingoCount(std::int32_t value) {
    store().SetInt(Constants::CURR_BINGO_COUNT, value);
}
bool Settings::isRatedApp() const {
    return store().GetBool(Constants::IS_RATED_APP);
}
void Settings::isRatedApp(bool value) {
    store().SetBool(Constants::IS_RATED_APP, value);
}
std::int32_t Settings::iHintRuns() const {
    return store().GetInt(Constants::HINT_RUNS);
}
void Settings::iHintRuns(std::int32_t value) {
    if (value != iHintRuns()) store().SetInt(Constants::HINT_RUNS, value);
}
