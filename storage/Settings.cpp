#include "storage/Settings.h"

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
    // Each value goes back through its setter, so the key is written even when it was there.
    const auto loadBool = [this](const char* key, bool fallback, void (Settings::*set)(bool)) {
        (this->*set)(store().HasKey(key) ? store().GetBool(key) : fallback);
    };
    const auto loadInt = [this](const char* key, std::int32_t fallback, void (Settings::*set)(std::int32_t)) {
        (this->*set)(store().HasKey(key) ? store().GetInt(key) : fallback);
    };
    loadBool(Constants::IS_MUSIC, true, &Settings::isMusicOn);
    loadBool(Constants::IS_SOUND_FX, true, &Settings::isSoundFX);
    loadBool(Constants::IS_CHANGE_BG_SOUND, false, &Settings::isPlayNewBgSound);
    loadBool(Constants::IS_RATED_APP, false, &Settings::isRatedApp);
    loadInt(Constants::NUM_ROW, 5, &Settings::iNumRow);
    loadInt(Constants::NUM_COL, 5, &Settings::iNumCol);
    loadInt(Constants::GAME_TYPE, 1, &Settings::iGamePlayType);
    loadInt(Constants::PREV_BINGO_COUNT, 1, &Settings::iPrevBingoCount);
    loadInt(Constants::CURR_BINGO_COUNT, 1, &Settings::iCurrBingoCount);
    store().SetInt(Constants::MAX_DIFFI_LEVEL, Constants::MaxDiffiLevelValue);
    store().SetInt(Constants::CURRENT_WORLD_INDEDX_ID, 1);
    store().SetInt(Constants::CURRENT_WORLD_ID, 1);
    store().SetInt(Constants::CURRENT_GAME_DIFFICULTY, 1);
    store().SetInt(Constants::CURRENT_LEVEL_ID, 1);
    loadInt(Constants::COINS_COUNT, 100, &Settings::iCoin);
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
