#pragma once
#include <vector>

// A curve through keyframes, each with its slopes on either side (cubic Hermite segments
// between keys). Before the first key and after the last it holds their values; NaN reads
// as the first key's value. A curve without keys hands its argument back unchanged.
class AnimationCurve {
public:
    struct Keyframe {
        float time = 0;
        float value = 0;
        float inTangent = 0;
        float outTangent = 0;
    };

    AnimationCurve() = default;
    // Keys in any order; they are kept sorted by time.
    explicit AnimationCurve(std::vector<Keyframe> keys);
    // The straight line from (0, 0) to (1, 1).
    static AnimationCurve Linear();

    float Evaluate(float time) const;
    const std::vector<Keyframe>& keys() const { return keys_; }

private:
    std::vector<Keyframe> keys_;
};
