/*
 * Plays the game unattended with the BotPolicy and reports how the runs went. PlayAll calls Play
 * once per seed; Play builds a stepper, loads the splash scene and hands over to PlayOn, which
 * taps through the menu and then loops: look at the scene, let the policy choose a key, press it,
 * run one frame. The run's figures gather in a Run that finish closes, and PrintSummary and
 * WriteCsv turn a list of them into text. Settings and the preference store are shared by the
 * whole process, so the constructor redirects the data folder before anything opens the store, and
 * runs follow one another.
 */
#include "bot/BotRunner.h"

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iomanip>
#include <map>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "game/HeroScript.h"
#include "game/InGameScript.h"
#include "game/ParallaxBgScript.h"
#include "platform/core/GameObject.h"
#include "platform/headless/HeadlessStepper.h"
#include "platform/physics/BoxCollider.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/script/ScriptRunner.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/DataPaths.h"
#include "platform/system/PlatformLog.h"
#include "platform/system/ScratchDir.h"
#include "platform/system/StopSignals.h"
#include "platform/ui/UIDrawList.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPressGuard.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UIViewport.h"
#include "scenes/InGameScene.h"
#include "scenes/Scenes.h"
#include "scenes/SplashScene.h"
#include "screens/DroneGameOverScript.h"
#include "storage/LocalStorage.h"
#include "storage/Settings.h"

namespace {
constexpr long kMenuFrames = 600;   // the menu opens the game well within this
constexpr long kStartFrames = 120;  // a play tap begins the next run well within this

// Divides the collider's world bounds by the world size of a layout unit, which puts the box in
// the units of onScreen's limits.
BotBox layoutBox(const BoxCollider& collider) {
    const BoxCollider::Bounds b = collider.worldBounds();
    const float k = UIRoot::kWorldUnitsPerLayoutUnit;
    return {b.minX / k, b.minY / k, b.maxX / k, b.maxY / k};
}

// The layout's origin is the middle of the screen, so the limits are half its width and height
// either way. A box partly inside counts; one that merely touches an edge does not.
bool onScreen(const BotBox& box) {
    const float w = UIViewport::kLayoutWidth / 2.f, h = UIViewport::kLayoutHeight / 2.f;
    return box.minX < w && box.maxX > -w && box.minY < h && box.maxY > -h;
}

// The enabled colliders of the active objects so tagged that stand on the screen.
std::vector<BotBox> seen(const char* tag) {
    std::vector<BotBox> boxes;
    for (GameObject* object : GameObject::FindGameObjectsWithTag(tag)) {
        const BoxCollider* collider = object->GetComponent<BoxCollider>();
        // A tagged object without a collider, or with it switched off, is left out, so the policy
        // does not steer round it or towards it.
        if (!collider || !collider->enabled()) continue;
        const BotBox box = layoutBox(*collider);
        if (onScreen(box)) boxes.push_back(box);
    }
    return boxes;
}

}  // namespace

// Taps the middle of the named object if a press there would reach it now. False is an ordinary
// answer, as callers ask again frame after frame; after a true they still have to run a frame for
// the game to act on the tap.
bool BotRunner::TapIfShown(Engine& engine, const char* name) {
    const GameObject* target = GameObject::Find(name);
    if (!target) return false;
    const UIDrawList& shown = UIRoot::Collect();
    const std::optional<Vector2> point = shown.CentreOf(*target);
    // The hit test must return the target itself: with something else in front, the tap would land
    // on that instead.
    if (!point || shown.HitTest(*point) != target || UIPressGuard::HoldsBack(*target)) return false;
    engine.input().tap(*point);
    return true;
}

namespace {
// Turns a refused frame into an exception, so that the waiting loops need no check of their own
// and cannot spin on a driver that has ended.
void step(FrameDriver& driver) {
    if (!driver.StepFrame()) throw std::runtime_error("the game ended before the run did");
}

// Memory-backed where there is such a folder: the game commits its store at every step.
std::filesystem::path scratchBase() {
    const std::filesystem::path memory = "/dev/shm";
    std::error_code ec;
    return std::filesystem::is_directory(memory, ec) && ::access(memory.c_str(), W_OK) == 0
               ? memory
               : std::filesystem::path();
}

// Sorts its own copy and rounds to the nearest rank. Four scores at p 0.5 give 0.5 * 3 + 0.5 = 2,
// the third smallest; ten at 0.9 give 8.6, cut to index 8, the ninth smallest. An empty list gives
// 0.
int percentile(std::vector<int> sorted, double p) {
    if (sorted.empty()) return 0;
    std::sort(sorted.begin(), sorted.end());
    const auto i = static_cast<size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(i, sorted.size() - 1)];
}
}  // namespace

BotRunner::BotRunner(Options options) : options_(options) {
    if (options_.useDataDir) return;
    scratch_ = std::make_unique<ScratchDir>("drone-climb-bot", scratchBase());
    DataPaths::overrideDataDir(scratch_->path());
    // The store is made once per process: it must be the scratch folder's.
    if (PreferenceStore::shared().directory() != scratch_->path()) {
        // The destructor does not run for an object whose constructor throws, so the override is
        // taken back here.
        DataPaths::clearOverride();
        throw std::logic_error("the bot needs the game's store unopened before it starts");
    }
}

// The override goes first; scratch_ itself is destroyed after this body, so the data path does not
// point at the folder while that happens.
BotRunner::~BotRunner() {
    if (scratch_) DataPaths::clearOverride();
}

std::vector<BotRunner::Run> BotRunner::PlayAll() {
    std::vector<Run> runs;
    // Seeds count up from the first: seed 7 with three runs plays 7, 8 and 9. A stop signal ends
    // the series, but the run it interrupted is still in the list, marked as stopped.
    for (int i = 0; i < options_.runs && !StopSignals::receivedSignal(); ++i) {
        runs.push_back(Play(options_.seed + static_cast<std::uint32_t>(i)));
        const Run& r = runs.back();
        if (options_.progress)
            *options_.progress << "run " << i + 1 << "/" << options_.runs << ": seed " << r.seed << ", score "
                               << r.score << ", coins " << r.coins << ", continuations " << r.continuations
                               << (r.crashHeight >= 0 ? ", crashed at " + std::to_string(r.crashHeight)
                                                      : std::string(", no crash"))
                               << (r.timedOut ? ", ended by the time limit" : "")
                               << (r.stopped ? ", stopped" : "") << std::endl;
    }
    return runs;
}

BotRunner::Run BotRunner::Play(std::uint32_t seed) {
    // Only a scratch store is wiped between runs. With the real data folder the stored coins and
    // settings stay and carry over from run to run.
    if (scratch_) {
        Settings& settings = Settings::get();
        // A first start of the game: nothing stored, then the start-up defaults.
        LocalStorage::Instance().DeleteAll();
        // Has to come after DeleteAll, so that what is read is the emptied store and not what the
        // run before left in it.
        settings.retrieveSettings();
        settings.iShowStatrUpIntAdCount = 0;
        settings.iShowGameOverIntAdCount = 0;
    }
    HeadlessStepper::Options stepperOptions;
    stepperOptions.seed = seed;
    stepperOptions.throwOnError = false;
    stepperOptions.wrapClock = options_.hooks.wrapClock;
    // The stepper's calendar clock starts at the seed's fixed time: the course's lane order,
    // which follows it, repeats with the seed and differs between seeds.
    HeadlessStepper stepper(stepperOptions);
    // Called before the scenes are registered and the first one is loaded, so a hook can set up
    // the engine ahead of them.
    if (options_.hooks.started) options_.hooks.started(stepper.engine());
    Scenes::RegisterAll(stepper.engine());
    stepper.engine().LoadScene(SplashScene::kName);
    return PlayOn(stepper, seed);
}

// Runs frames until the game scene is active. The privacy button is tried first in each frame, and
// Play only when that one could not be tapped. Returns false on a stop request and throws once
// kMenuFrames frames have passed in vain.
bool BotRunner::OpenGame(FrameDriver& driver, const std::function<bool()>& stopped) {
    Engine& engine = driver.engine();
    for (long i = 0; engine.activeSceneName() != InGameScene::kName; ++i) {
        if (stopped()) return false;
        if (i == kMenuFrames) throw std::runtime_error("the menu's play button did not open the game");
        if (!TapIfShown(engine, "PrivacyOkButton")) TapIfShown(engine, "PlayButton");
        step(driver);
    }
    step(driver);  // the scene's components start
    return true;
}

// Starts another run from the game over screen and checks that it really began. False means a stop
// was asked for; a button or restart that does not work throws instead.
bool BotRunner::PlayAgain(FrameDriver& driver, const HeroScript& hero, const DroneGameOverScript& screens,
                          const std::function<bool()>& stopped) {
    // Game over takes presses once it has slid in and stood still for a moment.
    for (long i = 0; !TapIfShown(driver.engine(), "PlayButton"); ++i) {
        if (stopped()) return false;
        if (i == kStartFrames) throw std::runtime_error("the play button cannot be tapped");
        step(driver);
    }
    for (long i = 0;
         i < kStartFrames && !stopped() && (hero.isDeath || screens.m_GameOverScreen->activeInHierarchy());
         ++i)
        step(driver);
    if (stopped()) return false;
    // The loop above also ends when its frames run out, so its conditions are tested again. The
    // score must be 0 as well, which tells a fresh run from one that merely carried on.
    if (hero.isDeath || screens.m_GameOverScreen->activeInHierarchy() || Settings::get().iCurrentScore() != 0)
        throw std::runtime_error("the play button did not start a fresh run");
    return true;
}

// Leaves the obstacles and coins empty, since gathering them means walking the tagged objects;
// PlayOn fills them in for frames in which the policy searches.
BotView BotRunner::ViewOf(const HeroScript& hero, const InGameScript& flight, const Transform& course) {
    BotView view;
    view.drone = layoutBox(*hero.m_BoxCollider);
    view.droneX = hero.transform().localPosition().x;
    view.droneY = hero.transform().localPosition().y;
    view.courseY = course.localPosition().y;
    view.drawnX = hero.transform().drawnLocalPosition().x;
    view.drawnY = hero.transform().drawnLocalPosition().y;
    view.drawnCourseY = course.drawnLocalPosition().y;
    view.halfWidth = flight.halfWidth();
    return view;
}

BotRunner::Run BotRunner::PlayOn(FrameDriver& driver, std::uint32_t seed) {
    const auto wallStart = std::chrono::steady_clock::now();
    PlatformLog::Capture log;
    Settings& settings = Settings::get();
    Engine& engine = driver.engine();
    Run run;
    run.seed = seed;
    run.frames = engine.time().frameCount;  // until finish() counts the run's own
    run.gameErrors = engine.uncaughtErrors().size();
    // Asking also records the answer in run.stopped, which is how the code after the loop knows of
    // a stop noticed inside OpenGame or PlayAgain.
    const auto stopped = [&] {
        run.stopped = StopSignals::receivedSignal() != 0;
        return run.stopped;
    };
    if (!OpenGame(driver, stopped)) return finish(run, engine);

    // These references are taken once, after OpenGame has let the components start, and are used
    // until the run ends, through PlayAgain too. They rely on the scene's objects staying in place
    // across a restart.
    HeroScript& hero = *GameObject::Find(InGameScene::kDrone)->GetComponent<HeroScript>();
    const InGameScript& flight = *hero._InGameScript;
    const Transform& course = hero._ParallaxBgScript->transform();
    const auto& screens = dynamic_cast<const DroneGameOverScript&>(*flight._DroneGameOverScript);
    BotPolicy policy(options_.policy);
    const int coinsAtStart = settings.iCoin();
    bool crashNoted = false, paying = false;
    run.timedOut = true;  // until the run ends otherwise
    for (long frame = 0; frame < options_.maxFrames && !stopped(); ++frame) {
        if (screens.m_GameOverScreen->activeInHierarchy()) {
            run.gameOverShown = true;
            // Read before PlayAgain, which does not succeed until the current score is back at 0.
            run.score = settings.iCurrentScore();
            if (!PlayAgain(driver, hero, screens, stopped)) break;
            run.freshRunStarted = true;
            run.timedOut = false;
            break;
        }
        if (options_.until && settings.iCurrentScore() >= *options_.until) {
            run.timedOut = false;
            break;
        }
        // The offer may stay up for several frames after the tap. The paying flag lets one offer
        // be bought and counted once, and clears when the offer goes, ready for the next crash.
        const bool offer = screens.m_SaveMeScreen->activeInHierarchy();
        if (offer && !paying && settings.iCoin() >= DroneGameOverScript::kContinuationPrice &&
            TapIfShown(engine, "CoinButton")) {
            paying = true;
            ++run.continuations;
        }
        if (!offer) paying = false;

        BotView view = ViewOf(hero, flight, course);
        const bool flying = !hero.isDeath && hero.m_BoxCollider->enabled() &&
                            !hero.m_lbl_CountDown->gameObject().activeInHierarchy();
        // Climbing first raises the drone and then lowers the course, so the height is the
        // difference: a drone at 200 over a course at -3000 crashed at 3200. It is noted in the
        // first frame seen dead; a later crash after a continuation replaces it.
        if (hero.isDeath && !crashNoted) run.crashHeight = static_cast<int>(view.droneY - view.courseY);
        crashNoted = hero.isDeath;
        // Must ask before Decide, which moves the policy's frame count on. If a search ran on
        // empty lists, it would see a free course.
        if (flying && policy.searches()) {
            view.obstacles = seen("Obstacle");
            view.coins = seen("Coin");
        }
        // Exactly one of Decide and Watch is called per frame, because each advances the policy's
        // frame count by one and the predicted hop steps are timed by it. The key is pressed
        // before the frame runs, as the prediction assumes.
        if (flying) {
            const BotAction action = policy.Decide(view);
            if (action == BotAction::Left) engine.input().pressKey(KeyCode::LeftArrow);
            if (action == BotAction::Right) engine.input().pressKey(KeyCode::RightArrow);
        } else {
            policy.Watch(view);
        }
        step(driver);
    }
    // A stop leaves the loop with timedOut still set from the start, so it is cleared here;
    // running out of maxFrames keeps it.
    if (run.stopped) run.timedOut = false;
    if (!run.gameOverShown) run.score = settings.iCurrentScore();
    // The balance has already paid for continuations, so their price is added back to get the
    // coins picked up. If the price were 100, going from 50 to 30 with one continuation would mean
    // 80 picked up.
    run.coins = settings.iCoin() - coinsAtStart + DroneGameOverScript::kContinuationPrice * run.continuations;
    run.modelMisses = policy.modelMisses();
    run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return finish(run, engine);
}

// Until now frames and gameErrors held the engine's counts at the start; subtracting turns them
// into the run's own. A start at 100 frames and an end at 5100 gives 5000. It must be applied once
// per run, early exits included, and also calls the ended hook.
BotRunner::Run BotRunner::finish(Run run, Engine& engine) const {
    run.frames = engine.time().frameCount - run.frames;
    run.gameErrors = engine.uncaughtErrors().size() - run.gameErrors;
    if (options_.hooks.ended) options_.hooks.ended();
    return run;
}

void BotRunner::PrintSummary(const std::vector<Run>& runs, std::ostream& out) {
    std::vector<int> scores;
    long coins = 0, continuations = 0, frames = 0, misses = 0, errors = 0;
    double wall = 0;
    std::map<int, int> heights;  // crash heights by thousands
    int survived = 0;
    std::vector<std::uint32_t> timedOut;
    for (const Run& r : runs) {
        if (r.timedOut) timedOut.push_back(r.seed);
        scores.push_back(r.score);
        coins += r.coins;
        continuations += r.continuations;
        frames += r.frames;
        wall += r.wallSeconds;
        misses += r.modelMisses;
        errors += static_cast<long>(r.gameErrors);
        // Whole-number division picks the band: 3250 / 1000 is 3, printed as 3000-3999. A negative
        // height stands for a run without a crash.
        if (r.crashHeight >= 0)
            ++heights[r.crashHeight / 1000];
        else
            ++survived;
    }
    const double simulated = static_cast<double>(frames) * HeadlessStepper::kFrameLength;
    // At least 1, so that the averages of an empty list come out as 0 instead of dividing by zero.
    const auto n = static_cast<double>(std::max<size_t>(runs.size(), 1));
    out << "runs            " << runs.size() << "\n"
        << "median score    " << percentile(scores, 0.5) << "\n"
        << "p90 score       " << percentile(scores, 0.9) << "\n"
        << "best score      " << (scores.empty() ? 0 : *std::max_element(scores.begin(), scores.end()))
        << "\n"
        << "coins           " << coins << " picked up (" << std::fixed << std::setprecision(1)
        << static_cast<double>(coins) / n << " a run)\n"
        << "continuations   " << continuations << " bought (" << static_cast<double>(continuations) / n
        << " a run)\n"
        << "crash heights   ";
    if (heights.empty()) out << "none";
    for (auto [thousands, count] : heights)
        out << thousands * 1000 << "-" << thousands * 1000 + 999 << ": " << count << "  ";
    if (survived) out << " (no crash: " << survived << ")";
    out << "\n";
    if (!timedOut.empty()) {
        out << "time limit      " << timedOut.size() << " ended by it (seeds";
        for (const std::uint32_t seed : timedOut) out << " " << seed;
        out << ")\n";
    }
    // Simulated seconds over wall seconds: 600 s played in 20 s is 30 x. With no wall time
    // measured it prints 0.
    out << "speed           " << std::setprecision(0) << (wall > 0 ? simulated / wall : 0) << " x real time ("
        << std::setprecision(1) << simulated << " s simulated in " << wall << " s)\n";
    if (misses || errors) out << "model misses    " << misses << ", game errors " << errors << "\n";
}

// The columns follow the header's order, so both change together. The text is built whole in
// memory and handed over in a single write.
void BotRunner::WriteCsv(const std::vector<Run>& runs, const std::filesystem::path& file) {
    std::ostringstream out;
    out << "seed,score,coins,continuations,crash_height,frames,wall_seconds\n";
    for (const Run& r : runs)
        out << r.seed << "," << r.score << "," << r.coins << "," << r.continuations << "," << r.crashHeight
            << "," << r.frames << "," << std::fixed << std::setprecision(3) << r.wallSeconds << "\n";
    AtomicFile::Write(file, out.str());
}
