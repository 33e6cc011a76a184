#pragma once
#include <array>
#include <string>

#include "platform/core/Math.h"

class UILabel;

// One step of a 3-2-1-"GO" countdown on a label: the text shows at twice the label's size
// at `fromPos`, then floats to `toPos` while it shrinks to `scale`, over `duration`
// seconds (linear tweens). The resume countdown and the continuation countdown share it.
class CountdownStep {
public:
    // The texts of the countdown's steps, in order.
    static constexpr std::array<const char*, 4> kTexts{"3", "2", "1", "GO"};

    static void Show(UILabel& label, std::string text, Vector3 fromPos, Vector3 toPos, Vector3 scale,
                     float duration);
};
