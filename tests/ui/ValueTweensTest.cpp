/*
 * Checks the tweens that write a value into a widget, TweenLabelCounter for a label's number and
 * TweenSlider for a slider, along with the CompositeFormat text the counter uses. Sample is called
 * directly where only the arithmetic matters, and Begin with stepped frames where time does. Begin
 * takes its start from what the widget shows at that moment, so a label's text is both the output
 * of one count and the input of the next.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/GameObject.h"
#include "platform/headless/HeadlessStepper.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISlider.h"
#include "ui/CompositeFormat.h"
#include "ui/TweenLabelCounter.h"
#include "ui/TweenSlider.h"

namespace {
constexpr long kSecond = 60;  // frames of the stepper

UILabel* label(const char* text) {
    auto* l = GameObject::Create("lbl_Count")->AddComponent<UILabel>();
    l->text = text;
    return l;
}
}  // namespace

TEST(TweenLabelCounter, SamplesTheFloorOfTheMixAndFormatsIt) {
    // The floor goes down for negative numbers too: -10 x 0.55 is -5.5 and shows -6, not -5. In
    // the formats, {0,3} pads 7 on the left to three characters, and doubled braces stand for
    // single ones.
    struct Case {
        int from, to;
        float factor;
        std::optional<std::string> format;
        const char* shown;
    } cases[] = {
        {0, 10, 0.5f, {}, "5"},
        {0, 10, 0.99f, {}, "9"},
        {0, 10, 1, {}, "10"},
        {0, -10, 0.55f, {}, "-6"},
        {0, 10, 0.75f, "x{0}", "x7"},
        {0, 10, 0.75f, "", "7"},
        {0, 10, 0.75f, "{0,3}|", "  7|"},
        {0, 10, 0.75f, "{{{0}}}", "{7}"},
        {350, 1200, 0, "Score {0}", "Score 350"},
    };
    HeadlessStepper stepper;
    UILabel* l = label("0");
    auto* counter = l->gameObject().AddComponent<TweenLabelCounter>();
    EXPECT_EQ(counter->label(), l) << "the label on its own object";
    for (const Case& c : cases) {
        counter->from = c.from;
        counter->to = c.to;
        counter->formatString = c.format;
        counter->Sample(c.factor, false);
        EXPECT_EQ(l->text, c.shown) << c.from << " to " << c.to << " at " << c.factor;
    }
}

TEST(TweenLabelCounter, BeginCountsFromTheNumberShownToTheTarget) {
    HeadlessStepper stepper;
    UILabel* l = label("40");
    // The 40 shown before plays no part in the result, as no time passes between the start and the
    // target.
    TweenLabelCounter* now = TweenLabelCounter::Begin(l->gameObject(), 0, 7);
    EXPECT_EQ(l->text, "7") << "duration 0: at once";
    EXPECT_FALSE(now->enabled());

    TweenLabelCounter* counting = TweenLabelCounter::Begin(l->gameObject(), 1, 67);
    EXPECT_EQ(counting, now) << "the same component";
    // The start is read back from the label, where the first Begin left 7.
    EXPECT_EQ(counting->from, 7);
    stepper.runFrames(kSecond / 2);
    // From 7 to 67 is 60 steps in 60 frames, so after 30 frames the label shows 7 + 30 = 37.
    EXPECT_EQ(l->text, "37");
    stepper.runFrames(kSecond / 2);
    EXPECT_EQ(l->text, "67") << "the target after one second";
    EXPECT_FALSE(counting->enabled());
}

TEST(TweenLabelCounter, ValueReadsOnlyPlainWholeNumbers) {
    HeadlessStepper stepper;
    UILabel* l = label("");
    auto* counter = l->gameObject().AddComponent<TweenLabelCounter>();
    struct Good {
        const char* text;
        int value;
    } good[] = {{"", 0}, {" 42 ", 42}, {"+7", 7}, {"-3", -3}, {"\t2147483647\n", 2147483647}};
    // Blanks around the number and a single sign are accepted, up to the largest int.
    for (const Good& g : good) {
        l->text = g.text;
        EXPECT_EQ(counter->Value(), g.value) << "\"" << g.text << "\"";
    }
    // Blanks inside the number or with no digits, a second sign, a fraction and a hexadecimal
    // prefix are all refused, not read up to the first bad character.
    for (const char* bad : {"x7", "4 2", "+-5", "7.5", " ", "-", "0x10"}) {
        l->text = bad;
        EXPECT_THROW(counter->Value(), std::invalid_argument) << "\"" << bad << "\"";
    }
    // One more than the largest int: well formed, so it gets an exception of another type than the
    // malformed texts.
    l->text = "2147483648";
    EXPECT_THROW(counter->Value(), std::out_of_range);

    counter->setValue(-12);
    EXPECT_EQ(l->text, "-12");
    counter->formatString = "x{0}";
    // Puts a text with a leading x into the label. Begin must read its start from there and fails,
    // although the counter wrote that text itself.
    counter->Sample(1, true);
    EXPECT_THROW(TweenLabelCounter::Begin(l->gameObject(), 1, 5), std::invalid_argument)
        << "the formatted text is no number any more";
}

TEST(TweenLabelCounter, NeedsALabelOnItsObject) {
    HeadlessStepper stepper;
    GameObject* bare = GameObject::Create("bare");
    EXPECT_THROW(TweenLabelCounter::Begin(*bare, 1, 5), MissingReferenceError);
    // Begin had already added the counter when it failed, so the component stays on the object and
    // can be tried again.
    auto* counter = bare->GetComponent<TweenLabelCounter>();
    ASSERT_NE(counter, nullptr);
    EXPECT_THROW(counter->Sample(0.5f, false), MissingReferenceError);

    auto* late = bare->AddComponent<UILabel>();
    late->text = "1";
    // The failed lookups are not remembered: this call finds the label that was added after the
    // counter.
    counter->Sample(1, true);
    EXPECT_EQ(counter->label(), late) << "looked up again when unset";
}

TEST(CompositeFormat, RejectsMalformedFormats) {
    // There is one argument, so only index 0 exists; the others are an open brace never closed, a
    // lone closing brace, an index that is no number or absent, and an alignment without digits.
    for (const char* bad : {"{1}", "{0", "a}b", "{a}", "{}", "{0,}", "{0,-}"})
        EXPECT_THROW(CompositeFormat::Format(bad, "7"), std::invalid_argument) << bad;
    // The argument is a text, so D5 adds no zeros; the alignment -2 pads on the right, which gives
    // "7 " before the exclamation mark.
    EXPECT_EQ(CompositeFormat::Format("{0:D5}-{0,-2}!", "7"), "7-7 !") << "text ignores a format specifier";
}

TEST(TweenSlider, MovesTheSliderValue) {
    HeadlessStepper stepper;
    auto* bar = GameObject::Create("bar")->AddComponent<UISlider>();
    auto* tween = bar->gameObject().AddComponent<TweenSlider>();
    EXPECT_EQ(tween->slider(), bar);
    tween->from = 0.2f;
    tween->to = 1.0f;
    // Halfway from 0.2 to 1.0 is 0.2 + 0.8 x 0.5 = 0.6.
    tween->Sample(0.5f, false);
    EXPECT_FLOAT_EQ(bar->value(), 0.6f);

    // With duration 0 the slider jumps to the target, and the tween already on the object is used
    // and left disabled.
    TweenSlider::Begin(bar->gameObject(), 0, 0.25f);
    EXPECT_FLOAT_EQ(bar->value(), 0.25f);
    EXPECT_FALSE(tween->enabled());
    TweenSlider::Begin(bar->gameObject(), 0.5f, 0.75f);
    // The start is the slider's present value, which replaces the 0.2 set by hand above.
    EXPECT_FLOAT_EQ(tween->from, 0.25f);
    stepper.runFrames(kSecond / 2);
    EXPECT_FLOAT_EQ(bar->value(), 0.75f);

    GameObject* bare = GameObject::Create("bare");
    EXPECT_THROW(TweenSlider::Begin(*bare, 1, 0.5f), MissingReferenceError);
}
