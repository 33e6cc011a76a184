#pragma once
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/AdFormat.h"
#include "platform/ads/AdSettings.h"
#include "platform/ads/AdSlot.h"
#include "platform/ads/InitializationStatus.h"
#include "platform/core/FrameService.h"

class AdOverlay;
class Engine;

// The simulated mobile advertising SDK behind MobileAds, BannerView, InterstitialAd and
// RewardedAd: one per engine, run by the frame loop before each frame, on real time.
//
// - Initialisation completes after init_delay; its callback runs on a thread of its own, as
//   a real SDK may call it; actions posted from there run on the main thread at the next
//   frame.
// - A load completes after load_delay and fills or fails by the format's fill chance, drawn
//   from a generator seeded with `seed`.
// - A shown interstitial or rewarded ad opens at the next frame and covers the game until it
//   closes: the application pause hooks are raised (true at opening, false at closing), the
//   scene does not advance and the game's audio is muted. A rewarded ad earns its reward
//   reward_countdown seconds after opening; closed before that, it earns nothing. The ad
//   events are raised on the main thread, the closed event after the reward when earned.
// - It draws through the UI toolkit (AdOverlay): the full-screen ad with its close button,
//   and the banner. Headless, tests and scripts drive it directly (CompleteLoads,
//   FailLoads, EarnReward, CloseAd); the back key closes a full-screen ad, as on a phone.
// - Showing a destroyed ad shows nothing and writes an information line; the game never
//   hears of a failed show. Loading a destroyed ad is a misuse and throws.
//
// Only Post may be called off the main thread; everything else throws there.
class AdSimulator final : public FrameService {
public:
    AdSimulator(Engine& engine, AdSettings settings);
    ~AdSimulator() override;  // gives the sound back if an ad still covers the game

    // Attaches a simulation with these settings to the engine, or gives the attached one
    // these settings from now on.
    static AdSimulator& Attach(Engine& engine, AdSettings settings);
    // The running engine's simulation (attached with AdSettings::active() on first use); on
    // the initialisation callback's thread, the simulation that called it.
    static AdSimulator& current();

    const AdSettings& settings() const { return settings_; }

    // The SDK's side, used by its classes.
    void Initialize(std::function<void(const InitializationStatus&)> onComplete);
    void Post(std::function<void()> action);
    std::shared_ptr<AdSlot> NewSlot(AdFormat format, std::string adUnitId);
    void Load(const std::shared_ptr<AdSlot>& slot);
    void Show(const std::shared_ptr<AdSlot>& slot);
    void Destroy(const std::shared_ptr<AdSlot>& slot);

    // The drive: every running load (of one format, if given) completes now, filled or failed;
    // the showing rewarded ad earns its reward now; the showing ad closes now. EarnReward and
    // CloseAd throw std::logic_error when there is nothing of the kind to do.
    void CompleteLoads(std::optional<AdFormat> format = std::nullopt);
    void FailLoads(std::optional<AdFormat> format = std::nullopt);
    void EarnReward();
    void CloseAd();
    // Loads of `format` that complete from now on fill (true) or fail (false) whatever the
    // fill chance, and draw nothing from the generator; std::nullopt gives them back to it.
    void SetLoadOutcome(AdFormat format, std::optional<bool> fills);

    // The calls the game makes into the SDK's classes (IsLoaded, a question, aside), told to
    // an observer as they happen; scripted runs write them down.
    struct Call {
        std::string name;                // "Initialize", "Create", "LoadAd", "Show", "Hide", "Destroy"
        std::optional<AdFormat> format;  // none for Initialize
        std::string adUnitId;
    };
    void setCallObserver(std::function<void(const Call&)> observer) { callObserver_ = std::move(observer); }
    void RecordCall(std::string name, const AdSlot* slot);

    // What a player would see.
    struct Showing {
        AdFormat format;
        std::string adUnitId;
        double secondsToReward;  // rewarded ads: 0 once earned
        bool rewardEarned;
    };
    bool initialized() const { return initialized_; }
    std::optional<Showing> showing() const;
    bool bannerVisible() const;
    size_t runningLoads(std::optional<AdFormat> format = std::nullopt) const;

    void BeforeFrame() override;
    bool CoversGame() const override { return cover_.has_value(); }
    void HandleCoveredInput(const InputState& input) override;

private:
    struct Cover {
        std::shared_ptr<AdSlot> slot;
        double openedAt;
        bool rewardEarned;
        bool wasMuted;
    };

    std::shared_ptr<AdSlot> visibleBanner() const;
    void showOverlay();
    double now() const;
    void requireMainThread(const char* what) const;
    std::vector<std::shared_ptr<AdSlot>> loadingSlots(std::optional<AdFormat> format) const;
    void completeDueLoads();
    void finishLoad(AdSlot& slot, bool filled);
    bool drawFill(AdFormat format);
    void runPosted();
    void runInitialization();
    void open();
    void runCover();
    template <class F>
    void guarded(const char* what, F&& f);

    Engine& engine_;
    AdSettings settings_;
    std::mt19937 random_;
    std::thread::id mainThread_;

    std::mutex postedMutex_;
    std::vector<std::function<void()>> posted_;

    std::vector<std::function<void(const InitializationStatus&)>> initCallbacks_;
    double initDue_ = 0;
    bool initialized_ = false;

    std::vector<std::weak_ptr<AdSlot>> slots_;
    std::shared_ptr<AdSlot> opening_;
    std::optional<Cover> cover_;
    std::unique_ptr<AdOverlay> overlay_;
    std::map<AdFormat, bool> forcedFill_;
    std::function<void(const Call&)> callObserver_;
};
