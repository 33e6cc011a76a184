#pragma once
#include <optional>
#include <string>

#include "platform/core/Object.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITweener.h"

// Counts the whole number shown in the label on its own object from `from` to `to` over
// the tween's duration: every sample writes floor((1 - f) * from + f * to) as decimal
// text, through `formatString` (its "{0}" takes the number's text) when that is set and
// not empty.
class TweenLabelCounter : public UITweener {
public:
    int from = 0;
    int to = 0;
    std::optional<std::string> formatString;
    Ref<UILabel> _label;

    UILabel* label() const { return _label.get(); }

    // The number the label shows: its text as a plain decimal integer (optional sign and
    // surrounding white space; an empty text reads 0). Other text is a
    // std::invalid_argument, a number beyond 32 bits a std::out_of_range.
    int Value();
    // Writes the number's decimal text, without `formatString`.
    void setValue(int value);

    // Counts the object's label from the number it shows now to `value`. A duration of 0
    // or less shows `value` at once and leaves the tween disabled.
    static TweenLabelCounter* Begin(GameObject& object, float duration, int value);

    void Awake() override;

protected:
    void OnUpdate(float factor, bool isFinished) override;

private:
    // The label, looked up again on the object when unset; none is a MissingReferenceError.
    UILabel& RequireLabel();
};
