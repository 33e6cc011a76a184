/*
 * Shows the run history as two boards, all-time and daily, and a page of statistics. Taps change
 * the tab, the date or the page, and then the view is read from the history again. showBoard keeps
 * the listed records in board_, from which a Watch tap later picks its record by row and page.
 * Open must come first, since it sets today's date, on which the date arrows depend.
 */
#include "screens/RecordsScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <functional>

#include "audio/SoundManager.h"
#include "game/DailyCourse.h"
#include "history/RunHistory.h"
#include "history/RunStats.h"
#include "platform/core/GameObject.h"
#include "platform/system/PlatformLog.h"
#include "platform/ui/UIClickListener.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISprite.h"
#include "screens/RecordsActions.h"
#include "screens/ScreenActions.h"
#include "ui/BarPlot.h"

namespace {
constexpr Color kInk{0.13f, 0.17f, 0.32f, 1};
constexpr Color kOtherTabFace{0.7f, 0.74f, 0.84f, 1};
constexpr Color kGreyedFace{0.45f, 0.47f, 0.55f, 1};
constexpr Color kGreyedText{0.27f, 0.29f, 0.37f, 1};

// Reads the run history; a history that cannot be opened (no data folder) reads as empty.
template <class T>
T fromHistory(const std::function<T(const RunHistory&)>& read) {
    // A failure inside the read is caught here as well as one in opening. The caller gets an empty
    // list or default statistics and draws its empty state, so the screen still opens.
    try {
        return read(RunHistory::shared());
    } catch (const std::exception& e) {
        PlatformLog::Warning(std::string("records: the run history cannot be read: ") + e.what());
        return T{};
    }
}

// The chosen tab bright with the marker under it, the others dimmed.
void showChosen(GameObject& tab, GameObject& marker, bool chosen) {
    if (auto* face = tab.GetComponent<UISprite>()) face->color = chosen ? Color{} : kOtherTabFace;
    // The marker moves only for the chosen tab; otherwise the last of showTab's three calls would
    // always leave it under Stats. Only its x changes, so it keeps its height and depth.
    if (!chosen) return;
    const Vector3 at = marker.transform().localPosition();
    marker.transform().setLocalPosition({tab.transform().localPosition().x, at.y, at.z});
}

void enable(GameObject& button, bool enabled) {
    // The click, the face and the text change together, so a button that looks grey also takes no
    // taps.
    UIClickListener::Get(button).setEnabled(enabled);
    if (auto* face = button.GetComponent<UISprite>()) face->color = enabled ? Color{} : kGreyedFace;
    if (auto* text = button.GetComponentInChildren<UILabel>()) text->color = enabled ? kInk : kGreyedText;
}

std::string median(double value) {
    char text[32];
    // A whole median is written without decimals and any other with one: 12 gives "12" and 12.5
    // gives "12.5".
    std::snprintf(text, sizeof text, value == std::floor(value) ? "%.0f" : "%.1f", value);
    return text;
}
}  // namespace

void RecordsScreen::Start() {
    ScreenActions::AddTapHandler(m_AllTimeTab, *this, &RecordsScreen::AllTimeTabOnTap);
    ScreenActions::AddTapHandler(m_DailyTab, *this, &RecordsScreen::DailyTabOnTap);
    ScreenActions::AddTapHandler(m_StatsTab, *this, &RecordsScreen::StatsTabOnTap);
    ScreenActions::AddTapHandler(m_EarlierButton, *this, &RecordsScreen::EarlierButtonOnTap);
    ScreenActions::AddTapHandler(m_LaterButton, *this, &RecordsScreen::LaterButtonOnTap);
    ScreenActions::AddTapHandler(m_PageButton, *this, &RecordsScreen::PageButtonOnTap);
    ScreenActions::AddTapHandler(m_BackButton, *this, &RecordsScreen::BackButtonOnTap);
    // All rows share one handler, which finds the row by comparing the tapped object.
    for (Row& row : m_Rows) ScreenActions::AddTapHandler(row.watch, *this, &RecordsScreen::WatchButtonOnTap);
}

void RecordsScreen::Open() {
    // Fixed once per opening, so "today" stays the same for the labels and arrows even if midnight
    // passes while the screen is up.
    today_ = CourseDate::Today().text();
    date_ = today_;
    ScreenActions::Show(m_RecordsScreen);
    showTab(Tab::AllTime);
}

bool RecordsScreen::shows() const {
    return ScreenActions::IsShown(m_RecordsScreen);
}

// Returns whether the key was used, so the menu goes on to its own screens only when this one is
// closed. From Stats it goes back to the board seen before, and a second press closes the screen.
bool RecordsScreen::Back() {
    if (!shows()) return false;
    if (tab_ == Tab::Stats)
        showTab(boardBeforeStats_);
    else
        ScreenActions::Hide(m_RecordsScreen);
    return true;
}

void RecordsScreen::tapSound() {
    if (_SoundManager) _SoundManager->PlayAudio(SoundManager::BOTTON_TAP_SOUND);
}

void RecordsScreen::AllTimeTabOnTap(GameObject*) {
    tapSound();
    showTab(Tab::AllTime);
}

void RecordsScreen::DailyTabOnTap(GameObject*) {
    tapSound();
    showTab(Tab::Daily);
}

void RecordsScreen::StatsTabOnTap(GameObject*) {
    tapSound();
    showTab(Tab::Stats);
}

void RecordsScreen::EarlierButtonOnTap(GameObject*) {
    tapSound();
    // The dates run from today backwards, so a step of +1 goes to an earlier day.
    stepDate(+1);
}

void RecordsScreen::LaterButtonOnTap(GameObject*) {
    tapSound();
    stepDate(-1);
}

void RecordsScreen::PageButtonOnTap(GameObject*) {
    tapSound();
    page_ = page_ == 0 ? 1 : 0;
    showBoard();
}

void RecordsScreen::BackButtonOnTap(GameObject*) {
    tapSound();
    // Closes the screen from any tab, whereas Back leaves Stats first.
    ScreenActions::Hide(m_RecordsScreen);
}

void RecordsScreen::WatchButtonOnTap(GameObject* go) {
    tapSound();
    for (std::size_t i = 0; i < m_Rows.size(); ++i) {
        // Must match the index in showBoard, or Watch would play another row's run. On the second
        // page with five rows, the second row is 5 + 1 = 6, which is rank 7.
        const std::size_t index = page_ * kRowsPerPage + i;
        if (m_Rows[i].watch.get() == go && index < board_.size()) RecordsActions::WatchRecord(board_[index]);
    }
}

void RecordsScreen::showTab(Tab tab) {
    // Noted only on entering Stats from a board, and before tab_ changes. A second tap on Stats
    // would otherwise store Stats itself, and Back could no longer leave it.
    if (tab == Tab::Stats && tab_ != Tab::Stats) boardBeforeStats_ = tab_;
    if (tab != tab_) page_ = 0;
    tab_ = tab;
    showChosen(*m_AllTimeTab, *m_TabMarker, tab == Tab::AllTime);
    showChosen(*m_DailyTab, *m_TabMarker, tab == Tab::Daily);
    showChosen(*m_StatsTab, *m_TabMarker, tab == Tab::Stats);
    m_Board->SetActive(tab != Tab::Stats);
    m_Stats->SetActive(tab == Tab::Stats);
    if (tab == Tab::Stats)
        showStats();
    else
        showBoard();
}

// The dates the arrows go through: today, then the earlier dates with daily runs.
void RecordsScreen::stepDate(int step) {
    std::vector<std::string> dates =
        fromHistory<std::vector<std::string>>([](const RunHistory& history) { return history.DailyDates(); });
    // Drops today as well as later dates, so that today can be put in front exactly once, even
    // with no daily run yet. Dates are compared as text, which relies on their text sorting in
    // date order.
    std::erase_if(dates, [&](const std::string& d) { return d >= today_; });
    dates.insert(dates.begin(), today_);
    const auto at = std::find(dates.begin(), dates.end(), date_) - dates.begin();
    // Held within the list, which is never empty because today is in it. With today the 5th and
    // runs on the 3rd and 1st, a step of +1 from the 3rd gives the 1st, and another stays there. A
    // date no longer listed counts as past the end and leads to the oldest one.
    const auto next = std::clamp<std::ptrdiff_t>(at + step, 0, static_cast<std::ptrdiff_t>(dates.size()) - 1);
    date_ = dates[static_cast<std::size_t>(next)];
    page_ = 0;
    showBoard();
}

void RecordsScreen::showBoard() {
    const bool daily = tab_ == Tab::Daily;
    board_ = fromHistory<std::vector<RunRecord>>([&](const RunHistory& history) {
        return daily ? history.DailyBoard(date_) : history.AllTimeBoard();
    });
    m_DateRow->SetActive(daily);
    m_lbl_BoardHeading->gameObject().SetActive(!daily);
    if (daily) {
        m_lbl_Date->text = date_ == today_ ? date_ + " (today)" : date_;
        const std::vector<std::string> dates = fromHistory<std::vector<std::string>>(
            [](const RunHistory& history) { return history.DailyDates(); });
        // Any run before the shown date enables the arrow, so gaps between days do not matter.
        const bool earlier =
            std::any_of(dates.begin(), dates.end(), [&](const std::string& d) { return d < date_; });
        enable(*m_EarlierButton, earlier);
        enable(*m_LaterButton, date_ < today_);
    }
    const bool secondPage = board_.size() > kRowsPerPage;
    // The board is read anew each time and may have become shorter; staying on page two would then
    // leave every row hidden.
    if (!secondPage) page_ = 0;
    for (std::size_t i = 0; i < m_Rows.size(); ++i) {
        const std::size_t index = page_ * kRowsPerPage + i;
        // Rows beyond the end of the board get a null record and are hidden. The rank is the index
        // plus one, so it carries on across pages.
        showRow(m_Rows[i], index < board_.size() ? &board_[index] : nullptr, index + 1);
    }
    m_lbl_Empty->gameObject().SetActive(board_.empty());
    m_lbl_Empty->text = daily ? "No daily run on this date" : "No runs yet";
    m_PageButton->SetActive(secondPage);
    // Names the page that the button leads to, not the one on show.
    m_lbl_Page->text = page_ == 0 ? "Ranks 6-10" : "Ranks 1-5";
}

void RecordsScreen::showRow(Row& row, const RunRecord* record, std::size_t rank) {
    row.object->SetActive(record != nullptr);
    if (!record) return;
    row.rank->text = std::to_string(rank);
    row.score->text = std::to_string(record->score);
    row.date->text = record->day();
    row.mark->text = record->continued() ? "+" : "";
    const auto why = RecordsActions::WhyNotWatchable(*record);
    // Watch works only when there is no reason against it; otherwise the reason is shown in the
    // row. WatchRecord does not check again, so this is what holds back a run that cannot be
    // played.
    enable(*row.watch, !why);
    row.reason->gameObject().SetActive(why.has_value());
    row.reason->text = why.value_or("");
}

void RecordsScreen::showStats() {
    const RunStats stats =
        fromHistory<RunStats>([](const RunHistory& history) { return RunStats::Of(history.records()); });
    const std::int64_t continuations = stats.continuationsByCoins + stats.continuationsByVideo;
    // The order here must match the order of the labels in m_StatsValues, as they are paired by
    // position. Continuations give the total and then its parts: 3 by coins and 2 by video read "5
    // (3 coins, 2 video)".
    const std::string values[kStatsCount] = {std::to_string(stats.runsPlayed),
                                             std::to_string(stats.totalHeight),
                                             std::to_string(stats.coinsEarned),
                                             std::to_string(stats.coinsSpent),
                                             std::to_string(continuations) + " (" +
                                                 std::to_string(stats.continuationsByCoins) + " coins, " +
                                                 std::to_string(stats.continuationsByVideo) + " video)",
                                             std::to_string(stats.best),
                                             median(stats.medianOfLast),
                                             std::to_string(stats.daysInARow)};
    // Stops at the shorter of the two lists, so a scene with fewer labels leaves the last values
    // out.
    for (std::size_t i = 0; i < kStatsCount && i < m_StatsValues.size(); ++i)
        m_StatsValues[i]->text = values[i];
    const std::size_t plotted = stats.lastScores.size();
    // The title uses the number of scores there really are, with its own wording for none and for
    // one.
    m_lbl_PlotTitle->text = plotted == 0   ? "No scores to plot yet"
                            : plotted == 1 ? "The last score"
                                           : "The last " + std::to_string(plotted) + " scores";
    m_Plot->Show(stats.lastScores);
}
