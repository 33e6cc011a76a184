/*
 * Turns the game's ad calls into changes of state on AdSlot records, which the frame loop then
 * carries forward against real time. Load and Show mark a slot and return; BeforeFrame later
 * finishes loads, opens the requested ad, pays rewards and updates the overlay. An ad moves from
 * opening_ (asked for) to cover_ (on the screen), and Show refuses another full-screen ad while
 * either is set. Event handlers can call back into the simulation, so state is changed before an
 * event is raised, and cover_ is tested again where a handler or a tap may have closed the ad.
 */
#include "platform/ads/AdSimulator.h"

#include <algorithm>
#include <stdexcept>

#include "platform/ads/AdOverlay.h"
#include "platform/audio/AudioOutput.h"
#include "platform/core/Engine.h"
#include "platform/system/PlatformLog.h"
#include "platform/system/Threads.h"
#include "platform/ui/UIFocus.h"
#include "platform/ui/UIRoot.h"

namespace {
// Set on the initialisation callback's thread, so that what it posts reaches its simulation.
thread_local AdSimulator* t_calling = nullptr;
}  // namespace

// The thread that constructs the simulation becomes its main thread. The generator is seeded from
// the member settings_, since the parameter has already been moved from. Settings out of range
// make the constructor throw.
AdSimulator::AdSimulator(Engine& engine, AdSettings settings)
    : engine_(engine),
      settings_(std::move(settings)),
      random_(settings_.seed),
      mainThread_(std::this_thread::get_id()),
      overlay_(std::make_unique<AdOverlay>([this] { CloseAd(); })) {
    settings_.validate();
}

AdSimulator::~AdSimulator() {
    if (cover_) AudioOutput::setMuted(cover_->wasMuted);
}

AdSimulator& AdSimulator::Attach(Engine& engine, AdSettings settings) {
    if (AdSimulator* attached = engine.findService<AdSimulator>()) {
        // Validated before anything is assigned, so refused settings leave the attached simulation
        // as it was. Accepted ones restart the random sequence from their seed, while loads
        // already running keep the due time they were given.
        settings.validate();
        attached->settings_ = std::move(settings);
        attached->random_.seed(attached->settings_.seed);
        return *attached;
    }
    auto simulator = std::make_unique<AdSimulator>(engine, std::move(settings));
    AdSimulator& result = *simulator;
    engine.addService(std::move(simulator));
    return result;
}

AdSimulator& AdSimulator::current() {
    if (t_calling) return *t_calling;
    Engine& engine = Engine::current();
    if (AdSimulator* attached = engine.findService<AdSimulator>()) return *attached;
    return Attach(engine, AdSettings::active());
}

double AdSimulator::now() const {
    return engine_.realtimeSinceStartup();
}

// The worker thread of runInitialization fails this check too, so a callback there has to hand its
// ad calls over through Post.
void AdSimulator::requireMainThread(const char* what) const {
    if (std::this_thread::get_id() != mainThread_)
        throw std::logic_error(std::string(what) + " must be called on the main thread");
}

// Sends an exception to the engine's error sink, so that one failing handler does not keep the
// rest of the frame's steps from running.
template <class F>
void AdSimulator::guarded(const char* what, F&& f) {
    try {
        f();
    } catch (...) {
        engine_.errorSink()(what, std::current_exception());
    }
}

void AdSimulator::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
    requireMainThread("MobileAds::Initialize");
    // The first waiting callback sets the time and later ones join it: with a delay of 0.5, calls
    // at 10.0 and 10.3 both complete at the first frame from 10.5. Once initialised, a callback is
    // due at once but still waits for BeforeFrame.
    if (initCallbacks_.empty()) initDue_ = initialized_ ? now() : now() + settings_.initDelay;
    initCallbacks_.push_back(std::move(onComplete));
}

void AdSimulator::Post(std::function<void()> action) {
    std::lock_guard lock(postedMutex_);
    posted_.push_back(std::move(action));
}

std::shared_ptr<AdSlot> AdSimulator::NewSlot(AdFormat format, std::string adUnitId) {
    requireMainThread("Creating an ad");
    auto slot = std::make_shared<AdSlot>(format, std::move(adUnitId));
    // The list holds weak references, so entries of dropped ads are cleared out here, or it would
    // grow with each ad created.
    std::erase_if(slots_, [](const std::weak_ptr<AdSlot>& s) { return s.expired(); });
    slots_.push_back(slot);
    return slot;
}

void AdSimulator::Load(const std::shared_ptr<AdSlot>& slot) {
    requireMainThread("Loading an ad");
    if (slot->status == AdSlot::Status::Destroyed) throw std::logic_error("a destroyed ad cannot be loaded");
    slot->status = AdSlot::Status::Loading;
    // Loading again while a load runs restarts the wait: with a delay of 2, loads at 5 and 6 give
    // one completion, due at 8.
    slot->loadDue = now() + settings_.loadDelay;
}

void AdSimulator::Show(const std::shared_ptr<AdSlot>& slot) {
    requireMainThread("Showing an ad");
    // A show that cannot happen is never the game's failure to handle: it only leaves a line.
    if (slot->status == AdSlot::Status::Destroyed) {
        PlatformLog::Warning("Ad unit \"" + slot->adUnitId + "\": a destroyed ad is not shown.");
        return;
    }
    if (slot->format == AdFormat::Banner) {
        // This clears the hidden flag and no more; the banner appears once its status is Loaded.
        slot->bannerHidden = false;
        return;
    }
    // As a real SDK does, an ad that is not ready, or one asked for while another covers
    // the screen, is not shown.
    if (slot->status != AdSlot::Status::Loaded || opening_ || cover_) return;
    // Leaving Loaded makes a second Show of the same ad do nothing until it has loaded again. The
    // strong reference in opening_ keeps the slot alive until runCover opens it.
    slot->status = AdSlot::Status::Shown;
    opening_ = slot;
}

void AdSimulator::Destroy(const std::shared_ptr<AdSlot>& slot) {
    requireMainThread("Destroying an ad");
    slot->status = AdSlot::Status::Destroyed;
    if (opening_ == slot) opening_.reset();
    // Only a teardown destroys the ad on the screen (the game stands still under it): the
    // sound comes back, and nothing more is told to a game on its way out.
    if (cover_ && cover_->slot == slot) {
        AudioOutput::setMuted(cover_->wasMuted);
        cover_.reset();
    }
}

bool AdSimulator::drawFill(AdFormat format) {
    if (const auto forced = forcedFill_.find(format); forced != forcedFill_.end()) return forced->second;
    // The generator's raw output, not a distribution: the same seed fills alike everywhere.
    return random_() < settings_.fillFor(format) * 4294967296.0;
}

void AdSimulator::finishLoad(AdSlot& slot, bool filled) {
    // The status is set before the event, so a handler already sees the result, and a new load it
    // starts is not overwritten.
    slot.status = filled ? AdSlot::Status::Loaded : AdSlot::Status::Failed;
    if (filled)
        slot.loaded.Raise();
    else
        slot.failedToLoad.Raise("No fill.");
}

// Returns a copy holding strong references, because load handlers may create ads, which changes
// slots_, or drop them while the caller is still looping.
std::vector<std::shared_ptr<AdSlot>> AdSimulator::loadingSlots(std::optional<AdFormat> format) const {
    std::vector<std::shared_ptr<AdSlot>> loading;
    for (const auto& weak : slots_)
        if (auto slot = weak.lock();
            slot && slot->status == AdSlot::Status::Loading && (!format || slot->format == *format))
            loading.push_back(std::move(slot));
    return loading;
}

void AdSimulator::completeDueLoads() {
    for (const auto& slot : loadingSlots(std::nullopt))
        if (slot->loadDue <= now()) {
            // Loads due in the same frame draw in the order their ads were created, which keeps a
            // seeded run repeatable.
            const bool filled = drawFill(slot->format);
            guarded("an ad load event", [&] { finishLoad(*slot, filled); });
        }
}

void AdSimulator::CompleteLoads(std::optional<AdFormat> format) {
    requireMainThread("CompleteLoads");
    for (const auto& slot : loadingSlots(format)) finishLoad(*slot, true);
}

void AdSimulator::FailLoads(std::optional<AdFormat> format) {
    requireMainThread("FailLoads");
    for (const auto& slot : loadingSlots(format)) finishLoad(*slot, false);
}

void AdSimulator::EarnReward() {
    requireMainThread("EarnReward");
    if (!cover_ || cover_->slot->format != AdFormat::Rewarded || cover_->rewardEarned)
        throw std::logic_error("no rewarded ad is showing that has its reward still to give");
    // Marked before the event, so an EarnReward from inside a handler throws instead of paying
    // twice.
    cover_->rewardEarned = true;
    cover_->slot->earnedReward.Raise(Reward{settings_.rewardType, settings_.rewardAmount});
}

void AdSimulator::CloseAd() {
    requireMainThread("CloseAd");
    if (!cover_) throw std::logic_error("no full-screen ad is showing");
    // The slot is taken out first, because the closed event is raised after the cover is gone.
    // With cover_ already empty, a closed handler can show another loaded ad, which opens at the
    // next runCover.
    const std::shared_ptr<AdSlot> slot = std::move(cover_->slot);
    AudioOutput::setMuted(cover_->wasMuted);
    cover_.reset();
    engine_.RaiseApplicationPause(false);
    slot->closed.Raise();
}

void AdSimulator::runPosted() {
    std::vector<std::function<void()>> due;
    {
        std::lock_guard lock(postedMutex_);
        // The actions run after the lock is released. An action that posts again would otherwise
        // lock a mutex its own thread holds; its new action waits for the next frame.
        due.swap(posted_);
    }
    for (auto& action : due) guarded("an action posted to the main thread", action);
}

void AdSimulator::runInitialization() {
    if (initCallbacks_.empty() || now() < initDue_) return;
    initialized_ = true;
    auto callbacks = std::move(initCallbacks_);
    initCallbacks_.clear();
    const InitializationStatus status{"simulated advertising SDK ready"};
    for (auto& callback : callbacks) {
        if constexpr (!kThreadsAvailable) {
            // The callback comes on the main thread, as a browser's own SDKs call back.
            guarded("the advertising initialisation callback", [&] { callback(status); });
            continue;
        }
        // Joined at once: the callback is off the main thread, yet the frame stays repeatable.
        std::exception_ptr error;
        // An exception leaving a thread's function would end the process, so it is carried out in
        // error and reported after the join. t_calling needs no reset, as each callback gets a
        // fresh thread.
        std::thread worker([&] {
            t_calling = this;
            try {
                callback(status);
            } catch (...) {
                error = std::current_exception();
            }
        });
        worker.join();
        if (error) engine_.errorSink()("the advertising initialisation callback", error);
    }
}

void AdSimulator::open() {
    // The mute state is read before the ad mutes the sound, so that a game that was already muted
    // stays muted after closing.
    cover_ = Cover{std::move(opening_), now(), false, AudioOutput::muted()};
    opening_.reset();
    AudioOutput::setMuted(true);
    engine_.RaiseApplicationPause(true);
    guarded("an ad opening event", [&] { cover_->slot->opening.Raise(); });
}

void AdSimulator::runCover() {
    if (opening_ && !cover_) open();
    if (!cover_) return;
    const double shownFor = now() - cover_->openedAt;
    if (cover_->slot->format == AdFormat::Rewarded) {
        if (!cover_->rewardEarned && shownFor >= settings_.rewardCountdown)
            guarded("an ad reward event", [&] { EarnReward(); });
        // The reward handler may have closed the ad, hence the second look at cover_. With a
        // countdown of 5, an ad opened at 20 pays at the first frame from 25 and, with autoClose,
        // closes in that same frame.
        if (settings_.autoClose && cover_ && cover_->rewardEarned)
            guarded("an ad closed event", [&] { CloseAd(); });
    } else if (settings_.autoClose && shownFor >= settings_.interstitialDuration) {
        guarded("an ad closed event", [&] { CloseAd(); });
    }
}

// The order matters: a Show made by a posted action or a loaded handler opens its ad in this same
// call, while actions posted by initialisation callbacks wait a frame. The overlay comes last, to
// draw the outcome of all the steps.
void AdSimulator::BeforeFrame() {
    runPosted();
    runInitialization();
    completeDueLoads();
    runCover();
    showOverlay();
}

void AdSimulator::HandleCoveredInput(const InputState& input) {
    // The focus, on the close button, turns Enter, Space and "A" into a tap on it and Tab
    // and the arrows into the ring; the overlay's panel lies over the whole layout, so every
    // tap lands on the ad.
    InputState covered = input;
    if (cover_) UIFocus::current().TakeInput(covered);
    // A tap can close the ad, so cover_ is checked for each one and the taps left over are
    // dropped.
    for (Vector2 tap : covered.taps)
        if (cover_) UIRoot::DispatchTap(tap);
    // Checked again after the taps, since CloseAd throws when no ad is showing.
    if (cover_ && input.keys.contains(KeyCode::Escape)) CloseAd();
    showOverlay();
}

std::optional<AdSimulator::Showing> AdSimulator::showing() const {
    if (!cover_) return std::nullopt;
    const AdSlot& slot = *cover_->slot;
    // Opened at 20 with a countdown of 5, the ad has 3 seconds left at 22; past 25 the value stays
    // at 0 rather than going negative.
    const double left = slot.format == AdFormat::Rewarded && !cover_->rewardEarned
                            ? std::max(0.0, cover_->openedAt + settings_.rewardCountdown - now())
                            : 0.0;
    return Showing{slot.format, slot.adUnitId, left, cover_->rewardEarned};
}

// When several banners could show, the one created first is chosen.
std::shared_ptr<AdSlot> AdSimulator::visibleBanner() const {
    for (const auto& weak : slots_)
        if (auto slot = weak.lock(); slot && slot->format == AdFormat::Banner &&
                                     slot->status == AdSlot::Status::Loaded && !slot->bannerHidden)
            return slot;
    return nullptr;
}

bool AdSimulator::bannerVisible() const {
    return visibleBanner() != nullptr;
}

void AdSimulator::showOverlay() {
    // The banner's shared pointer is a temporary that lasts until Show returns, so the raw pointer
    // is good for that call alone.
    overlay_->Show(showing(), visibleBanner().get());
}

size_t AdSimulator::runningLoads(std::optional<AdFormat> format) const {
    return loadingSlots(format).size();
}

void AdSimulator::SetLoadOutcome(AdFormat format, std::optional<bool> fills) {
    if (fills)
        forcedFill_[format] = *fills;
    else
        forcedFill_.erase(format);
}

void AdSimulator::RecordCall(std::string name, const AdSlot* slot) {
    if (!callObserver_) return;
    Call call{std::move(name), std::nullopt, ""};
    if (slot) {
        call.format = slot->format;
        call.adUnitId = slot->adUnitId;
    }
    callObserver_(call);
}
