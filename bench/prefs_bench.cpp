// Commit latency of the preference store in a scratch directory (on the calling thread; the
// sync follows on the store's own): 1,000 commits of a store that
// holds as many values as the game's settings, one value changed before each commit.
#include <cstdio>
#include <exception>
#include <string>

#include "bench/LatencyStats.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/system/ScratchDir.h"

int main() try {
    const ScratchDir dir("drone-climb-bench");
    PreferenceStore store(dir.path());
    for (int i = 0; i < 16; ++i) store.SetInt("SETTING_" + std::to_string(i), i);
    store.SetString("__KEYS", std::string(300, 'k'));
    store.Save();

    LatencyStats commits;
    for (int i = 0; i < 1000; ++i) {
        store.SetInt("COINS_COUNT", i);
        commits.time([&] { store.Save(); });
    }
    std::printf("preference store commit (%s): %s\n", dir.path().c_str(), commits.summary().c_str());
    return 0;
} catch (const std::exception& e) {
    std::fprintf(stderr, "prefs_bench: %s\n", e.what());
    return 1;
}
