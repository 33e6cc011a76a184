#pragma once
#include <cstdint>
#include <optional>
#include <string>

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

    // Advertisement occasions in this launch; never stored.
    std::int32_t iShowStatrUpIntAdCount = 0;
    std::int32_t iShowGameOverIntAdCount = 0;

    bool isShowPrivacyPopup() const;
    void isShowPrivacyPopup(bool value);
    std::int32_t iNumRow() const;
    void iNumRow(std::int32_t value);
    std::int32_t iNumCol() const;
    void iNumCol(std::int32_t value);
    bool isFindBingo() const;
    void isFindBingo(bool value);
    std::int32_t iMaxDiffiLevel() const;
    std::int32_t iBestScore() const;
    void iBestScore(std::int32_t value);
    std::int32_t iCurrentScore() const;
    void iCurrentScore(std::int32_t value);
    std::int32_t iCoin() const;
    void iCoin(std::int32_t value);
    std::int32_t iGamePlayType() const;
    void iGamePlayType(std::int32_t value);
    bool isDisplayGamePlayType() const;
    void isDisplayGamePlayType(bool value);
    bool isMusicOn() const;
    void isMusicOn(bool value);
    bool isSoundFX() const;
    void isSoundFX(bool value);
    bool isRePlayActive() const;
    void isRePlayActive(bool value);
    std::int32_t iStartTimer() const;
    void iStartTimer(std::int32_t value);
    std::int32_t worldId() const;
    void worldId(std::int32_t value);
    bool isPlayNewBgSound() const;
    void isPlayNewBgSound(bool value);
    std::int32_t iBingoCount() const;
    void iBingoCount(std::int32_t value);
    std::int32_t iPrevBingoCount() const;
    void iPrevBingoCount(std::int32_t value);
    std::int32_t iCurrBingoCount() const;
    void iCurrBingoCount(std::int32_t value);
    bool isRatedApp() const;
    void isRatedApp(bool value);
    // The runs that began with the first-run hint (0 until the first); stored only once it
    // changes.
    std::int32_t iHintRuns() const;
    void iHintRuns(std::int32_t value);

private:
    Settings() = default;
    void resetValuesOfAnotherType();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    static Settings* sharedObject;
};
