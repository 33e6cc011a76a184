/*
 * Animates a number held as label text: Begin parses the current text as the starting value, and
 * each sample then overwrites the text. With a format string that adds other characters, the text
 * may no longer parse, and a later Value() or Begin throws.
 */
#include "ui/TweenLabelCounter.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <stdexcept>
#include <string_view>

#include "ui/CompositeFormat.h"

namespace {
bool isSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

int parseDecimal(std::string_view text) {
    if (text.empty()) return 0;  // our labels' empty text stands for an unset one
    // Taken before trimming, so errors quote the label's full text. Text of white space alone is
    // not the empty case above: it trims to nothing and is rejected.
    const std::string quoted = "the label text \"" + std::string(text) + "\"";
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    std::string_view number = text;
    if (!number.empty() && number.front() == '+') number.remove_prefix(1);
    // from_chars takes a '-' itself, but no '+' and no second sign.
    const bool signOk = !number.empty() && (std::isdigit(static_cast<unsigned char>(number.front())) ||
                                            (number.front() == '-' && text.front() != '+'));
    int value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // Trailing characters are checked before the range, so "99999999999x" is not a whole number
    // while "99999999999" is out of range.
    if (!signOk || error == std::errc::invalid_argument || end != number.data() + number.size())
        throw std::invalid_argument(quoted + " is not a whole number");
    if (error == std::errc::result_out_of_range)
        throw std::out_of_range(quoted + " is beyond a 32-bit number");
    return value;
}
}  // namespace

void TweenLabelCounter::Awake() {
    _label = GetComponent<UILabel>();
}

UILabel& TweenLabelCounter::RequireLabel() {
    return OwnComponent(_label, "TweenLabelCounter", "label");
}

int TweenLabelCounter::Value() {
    return parseDecimal(RequireLabel().text);
}

void TweenLabelCounter::setValue(int value) {
    RequireLabel().text = std::to_string(value);
}

TweenLabelCounter* TweenLabelCounter::Begin(GameObject& object, float duration, int value) {
    auto* tween = UITweener::Begin<TweenLabelCounter>(object, duration);
    tween->from = tween->Value();
    tween->to = value;
    // Must follow the assignments, since an instant tween shows its end value here.
    tween->FinishNowIfInstant();
    return tween;
}

void TweenLabelCounter::OnUpdate(float factor, bool /*isFinished*/) {
    UILabel& target = RequireLabel();
    const float mixed = (1 - factor) * static_cast<float>(from) + factor * static_cast<float>(to);
    // A curve may overshoot past what 32 bits hold.
    const double whole = std::clamp(std::floor(static_cast<double>(mixed)), double{INT_MIN}, double{INT_MAX});
    // The clamp works in double because a float would round INT_MAX up to 2147483648, which this
    // cast cannot hold. Flooring goes downwards for negatives too: halfway from 0 to -3 shows -2.
    std::string text = std::to_string(static_cast<int>(whole));
    if (formatString && !formatString->empty()) text = CompositeFormat::Format(*formatString, text);
    target.text = std::move(text);
}
