#pragma once
#include <algorithm>

// When a wait or a timed callback of `delay` seconds, begun at `now`, comes due. Delays
// arrive as floats (0.1f is a little more than 0.1) while the clocks add up frame lengths
// in doubles, so a delay of exactly six frames would otherwise last seven. The due time is
// therefore drawn in by a millionth of the delay, far more than any float rounding and far
// less than a frame: a delay of a whole number of frames lasts exactly that many, and a
// positive delay never comes due while the clock stands still.
inline double DueTime(double now, float delay) {
    return now + static_cast<double>(std::max(0.f, delay)) * (1 - 1e-6);
}
