/*
 * Carries out a play script line by line on an engine without a window and turns the outcome into
 * an exit status. RunProgram opens the script and builds the runner; both Run overloads feed one
 * loop that parses each line and passes it to Execute. Taps, keys and pad buttons go straight to
 * the engine's input, while ad and dialog answers are checked at once and then queued in
 * PendingActions. A script's frames advance in StepFrames, which lets the report look after each
 * one. A ScriptError that reaches the loop ends it, and finish stops the engine before it picks
 * the status.
 */
#include "platform/script/ScriptRunner.h"

#include <cstdio>
#include <optional>
#include <system_error>

#include "platform/ads/AdSimulator.h"
#include "platform/core/FrameService.h"
#include "platform/core/GameObject.h"
#include "platform/dialog/AlertDialog.h"
#include "platform/script/ScriptError.h"
#include "platform/system/Application.h"
#include "platform/system/Device.h"
#include "platform/system/FileText.h"
#include "platform/system/LineReader.h"
#include "platform/system/QuotedText.h"
#include "platform/system/StopSignals.h"
#include "platform/ui/UIClickListener.h"
#include "platform/ui/UIDrawList.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UIViewport.h"
#include "platform/ui/UIWidget.h"

// The script's actions on the platform's services, run at the top of the next frame (after
// the services added before it: the ad simulation), so that the game's handlers run inside
// a frame. Each one that throws is reported on its own.
class ScriptRunner::PendingActions final : public FrameService {
public:
    explicit PendingActions(Engine& engine) : engine_(engine) {}

    // Holds the action until the next BeforeFrame; `what` is the label its error is reported
    // under.
    void add(std::string what, std::function<void()> action) {
        due_.push_back({std::move(what), std::move(action)});
    }

    void BeforeFrame() override {
        // The list is taken out before it is run: an action may lead to another add, which then
        // waits for the following frame instead of growing the vector being walked.
        auto due = std::move(due_);
        due_.clear();
        for (auto& [what, action] : due) {
            try {
                action();
            } catch (...) {
                engine_.errorSink()(what, std::current_exception());
            }
        }
    }
    bool CoversGame() const override { return false; }
    void HandleCoveredInput(const InputState&) override {}

private:
    Engine& engine_;
    std::vector<std::pair<std::string, std::function<void()>>> due_;
};

namespace {
HeadlessStepper::Options stepperOptions(std::uint32_t seed, const ScriptRunner::ReplayHooks& hooks) {
    HeadlessStepper::Options o;
    o.seed = seed;
    o.wrapClock = hooks.wrapClock;
    // A throw in game code does not end the run; finish prints the collected errors and returns
    // kGameError for them.
    o.throwOnError = false;
    return o;
}

AdSimulator& ads(Engine& engine) {
    // Attached by the report, which the runner builds first.
    return *engine.findService<AdSimulator>();
}

// Depth first, a parent before its children. An inactive object cuts off its whole subtree, while
// a match is still searched for further matches below it.
void collectNamed(const GameObject& object, const std::string& name, std::vector<const GameObject*>& out) {
    if (!object.activeInHierarchy()) return;
    if (object.name() == name) out.push_back(&object);
    for (size_t i = 0; i < object.childCount(); ++i) collectNamed(*object.child(i), name, out);
}

std::string quoted(const GameObject& object) {
    return '\'' + ScriptReport::PathOf(object) + '\'';
}

std::string point(Vector2 p) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.1f, %.1f)", p.x, p.y);
    return text;
}

// Why a tap at the centre of `object` does not reach it, or nothing when it does.
std::string tapProblem(const UIDrawList& list, const GameObject& object, Vector2& centre) {
    // The checks go from not drawn, to off the screen, to not hit, so the message names the first
    // obstacle. `centre` is set from here on even when a problem follows; it is a usable tap point
    // only with an empty result.
    const std::optional<Vector2> drawnAt = list.CentreOf(object);
    if (!drawnAt) return quoted(object) + " is not drawn (no enabled widget under an active UI root)";
    centre = *drawnAt;
    if (!UIViewport::layoutRect().Contains(centre))
        return "the centre of " + quoted(object) + " " + point(centre) + " is off the screen";
    const GameObject* hit = list.HitTest(centre);
    // The topmost hit must be the object itself: a child that takes the tap at this point counts
    // as a cover.
    if (hit == &object) return "";
    // Looked at before the cover, because an object without an enabled listener would take no tap
    // even if nothing lay over it.
    const auto* listener = object.GetComponent<UIClickListener>();
    if (!listener || !listener->enabled())
        return quoted(object) + " takes no taps (no enabled click listener); a tap at its centre " +
               point(centre) + " reaches " + (hit ? quoted(*hit) : "nothing");
    if (!hit) return quoted(object) + " is seen edge-on";
    return quoted(object) + " is covered by " + quoted(*hit) + " at its centre " + point(centre);
}

}  // namespace

// The member order matters: stepperOptions reads hooks_, since `hooks` has been moved from by
// then, and report_ needs the engine that stepper_ provides. Destruction runs the other way, so
// the report goes before the stepper.
ScriptRunner::ScriptRunner(Options options, ReplayHooks hooks)
    : options_(options),
      hooks_(std::move(hooks)),
      stepper_(stepperOptions(options.seed, hooks_)),
      engine_(&stepper_.engine()),
      report_(*engine_) {
    auto actions = std::make_unique<PendingActions>(engine());
    // The engine takes ownership on the next line; this plain pointer stays for act to add to.
    actions_ = actions.get();
    engine().addService(std::move(actions));
    // The quit flag is shared by the whole process: one left set by an earlier run would end this
    // one before its first line.
    Application::clearQuitRequest();
}

ScriptRunner::~ScriptRunner() = default;

void ScriptRunner::act(std::string what, std::function<void()> action) {
    actions_->add(std::move(what), std::move(action));
}

// Several active objects may share the name, and the first that a tap reaches wins. With two named
// Close, the first covered and the second free, the second's centre is returned; if both fail, the
// first one's problem is reported.
Vector2 ScriptRunner::TapPoint(const std::string& name) const {
    std::vector<const GameObject*> named;
    for (const auto& root : engine_->roots()) collectNamed(*root, name, named);
    if (named.empty()) throw ScriptError("no active object is named " + QuotedText::Quote(name));
    const UIDrawList& list = UIRoot::Collect();
    std::string firstProblem;
    for (const GameObject* object : named) {
        Vector2 centre;
        const std::string problem = tapProblem(list, *object, centre);
        if (problem.empty()) return centre;
        if (firstProblem.empty()) firstProblem = problem;
    }
    throw ScriptError("cannot tap " + QuotedText::Quote(name) + ": " + firstProblem);
}

void ScriptRunner::Execute(const ScriptCommand& command) {
    using Kind = ScriptCommand::Kind;
    // Told before the command is carried out, so the hook also hears of one that then throws
    // ScriptError.
    if (command.actsOnEnvironment() && hooks_.onEnvironmentCommand) hooks_.onEnvironmentCommand(command);
    switch (command.kind) {
        case Kind::Frames:
            StepFrames(command.frames);
            break;
        case Kind::Seconds:
            StepFrames(HeadlessStepper::FramesIn(command.seconds));
            break;
        case Kind::Tap:
            // The point is worked out now, from the scene as it stands, though the tap is
            // delivered in the next frame.
            engine().input().tap(TapPoint(command.name));
            break;
        case Kind::Key:
            engine().input().pressKey(command.key);
            break;
        case Kind::Pad:
            engine().input().pressPad(command.pad);
            break;
        case Kind::AdOutcome:
            ads(engine()).SetLoadOutcome(command.format, command.yes);
            break;
        case Kind::AdReward:
            EndRewardedAd(command.yes);
            break;
        case Kind::AdClose:
            CloseFullScreenAd();
            break;
        case Kind::Dialog:
            TapDialog(command.name);
            break;
        // Advances no frame, so a tap given just before shows no effect yet. The flush lets a
        // program at the other end of a pipe read the line before it sends its next command.
        case Kind::Dump:
            *options_.dumps << report_.Report(command.names) << '\n' << std::flush;
            break;
    }
}

// Quit and stop signals are checked before each frame: when the game quits in the third frame of
// `frames 100`, that frame is still polled and the other 97 are dropped. Zero or fewer frames do
// nothing.
void ScriptRunner::StepFrames(long frames) {
    for (long i = 0; i < frames && !Application::quitRequested() && !StopSignals::receivedSignal(); ++i) {
        stepper_.runFrames(1);
        report_.Poll();
    }
}

void ScriptRunner::EndRewardedAd(bool earn) {
    // Checked now, so that a misplaced command fails with its own line number; the queued action
    // has to look again when its frame comes.
    const auto showing = ads(engine()).showing();
    if (!showing || showing->format != AdFormat::Rewarded) throw ScriptError("no rewarded ad is showing");
    act("the script's ads reward", [this, earn] {
        AdSimulator& sdk = ads(engine());
        // It may have ended by itself at the top of this frame.
        const auto now = sdk.showing();
        if (!now) return;
        if (earn && !now->rewardEarned) sdk.EarnReward();
        // Asked again because the ad may have ended while the reward was being given.
        if (sdk.showing()) sdk.CloseAd();
    });
}

void ScriptRunner::CloseFullScreenAd() {
    if (!ads(engine()).showing()) throw ScriptError("no full-screen ad is showing");
    act("the script's ads close", [this] {
        AdSimulator& sdk = ads(engine());
        if (sdk.showing()) sdk.CloseAd();
    });
}

void ScriptRunner::TapDialog(const std::string& label) {
    const AlertDialog* dialog = engine().findService<AlertDialog>();
    // The conditional makes a temporary optional, which the reference keeps alive to the end of
    // the function.
    const auto& shown = dialog ? dialog->showing() : std::nullopt;
    if (!shown) throw ScriptError("no dialog is showing");
    if (label != shown->positiveLabel && label != shown->negativeLabel)
        throw ScriptError("the dialog has no button " + QuotedText::Quote(label) + " (its buttons: '" +
                          shown->positiveLabel + "', '" + shown->negativeLabel + "')");
    // The label is captured by value, as the command it came from may be gone when the frame runs.
    act("the script's dialog tap", [this, label] {
        AlertDialog& d = AlertDialog::current();
        if (!d.showing()) return;
        report_.ForgetDialog();
        d.Tap(label);
    });
}

int ScriptRunner::Run(std::istream& script) {
    return run([&](std::string& line) { return static_cast<bool>(std::getline(script, line)); });
}

int ScriptRunner::Run(LineReader& script) {
    return run([&](std::string& line) {
        LineReader::Status status;
        // A read failure becomes a ScriptError so that the loop reports it with the line number,
        // like a bad command.
        try {
            status = script.Next(line);
        } catch (const std::system_error& e) {
            throw ScriptError(std::string("cannot read the script: ") + e.code().message());
        }
        switch (status) {
            case LineReader::Status::Line:
                return true;
            case LineReader::Status::TooLong:
                throw ScriptError("the line is longer than " + FileText::SizeText(kMaxLine));
            case LineReader::Status::End:
            // A stop while waiting ends the script like its end does; finish then finds the signal
            // and returns its status.
            case LineReader::Status::Stopped:
                break;
        }
        return false;
    });
}

int ScriptRunner::run(const std::function<bool(std::string&)>& nextLine) {
    // Notes what the first scene brought up before the script's first line runs.
    report_.Poll();
    std::string line;
    for (long number = 1; !Application::quitRequested() && !StopSignals::receivedSignal(); ++number) {
        try {
            if (!nextLine(line)) break;
            if (const auto command = ScriptCommand::Parse(line)) Execute(*command);
        } catch (const ScriptError& e) {
            *options_.errors << "line " << number << ": " << e.what() << '\n';
            // The result is dropped on purpose: a script error outranks game errors and signals in
            // the returned status.
            finish();
            return kScriptError;
        }
    }
    return finish();
}

int ScriptRunner::finish() {
    // Stopping comes first, so that errors thrown by the quit hooks are still printed and counted
    // below. A signal then outranks game errors.
    Stop();
    for (const std::string& error : engine().uncaughtErrors()) *options_.errors << error << '\n';
    options_.errors->flush();
    if (StopSignals::receivedSignal()) return StopSignals::exitStatus();
    return engine().uncaughtErrors().empty() ? kSuccess : kGameError;
}

int ScriptRunner::RunProgram(const std::string& script, Options options,
                             const std::function<void(Engine&)>& loadFirstScene, ReplayHooks hooks) {
    // Lives until the function returns, because the line reader works on its descriptor; it stays
    // empty for "-", which reads descriptor 0.
    std::optional<FileText::Handle> file;
    if (script != "-") {
        try {
            file.emplace(FileText::Open(script));
        } catch (const std::system_error& e) {
            *options.errors << "cannot read the script " << QuotedText::Printable(script, 200) << ": "
                            << e.code().message() << '\n';
            return kScriptError;
        }
    }
    // Done before the engine and the first scene exist, so that neither can read an identifier
    // made otherwise.
    Device::SeedIdentifier(options.seed);
    // Copied out because the next line moves `hooks` away.
    const std::function<void()> ended = hooks.ended;
    ScriptRunner runner(options, std::move(hooks));
    try {
        // A throw here is reported and the script still runs.
        loadFirstScene(runner.engine());
    } catch (...) {
        runner.engine().errorSink()("loading the first scene", std::current_exception());
    }
    LineReader lines(file ? file->fd() : 0, kMaxLine);
    const int status = runner.Run(lines);
    if (ended) ended();
    return status;
}
