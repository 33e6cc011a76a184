#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "game/CourseBand.h"
#include "game/DailyCourse.h"
#include "game/RunTally.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"

class GameObject;
class Template;
class UILabel;
class UITexture;
class UIWidget;

// The course: the object that carries every obstacle row, coin and cloud. The flight
// controller moves it through updatePos; from its height this component builds the course
// lazily 1000 units ahead (a row of two obstacles and a coin group every 350 units, a
// drifting cloud every 230) and keeps the score. Nothing placed is ever lost: the pieces
// far from the screen are held as records and made again when the screen comes back to
// them (CourseBand), so the course reads as if all of them were there. What a row or a cloud
// is drawn from depends only on the course's seed and the row's (the cloud's) number, so a
// course is the same however fast, or how often, it is climbed.
class ParallaxBgScript : public Component {
public:
    // Scene-wired.
    Ref<GameObject> m_LevelObjectParent;  // under the course: parent of rows and coins
    Ref<UILabel> m_lbl_LevelCount;
    Ref<UILabel> m_lbl_HeightScoreCount;
    Ref<UITexture> m_tex_TopRepeatBg;
    Ref<UIWidget> m_Widget;
    int iMaxDistance = 0;  // the largest look-ahead distance handled so far
    const Template* m_pfb_Coin = nullptr;
    std::vector<const Template*> m_pfb_LevelObject;
    const Template* m_pfb_Clouds1 = nullptr;
    const Template* m_pfb_Clouds2 = nullptr;

    void Start() override;
    void Update() override;

    void updatePos(Vector3 pos);
    void UpdateScore(int n);
    void CheckLevelObject(int d);
    void AddObjectAt(int y);
    // A group of coins at (x, y), of one, two or three coins by a number drawn in [1, 100).
    void AddCoins(int r, int x, int y);
    Vector3 GetScaleValue(int y) const;
    void AddCloudsAt(int y);
    void Reset();

    // What row `level` of the course with seed `seed` is drawn from, in a play area
    // `width` wide with `looks` obstacle looks: the lanes' order (the first two hold the
    // obstacles, the third the coins), the two obstacles' looks and the coins' number.
    struct RowDraw {
        std::array<int, 3> lanes;
        std::array<int, 2> looks;
        int coins;
    };
    static RowDraw DrawRow(std::uint32_t seed, int level, float width, int looks);
    // The obstacles' scale at course height `y` in a play area `width` wide.
    static Vector3 ScaleAt(int y, float width);

    const CourseBand& band() const { return *band_; }
    // Drawn from the engine's random source when the scene starts, or the daily course's
    // (DailyCourse): every run of the scene climbs this one course.
    std::uint32_t courseSeed() const { return courseSeed_; }
    // The date of the daily course this scene climbs; nothing for a drawn course.
    const std::optional<CourseDate>& dailyDate() const { return dailyDate_; }
    // The run's figures, begun afresh by Reset.
    RunTally& runTally() { return tally_; }
    // Whether this run has climbed past the best score it began with (a best above 0): the
    // best's label pulsed once when it did.
    bool passedStartingBest() const { return passedStartingBest_; }

private:
    enum class CourseStream : std::uint32_t { Rows = 1, Clouds = 2 };
    static SeededRandom drawsOf(std::uint32_t seed, CourseStream stream, int index);
    void celebrateNewBest();

    std::unique_ptr<CourseBand> band_;
    std::uint32_t courseSeed_ = 0;
    std::optional<CourseDate> dailyDate_;
    RunTally tally_;
    int startingBest_ = 0;
    bool passedStartingBest_ = false;
    float fWidth = 0;
    int iIntDistance = 1000;
    int iLevel = -1;
    int iLevelObjectGapY = 350;
    int iCloudLevel = 0;
    int iCloudLevelObjectGapY = 230;
};
