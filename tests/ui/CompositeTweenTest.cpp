/*
 * Runs TweenConcurrent and TweenSequence over real position tweens and checks which children are
 * enabled, and when and how often the composite reports its end. The helpers give each child an
 * object of its own, wire the children into a composite that starts disabled, and attach a Watch
 * to its finish. A test then calls Begin and steps the engine to moments that lie between two
 * expected ends. Each stepper is made before the objects that live in its engine, and each Watch
 * before the stepper, so that it outlives the callbacks that refer to it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/headless/HeadlessStepper.h"
#include "platform/ui/TweenPosition.h"
#include "ui/TweenConcurrent.h"
#include "ui/TweenSequence.h"

namespace {
constexpr double kFrame = HeadlessStepper::kFrameLength;

// A child tween on its own object, moving it to x = 100 over `duration`.
TweenPosition* child(GameObject& parent, const char* name, float duration) {
    GameObject* o = GameObject::Create(name, &parent);
    auto* t = o->AddComponent<TweenPosition>();
    t->duration = duration;
    t->to = {100, 0, 0};
    return t;
}

// Builds an idle composite the way a scene does: its list is wired before it wakes.
template <class Composite>
Composite* composite(const std::vector<TweenPosition*>& children, std::vector<Ref<UITweener>> extra = {}) {
    // Set by the builder below, which captures by reference; Instantiate therefore has to run
    // before this function returns.
    Composite* c = nullptr;
    const Template tmpl("composite", [&](GameObject& root) {
        c = root.AddComponent<Composite>();
        // Keeps the composite from playing when it wakes; the tests start it with Begin.
        c->setEnabled(false);
        for (TweenPosition* t : children) c->tweeners.emplace_back(t);
        // The extra entries follow the children, and can be unset, another composite or a child
        // that is already listed.
        for (auto& e : extra) c->tweeners.push_back(e);
    });
    tmpl.Instantiate();
    return c;
}

// What a composite reported: how often it finished, and the engine's unscaled time at the latest
// finish, -1 before the first.
struct Watch {
    int finishes = 0;
    double at = -1;
};
// The callback stays for every run of the tween and keeps references to both the watch and the
// stepper, so both must outlive the tween.
void watch(UITweener& tween, Watch& w, HeadlessStepper& stepper) {
    tween.AddOnFinished([&w, &stepper] {
        ++w.finishes;
        w.at = stepper.engine().time().unscaledTime;
    });
}
}  // namespace

TEST(TweenConcurrent, FinishesOnceWhenTheLastChildFinishesWhateverTheOrder) {
    // The same three durations, with the longest in the last, the first and the middle place.
    const float orders[][3] = {{0.2f, 0.4f, 0.6f}, {0.6f, 0.2f, 0.4f}, {0.4f, 0.6f, 0.2f}};
    for (const auto& durations : orders) {
        Watch w;
        HeadlessStepper stepper;
        GameObject* holder = GameObject::Create("holder");
        std::vector<TweenPosition*> kids;
        for (float d : durations) kids.push_back(child(*holder, "kid", d));
        auto* all = composite<TweenConcurrent>(kids);
        for (auto* k : kids) EXPECT_FALSE(k->enabled()) << "wiring disables the children";
        watch(*all, w, stepper);

        // A duration of 99 s could not pass in this test, so a finish can only come from the
        // children.
        TweenConcurrent::Begin(all->gameObject(), 99);
        for (auto* k : kids) EXPECT_TRUE(k->enabled());
        stepper.runSeconds(0.5);
        EXPECT_EQ(w.finishes, 0);
        // After 0.5 s the children of 0.2 s and 0.4 s are done and the one of 0.6 s still runs.
        EXPECT_EQ(all->finishedTweensCount, 2);
        stepper.runSeconds(1);
        EXPECT_EQ(w.finishes, 1);
        // An end is noticed only on a frame, hence the tolerance of one and a half frames around
        // 0.6 s.
        EXPECT_NEAR(w.at, 0.6, kFrame * 1.5)
            << "when the longest child ends, not after the composite's own duration";
        EXPECT_FALSE(all->enabled());
    }
}

TEST(TweenSequence, PlaysItsChildrenOneAfterAnother) {
    Watch w;
    HeadlessStepper stepper;
    GameObject* holder = GameObject::Create("holder");
    TweenPosition* a = child(*holder, "A", 0.5f);
    TweenPosition* b = child(*holder, "B", 0.5f);
    TweenPosition* c = child(*holder, "C", 0.5f);
    auto* seq = composite<TweenSequence>({a, b, c});
    watch(*seq, w, stepper);

    // One character for each child in playing order: its name while it is enabled, a dash
    // otherwise.
    auto running = [&] {
        std::string s;
        for (auto* t : {a, b, c}) s += t->enabled() ? t->gameObject().name() : "-";
        return s;
    };
    EXPECT_EQ(running(), "---");
    TweenSequence::Begin(seq->gameObject(), 0);
    EXPECT_EQ(running(), "A--");
    // The checks fall at 0.6, 1.1 and 1.6 s, about 0.1 s after the ends expected at 0.5, 1.0 and
    // 1.5 s, so a few frames of delay do not matter.
    stepper.runSeconds(0.6);
    EXPECT_EQ(running(), "-B-");
    EXPECT_FLOAT_EQ(a->transform().localPosition().x, 100);
    // The last child has not been sampled yet: it keeps its place until its turn comes.
    EXPECT_FLOAT_EQ(c->transform().localPosition().x, 0);
    stepper.runSeconds(0.5);
    EXPECT_EQ(running(), "--C");
    EXPECT_EQ(w.finishes, 0);
    stepper.runSeconds(0.5);
    EXPECT_EQ(running(), "---");
    EXPECT_EQ(w.finishes, 1);
    EXPECT_FALSE(seq->enabled());
}

TEST(CompositeTweens, EmptyListsAndLoopingChildrenNeverFinish) {
    for (bool looping : {false, true}) {
        Watch concurrentDone, sequenceDone;
        HeadlessStepper stepper;
        GameObject* holder = GameObject::Create("holder");
        std::vector<TweenPosition*> kids;
        if (looping) {
            kids = {child(*holder, "once", 0.2f), child(*holder, "loop", 0.2f)};
            // Such a tween starts over at its end instead of finishing, so whoever waits for it
            // waits for good.
            kids[1]->style = UITweener::Style::Loop;
        }
        auto* all = composite<TweenConcurrent>(kids);
        // The looping child goes first here, so the sequence never gets to the other one; the
        // concurrent tween sees one child finish and waits for the second. Both composites share
        // these children.
        auto* seq = composite<TweenSequence>(looping ? std::vector{kids[1], kids[0]} : kids);
        watch(*all, concurrentDone, stepper);
        watch(*seq, sequenceDone, stepper);
        TweenConcurrent::Begin(all->gameObject(), 0.1f);
        TweenSequence::Begin(seq->gameObject(), 0.1f);
        stepper.runSeconds(5);
        EXPECT_EQ(concurrentDone.finishes, 0) << (looping ? "looping child" : "empty list");
        EXPECT_EQ(sequenceDone.finishes, 0) << (looping ? "looping child" : "empty list");
        EXPECT_TRUE(all->enabled());
        EXPECT_TRUE(seq->enabled());
    }
}

TEST(CompositeTweens, EnablingAgainRunsTheWholeCompositeAgain) {
    Watch all, seq;
    HeadlessStepper stepper;
    GameObject* holder = GameObject::Create("holder");
    auto* together = composite<TweenConcurrent>({child(*holder, "A", 0.2f), child(*holder, "B", 0.3f)});
    TweenPosition* first = child(*holder, "C", 0.2f);
    auto* inTurn = composite<TweenSequence>({first, child(*holder, "D", 0.2f)});
    watch(*together, all, stepper);
    watch(*inTurn, seq, stepper);
    // In each run the first check is at 0.25 s, when A and C are done but B (0.3 s) and D (until
    // 0.4 s) still run; the second, at 0.5 s, is after both ends.
    for (int run = 1; run <= 2; ++run) {
        TweenConcurrent::Begin(together->gameObject(), 0);
        TweenSequence::Begin(inTurn->gameObject(), 0);
        // In the second run this child stands at its end from the first one, so Begin itself has
        // to put it back, before a frame has passed.
        EXPECT_FLOAT_EQ(first->tweenFactor(), 0) << "children start from their beginning";
        stepper.runSeconds(0.25);
        EXPECT_EQ(all.finishes, run - 1);
        EXPECT_EQ(seq.finishes, run - 1) << "the second child still runs";
        stepper.runSeconds(0.25);
        EXPECT_EQ(all.finishes, run);
        EXPECT_EQ(seq.finishes, run);
    }
}

TEST(CompositeTweens, StrayFinishesDoNotCountAndSequencesStepOverUnsetEntries) {
    Watch all, seq;
    HeadlessStepper stepper;
    GameObject* holder = GameObject::Create("holder");
    TweenPosition* a = child(*holder, "A", 0.1f);
    TweenPosition* b = child(*holder, "B", 0.1f);
    auto* together = composite<TweenConcurrent>({a, b});
    watch(*together, all, stepper);
    a->Play();  // on its own, while the composite is idle
    b->Play();
    stepper.runSeconds(0.3);
    EXPECT_EQ(all.finishes, 0);
    // Children's finishes that arrive while the composite is idle are left out of its count.
    EXPECT_EQ(together->finishedTweensCount, 0);

    TweenPosition* c = child(*holder, "C", 0.1f);
    // The entries are C, an unset one, then A. C ends at about 0.1 s and A at about 0.2 s, so the
    // unset entry takes no noticeable time.
    auto* withGap = composite<TweenSequence>({c}, {Ref<UITweener>{}, Ref<UITweener>(a)});
    watch(*withGap, seq, stepper);
    TweenSequence::Begin(withGap->gameObject(), 0);
    stepper.runSeconds(0.15);
    EXPECT_TRUE(a->enabled()) << "the unset entry is stepped over";
    stepper.runSeconds(0.1);
    EXPECT_EQ(seq.finishes, 1);
}

TEST(CompositeTweens, AFinishedCallbackCanStartTheCompositeAgain) {
    Watch w;
    HeadlessStepper stepper;
    GameObject* holder = GameObject::Create("holder");
    auto* seq = composite<TweenSequence>({child(*holder, "A", 0.2f)});
    watch(*seq, w, stepper);
    // With true the callback runs for one finish only; a lasting one would start the sequence
    // again after every run, and the last check would fail. The watch was added without it and
    // counts both runs.
    seq->AddOnFinished([seq] { TweenSequence::Begin(seq->gameObject(), 0); }, true);
    TweenSequence::Begin(seq->gameObject(), 0);
    stepper.runSeconds(0.25);
    EXPECT_EQ(w.finishes, 1);
    EXPECT_TRUE(seq->enabled()) << "started again from its own callback";
    stepper.runSeconds(0.2);
    EXPECT_EQ(w.finishes, 2);
    EXPECT_FALSE(seq->enabled());
}

TEST(CompositeTweens, NestAndListTheSameChildTwice) {
    Watch w;
    HeadlessStepper stepper;
    GameObject* holder = GameObject::Create("holder");
    TweenPosition* a = child(*holder, "A", 0.2f);
    TweenPosition* b = child(*holder, "B", 0.2f);
    auto* inner = composite<TweenConcurrent>({a, b});
    // The outer order is A, then A and B together, then A again, with turns that end at about 0.2,
    // 0.4 and 0.6 s. The checks at 0.25, 0.45 and 0.65 s each fall just after one of them.
    auto* outer = composite<TweenSequence>({a}, {Ref<UITweener>(inner), Ref<UITweener>(a)});
    watch(*outer, w, stepper);
    TweenSequence::Begin(outer->gameObject(), 0);
    stepper.runSeconds(0.25);  // A
    EXPECT_TRUE(b->enabled()) << "the inner composite runs";
    stepper.runSeconds(0.2);  // A and B together
    // A finished within the inner composite too, but that must move the outer sequence on by one
    // entry only, to A's second turn.
    EXPECT_EQ(w.finishes, 0);
    EXPECT_TRUE(a->enabled()) << "A's second turn";
    stepper.runSeconds(0.2);
    EXPECT_EQ(w.finishes, 1);
}

TEST(TweenConcurrent, AnUnsetEntryIsAnErrorWhenItIsCreated) {
    HeadlessStepper stepper;
    GameObject* holder = GameObject::Create("holder");
    // The error comes while the composite is built, before any Begin; a sequence, by contrast,
    // accepts an unset entry and passes over it.
    EXPECT_THROW(composite<TweenConcurrent>({child(*holder, "A", 1)}, {Ref<UITweener>{}}),
                 MissingReferenceError);
}
