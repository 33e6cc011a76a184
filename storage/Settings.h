#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "storage/Constants.h"
#include "storage/LocalStorage.h"

// The game's persistent settings. Nothing is cached: every property read is one lookup in
// LocalStorage::Instance() and every write is one store write, committed before it returns
// unless a commitTogether() scope holds the commit for its end. A failing commit never
// throws: the values live on in memory, saveProblem() says why, and the next commit writes
// them all again.
// Booleans are stored as 1 and 0 and read as true exactly when the stored integer is 1; a
// missing key reads as 0 or false. Each property is a getter and a setter of one name
// (isMusicOn() and isMusicOn(true)). Main thread only; store failures reach the caller.
class Settings {
public:
    // The single instance. The first call creates it and then runs retrieveSettings(); a
    // call made while that runs returns the same object.
    static Settings& get();

    // Start-up normalisation, one commit: loads the stored value or the default of nine keys,
    // sets five fixed keys and finally loads the coin balance, writing only the values that
    // differ from the stored ones. A setting stored as another type than a whole number is
    // removed first, with a log line, so it reads as its default.
    void retrieveSettings();
    void initSettings();

    // The sets made while the scope lives go into one commit at its end.
    [[nodiscard]] LocalStorage::CommitScope commitTogether() {
        return LocalStorage::Instance().CommitTogether();
    }
    // Why the game's progress cannot be saved; nothing while saving works.
    std::optional<std::string> saveProblem() const;
    // Commits again when the last commit failed.
    void retrySaving();
    // retrySaving(), then waits until every commit is on the disk; true when it is.
    bool sync();

    // Whether the stored progress was damaged at start and set aside, so that the game began
    // as at a first launch.
    bool savedProgressSetAside() const;

    // Advertisement occasions in this launch; never stored.
    std::int32_t iShowStatrUpIntAdCount = 0;
    std::int32_t iShowGameOverIntAdCount = 0;
    // The player has seen the notice that the stored progress was set aside (played on, or
    // tapped it away) in this launch; never stored.
    bool isSetAsideNoticeSeen = false;

    // The stored properties, one row each: the accessors' name, the key and the type
    // (booleans are stored as 1 and 0). Start-up's defaults are retrieveSettings' own.
#define DRONE_SETTINGS(X)                                                  \
    X(isShowPrivacyPopup, "isShowPrivacyPopup", bool)                      \
    X(iNumRow, Constants::NUM_ROW, std::int32_t)                           \
    X(iNumCol, Constants::NUM_COL, std::int32_t)                           \
    X(isFindBingo, Constants::IS_FIND_BINGO, bool)                         \
    X(iBestScore, Constants::BEST_SCORE, std::int32_t)                     \
    X(iCurrentScore, Constants::CURRENT_SCORE, std::int32_t)               \
    X(iCoin, Constants::COINS_COUNT, std::int32_t)                         \
    X(iGamePlayType, Constants::GAME_TYPE, std::int32_t)                   \
    X(isDisplayGamePlayType, Constants::IS_DISPLAY_GAME_TYPE_SCREEN, bool) \
    X(isMusicOn, Constants::IS_MUSIC, bool)                                \
    X(isSoundFX, Constants::IS_SOUND_FX, bool)                             \
    X(isRePlayActive, Constants::IS_REPLAY_ACTIVE, bool)                   \
    X(iStartTimer, Constants::START_TIMER, std::int32_t)                   \
    X(worldId, Constants::CURRENT_WORLD_ID, std::int32_t)                  \
    X(isPlayNewBgSound, Constants::IS_CHANGE_BG_SOUND, bool)               \
    X(iBingoCount, Constants::BINGO_COUNT, std::int32_t)                   \
    X(iPrevBingoCount, Constants::PREV_BINGO_COUNT, std::int32_t)          \
    X(iCurrBingoCount, Constants::CURR_BINGO_COUNT, std::int32_t)          \
    X(isRatedApp, Constants::IS_RATED_APP, bool)

#define DRONE_SETTING_ACCESSORS(name, key, type) \
    type name() const;                           \
    void name(type value);
    DRONE_SETTINGS(DRONE_SETTING_ACCESSORS)
#undef DRONE_SETTING_ACCESSORS

    // Fixed at start-up; read only.
    std::int32_t iMaxDiffiLevel() const;
    // The runs that began with the first-run hint (0 until the first); stored only once it
    // changes.
    std::int32_t iHintRuns() const;
    void iHintRuns(std::int32_t value);
    // The player's music and effects volumes in percent, the ceiling of the volumes the game
    // plays at: 100 until the player changes them, and stored only from then on. A stored
    // value beyond 0 to 100 reads as the nearest of the two; one of another type is removed
    // at start-up with a log line, as for every setting.
    static constexpr std::int32_t kFullVolume = 100;
    std::int32_t iMusicVolume() const;
    void iMusicVolume(std::int32_t percent);
    std::int32_t iSoundFXVolume() const;
    void iSoundFXVolume(std::int32_t percent);

private:
    Settings() = default;
    void resetValuesOfAnotherType();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    static Settings* sharedObject;
};
