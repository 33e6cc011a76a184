/*
 * Turns pointer positions and key steps into a value from 0 to 1 and draws it as a bar. SlideTo
 * and Nudge both go through change, which clamps by way of setValue and then reports. Drawing and
 * SlideTo share trackRect, so the knob appears where the pointer put it.
 */
#include "platform/ui/UISlider.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/UIAtlas.h"
#include "platform/ui/UICanvas.h"

namespace {
// Room for the rounding of a value that lies on a step, so that it counts as on it.
constexpr float kOnStep = 1e-4f;
// A greyed slider's fill, and the tint of its knob.
constexpr Color kGreyedFill{0.45f, 0.47f, 0.55f, 1};
constexpr Color kGreyedKnob{0.6f, 0.62f, 0.7f, 1};
}  // namespace

void UISlider::setValue(float value) {
    // NaN needs its own test, because clamp would let it through.
    value_ = std::isnan(value) ? 0 : std::clamp(value, 0.f, 1.f);
}

UIRect UISlider::trackRect() const {
    UIRect track = localRect();
    // With a width of 200, a centred pivot and a thumb of 40, the track runs from -80 to 80, and a
    // localX of 40 gives 0.75.
    const float inset = thumbSprite.empty() ? 0 : thumbSize / 2.f;
    track.xMin += inset;
    track.xMax -= inset;
    if (trackHeight > 0) {
        const float middle = (track.yMin + track.yMax) / 2;
        track.yMin = middle - trackHeight / 2.f;
        track.yMax = middle + trackHeight / 2.f;
    }
    return track;
}

void UISlider::change(float value) {
    const float before = value_;
    setValue(value);
    // Compares after clamping, so pushing on past either end reports nothing.
    if (value_ != before && onChange) onChange(value_);
}

void UISlider::SlideTo(float localX) {
    const UIRect track = trackRect();
    const float length = track.xMax - track.xMin;
    change(length > 0 ? (localX - track.xMin) / length : 0);
}

void UISlider::Nudge(int steps) {
    if (steps == 0 || !(step > 0)) return;
    const float at = value_ / step;
    // With a step of 0.1, 0.25 goes up to 0.3 and down to 0.2. Without the tolerance, a quotient
    // just under 3 would floor to 2, and a step up from 0.3 would stay there.
    const float from = steps > 0 ? std::floor(at + kOnStep) : std::ceil(at - kOnStep);
    change((from + static_cast<float>(steps)) * step);
}

void UISlider::Draw(UICanvas& canvas, const UIBasis& basis) const {
    const UIRect track = trackRect();
    canvas.FillQuad(basis.Map(track), drawColor());
    const float x = track.xMin + (track.xMax - track.xMin) * value_;
    if (value_ > 0) {
        UIRect fill = track;
        fill.xMax = x;
        const Color shown = greyed ? kGreyedFill : fillColor;
        canvas.FillQuad(basis.Map(fill), {shown.r, shown.g, shown.b, shown.a * alpha});
    }
    if (thumbSprite.empty() || thumbSize <= 0) return;
    const float half = thumbSize / 2.f, middle = (track.yMin + track.yMax) / 2;
    const Color knob = greyed ? kGreyedKnob : Color{1, 1, 1, 1};
    canvas.DrawSprite(UIAtlas::Default(), thumbSprite,
                      basis.Map(UIRect{x - half, middle - half, x + half, middle + half}), {0, 0, 1, 1},
                      Color{knob.r, knob.g, knob.b, alpha});
}
