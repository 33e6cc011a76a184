/*
 * Lays out the Records screen: a titled panel with three tabs above a board of rows and a
 * statistics page, which take up the same area, and a Back button below. The anonymous namespace
 * holds the layout numbers and two helpers, one for a label of a given width and one for a whole
 * row of the board. Build makes the widgets and hands the tappable ones, and the labels that start
 * out empty, to a RecordsScreen component. It then lists the tappable objects for the focus and
 * returns with the screen hidden.
 */
#include "scenes/RecordsLook.h"

#include <string>

#include "audio/SoundManager.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UIColorRect.h"
#include "platform/ui/UIFactory.h"
#include "platform/ui/UIFocusGroup.h"
#include "platform/ui/UILabel.h"
#include "scenes/SceneLook.h"
#include "screens/RecordsScreen.h"
#include "ui/BarPlot.h"

namespace {
using Button = SceneLook::Button;

// The panel reaches from just above the banner's place to below the menu's top line.
constexpr int kPanelWidth = 700, kPanelHeight = 1060;

// Every target is at least 88 layout units each way, 16 or more apart: 44 by 44 pixels, 8
// apart, on a page 360 pixels wide.
constexpr float kTabsY = 370;
constexpr int kTabWidth = 208, kTabHeight = 88;
// From centre to centre 224, so the tabs stand at x -224, 0 and 224 and together span 656 of the
// panel's 700.
constexpr float kTabStep = kTabWidth + 16;
// The tabs' lower edge is at 370 - 44 = 326 and the marker's centre 8 below it, at 318. Being 8
// high, the marker spans 314 to 322 and stays clear of the arrow buttons, whose top is at 306.
constexpr float kTabMarkerY = kTabsY - kTabHeight / 2.f - 8;
constexpr int kTabMarkerWidth = 150, kTabMarkerHeight = 8;

constexpr float kHeadingY = 262;
constexpr float kArrowX = 280;
constexpr int kArrowSize = 88;
// The headings' boxes are 36 high and span 178 to 214, which just fits between the arrows' lower
// edge at 218 and the first row's top at 174.
constexpr float kColumnsY = 196;
constexpr int kColumnsSize = 24;

// The step is the row's height plus the 16 that must stay free between two Watch buttons. Index 4
// gives 130 - 416 = -286, a band ending at -330, still above the bottom buttons' top at -372.
constexpr float kFirstRowY = 130, kRowStep = 104;
constexpr int kRowWidth = 660, kRowHeight = 88;
constexpr Color kRowColor{0.05f, 0.07f, 0.16f, 0.35f};
constexpr float kLineY = 14, kReasonY = -26;
constexpr int kRowTextSize = 32, kReasonSize = 22;
// Column centres, counted from the band's centre; the widths are in buildRow and leave little to
// spare. The date ends at 100, the mark spans 105 to 145 and Watch 150 to 330, which is the band's
// right edge. The reason runs from -330 to 140 and so ends before Watch.
constexpr float kRankX = -300, kScoreX = -175, kDateX = 5, kMarkX = 125, kWatchX = 240, kReasonX = -95;
constexpr int kWatchWidth = 180;

constexpr float kBottomY = -420, kPageX = -150, kBackX = 150;
constexpr int kPageWidth = 260;

// A line of this size is 39 high, so a step of 40 is about the least. Eight lines fit above the
// plot's title: index 7 is at 270 - 280 = -10 and ends at -29.5, the title starts at -35.5.
constexpr float kStatsFirstY = 270, kStatsStep = 40;
constexpr int kStatsSize = 26;
// The names from the left edge, the values to the right edge, each with the row's width.
constexpr int kStatsWidth = 640;
constexpr float kPlotTitleY = -55;
constexpr Vector3 kPlotPos{0, -212, 0};
constexpr int kPlotWidth = 620, kPlotHeight = 265, kPlotLabelSize = 28, kPlotValueLabelWidth = 130;

// Takes the width from the caller, since Text's default of 560 would run over the neighbouring
// columns.
UILabel* column(GameObject& parent, const char* name, const char* text, float x, float y, int size, int width,
                Color color, TextAlignment alignment = TextAlignment::Center) {
    UILabel* label = SceneLook::Text(parent, name, text, {x, y, 0}, size, color, width);
    label->alignment = alignment;
    return label;
}

// The band's object is the parent of everything in the row, so the positions below count from the
// band's centre. The index starts at 0 but the object names at 1: index 0 is "RecordRow1" at y
// 130, index 1 "RecordRow2" at y 26.
RecordsScreen::Row buildRow(GameObject& board, std::size_t index) {
    const std::string n = std::to_string(index + 1);
    const float y = kFirstRowY - kRowStep * static_cast<float>(index);
    UIColorRect* band = UIFactory::Rect(board, ("RecordRow" + n).c_str(), {0, y, 0}, kRowWidth, kRowHeight,
                                        SceneLook::kPlateDepth, kRowColor);
    GameObject& row = band->gameObject();
    RecordsScreen::Row r;
    r.object = &row;
    r.rank = column(row, "lbl_Rank", "", kRankX, kLineY, kRowTextSize, 60, SceneLook::kAccent);
    r.score = column(row, "lbl_Score", "", kScoreX, kLineY, kRowTextSize, 150, SceneLook::kLight);
    r.date = column(row, "lbl_Date", "", kDateX, kLineY, 28, 190, SceneLook::kLight);
    r.mark = column(row, "lbl_Continued", "", kMarkX, kLineY, 40, 40, SceneLook::kAccent);
    r.reason = column(row, "lbl_WhyNoWatch", "", kReasonX, kReasonY, kReasonSize, 470, SceneLook::kLight);
    // As high as the band: the default plate of 96 would leave only 8 between the buttons of two
    // rows.
    r.watch = SceneLook::PlateButton(row, ("WatchButton" + n).c_str(), "", "Watch", {kWatchX, 0, 0},
                                     kWatchWidth, kRowHeight)
                  .object;
    return r;
}
}  // namespace

RecordsScreen* RecordsLook::Build(GameObject& root, int depth, SoundManager* sounds) {
    const SceneLook::Screen screen =
        SceneLook::MakeScreen(root, kScreenName, "Records", kPanelWidth, kPanelHeight, depth);
    GameObject& body = *screen.object;
    auto tab = [&](const char* name, const char* text, float x) {
        return SceneLook::PlateButton(body, name, "", text, {x, kTabsY, 0}, kTabWidth, kTabHeight);
    };
    const Button allTime = tab("AllTimeTab", "All time", -kTabStep);
    const Button daily = tab("DailyTab", "Daily", 0);
    const Button stats = tab("StatsTab", "Stats", kTabStep);

    // The component sits on an object of its own beside the screen, not on the body, so that it
    // stays on an active object when the body is switched off at the end.
    auto* records = GameObject::Create("Records", &root)->AddComponent<RecordsScreen>();
    records->m_RecordsScreen = &body;
    records->m_AllTimeTab = allTime.object;
    records->m_DailyTab = daily.object;
    records->m_StatsTab = stats.object;
    records->m_TabMarker = &UIFactory::Rect(body, "TabMarker", {0, kTabMarkerY, 0}, kTabMarkerWidth,
                                            kTabMarkerHeight, SceneLook::kContentDepth, SceneLook::kAccent)
                                ->gameObject();
    records->_SoundManager = sounds;

    // Board and the Stats object further down share the body's origin and would cover each other
    // if both showed. Each has its own parent object so that it can be switched as a whole.
    GameObject* board = GameObject::Create("Board", &body);
    records->m_Board = board;
    records->m_lbl_BoardHeading = SceneLook::Text(*board, "lbl_BoardHeading", "Top 10 of all time",
                                                  {0, kHeadingY, 0}, 34, SceneLook::kLight);
    GameObject* dateRow = GameObject::Create("DateRow", board);
    records->m_DateRow = dateRow;
    const Button earlier = SceneLook::PlateButton(*dateRow, "EarlierButton", "", "<",
                                                  {-kArrowX, kHeadingY, 0}, kArrowSize, kArrowSize);
    const Button later = SceneLook::PlateButton(*dateRow, "LaterButton", "", ">", {kArrowX, kHeadingY, 0},
                                                kArrowSize, kArrowSize);
    records->m_EarlierButton = earlier.object;
    records->m_LaterButton = later.object;
    // The date has the same place as the board's heading, so only one of the two can show at a
    // time. Its 420 reach to 210 on each side, short of the arrows' inner edges at 236.
    records->m_lbl_Date =
        SceneLook::Text(*dateRow, "lbl_BoardDate", "", {0, kHeadingY, 0}, 34, SceneLook::kLight, 420);
    const Color columnColor{0.95f, 0.97f, 1, 0.7f};
    // The first three headings repeat the x and width of their columns in buildRow; change them
    // together.
    column(*board, "Column", "#", kRankX, kColumnsY, kColumnsSize, 60, columnColor);
    column(*board, "Column", "Score", kScoreX, kColumnsY, kColumnsSize, 150, columnColor);
    column(*board, "Column", "Date (UTC)", kDateX, kColumnsY, kColumnsSize, 190, columnColor);
    // Spans 120 to 320, over both the mark and the Watch column.
    column(*board, "Column", "+ continued", kWatchX - 20, kColumnsY, kColumnsSize, 200, columnColor);
    for (std::size_t i = 0; i < RecordsScreen::kRowsPerPage; ++i)
        records->m_Rows.push_back(buildRow(*board, i));
    // Lies in the middle of the rows' area, so it reads well only while the rows there are hidden.
    records->m_lbl_Empty = SceneLook::Text(*board, "lbl_NoRecords", "", {0, 0, 0}, 32, SceneLook::kLight);
    const Button page = SceneLook::PlateButton(*board, "PageButton", "", "Ranks 6-10", {kPageX, kBottomY, 0},
                                               kPageWidth, SceneLook::kPlateHeight);
    records->m_PageButton = page.object;
    records->m_lbl_Page = page.label;

    GameObject* statsBody = GameObject::Create("Stats", &body);
    records->m_Stats = statsBody;
    // Values are added in the order of kStatsNames, so the same index gives a name and its value.
    for (std::size_t i = 0; i < RecordsScreen::kStatsCount; ++i) {
        const float y = kStatsFirstY - kStatsStep * static_cast<float>(i);
        // Name and value are two labels over the same 640, one from each side; a long pair would
        // meet in the middle.
        column(*statsBody, "lbl_StatName", RecordsScreen::kStatsNames[i], 0, y, kStatsSize, kStatsWidth,
               SceneLook::kLight, TextAlignment::Left);
        records->m_StatsValues.emplace_back(column(*statsBody, ("lbl_Stat" + std::to_string(i + 1)).c_str(),
                                                   "", 0, y, kStatsSize, kStatsWidth, SceneLook::kAccent,
                                                   TextAlignment::Right));
    }
    records->m_lbl_PlotTitle =
        SceneLook::Text(*statsBody, "lbl_PlotTitle", "", {0, kPlotTitleY, 0}, kStatsSize, SceneLook::kLight);
    GameObject* plotObject = GameObject::Create("ScorePlot", statsBody);
    plotObject->transform().setLocalPosition(kPlotPos);
    auto* plot = plotObject->AddComponent<BarPlot>();
    plot->style.width = kPlotWidth;
    plot->style.height = kPlotHeight;
    plot->style.labelSize = kPlotLabelSize;
    plot->style.valueLabelWidth = kPlotValueLabelWidth;
    plot->depth = SceneLook::kContentDepth;
    plot->barColor = Color{0.62f, 0.75f, 0.92f, 1};
    plot->bestColor = SceneLook::kAccent;
    plot->labelColor = SceneLook::kLight;
    records->m_Plot = plot;

    const Button back =
        SceneLook::PlateButton(body, "RecordsBackButton", "Button_Back", "Back", {kBackX, kBottomY, 0});
    records->m_BackButton = back.object;

    // Holds the targets of every tab, whichever of them is showing. The Watch buttons come from a
    // loop, so the group is filled here instead of through SceneLook::FocusOrder, which takes a
    // fixed list. Only `object` is read from these entries, hence the null face and label.
    std::vector<Button> order{allTime, daily, stats, earlier, later};
    for (const RecordsScreen::Row& row : records->m_Rows)
        order.push_back({row.watch.get(), nullptr, nullptr});
    order.push_back(page);
    order.push_back(back);
    UIFocusGroup* focus = body.AddComponent<UIFocusGroup>();
    for (const Button& b : order) focus->order.emplace_back(b.object);
    focus->first = allTime.object;
    body.SetActive(false);
    return records;
}
