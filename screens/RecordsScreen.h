#pragma once
#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

#include "history/RunRecord.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class BarPlot;
class GameObject;
class SoundManager;
class UILabel;

// The Records screen, reached from the menu and from game over, with three tabs: the "All
// time" board, the "Daily" board of a date (today's first; the arrows go to the earlier
// dates with daily runs and back), each the top 10 by score in two pages of five rows
// (rank, score, the UTC date, a "+" for a continued run, and Watch), and "Stats": the
// history's figures and a plot of the last 50 scores. A row whose replay cannot be watched
// shows its Watch greyed, taking no press, and the reason under the row. Everything is read
// from the run history (RunHistory::shared()) as the screen or a tab opens.
//
// The back key is its owner's: Back() leaves Stats for the board it came from, then closes
// the screen.
class RecordsScreen final : public Component {
public:
    static constexpr std::size_t kRowsPerPage = 5;
    static constexpr const char* kStatsNames[] = {
        "Runs played",          "Total height", "Coins earned",          "Coins spent",
        "Continuations bought", "Best",         "Median of the last 20", "Days played in a row"};
    static constexpr std::size_t kStatsCount = std::size(kStatsNames);

    enum class Tab { AllTime, Daily, Stats };

    struct Row {
        Ref<GameObject> object;
        Ref<UILabel> rank, score, date, mark, reason;
        Ref<GameObject> watch;
    };

    // Scene-wired.
    Ref<GameObject> m_RecordsScreen;
    Ref<GameObject> m_AllTimeTab, m_DailyTab, m_StatsTab;
    Ref<GameObject> m_TabMarker;  // under the chosen tab
    Ref<GameObject> m_Board;      // the heading, the rows and the page button; hidden on Stats
    Ref<UILabel> m_lbl_BoardHeading;
    Ref<GameObject> m_DateRow;
    Ref<GameObject> m_EarlierButton, m_LaterButton;
    Ref<UILabel> m_lbl_Date;
    std::vector<Row> m_Rows;  // kRowsPerPage
    Ref<UILabel> m_lbl_Empty;
    Ref<GameObject> m_PageButton;
    Ref<UILabel> m_lbl_Page;
    Ref<GameObject> m_Stats;
    std::vector<Ref<UILabel>> m_StatsValues;  // kStatsCount, as kStatsNames
    Ref<UILabel> m_lbl_PlotTitle;
    Ref<BarPlot> m_Plot;
    Ref<GameObject> m_BackButton;
    Ref<SoundManager> _SoundManager;

    void Start() override;

    // Shows the screen on the "All time" board's first page.
    void Open();
    bool shows() const;
    // The back key: true when it was the screen's (Stats left, or the screen closed).
    bool Back();
    Tab tab() const { return tab_; }
    // The date the "Daily" board shows, "YYYY-MM-DD".
    const std::string& boardDate() const { return date_; }

    void AllTimeTabOnTap(GameObject* go);
    void DailyTabOnTap(GameObject* go);
    void StatsTabOnTap(GameObject* go);
    void EarlierButtonOnTap(GameObject* go);
    void LaterButtonOnTap(GameObject* go);
    void PageButtonOnTap(GameObject* go);
    void WatchButtonOnTap(GameObject* go);
    void BackButtonOnTap(GameObject* go);

private:
    void showTab(Tab tab);
    void showBoard();
    void showStats();
    void showRow(Row& row, const RunRecord* record, std::size_t rank);
    void stepDate(int step);
    void tapSound();

    Tab tab_ = Tab::AllTime;
    Tab boardBeforeStats_ = Tab::AllTime;
    std::size_t page_ = 0;
    std::string today_, date_;
    std::vector<RunRecord> board_;  // the rows shown, best first
};
