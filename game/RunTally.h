#pragma once
#include <cstdint>

// What a run did besides its score, counted from its first frame (a fresh run's reset of the
// course) to its end; a continuation goes on counting into the same run.
struct RunTally {
    std::int32_t coinsPicked = 0;
    std::int32_t coinsSpent = 0;
    std::int32_t continuationsByCoins = 0;
    std::int32_t continuationsByVideo = 0;
    std::int32_t bestBefore = 0;  // the best score when the run began
    long firstFrame = 0;
    float startTime = 0;    // game time at the first frame
    bool recorded = false;  // the run's record was made: it ended
};
