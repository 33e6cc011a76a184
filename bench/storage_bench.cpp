// Commit latency of the game's persistence, side by side in a scratch directory: a Settings write
// (one DefaultLocalStorage set, one preference-store commit), a JSONLocalStorage set (one
// whole-file rewrite) and, as the reference, a SQLite row commit (WAL, synchronous=FULL).
#include <cstdio>
#include <exception>

#include "bench/LatencyStats.h"
#include "bench/SqliteRowWriter.h"
#include "platform/system/DataPaths.h"
#include "platform/system/ScratchDir.h"
#include "storage/JSONLocalStorage.h"
#include "storage/Settings.h"

int main() try {
    constexpr int kWrites = 1000;
    const ScratchDir dir("drone-climb-bench");
    // Everything below lives in the scratch directory, as in a fresh data directory.
    DataPaths::overrideDataDir(dir.path());

    LatencyStats startUp;
    startUp.time([] { Settings::get(); });
    LatencyStats settings;
    Settings& s = Settings::get();
    for (int i = 0; i < kWrites; ++i) settings.time([&] { s.iCoin(i); });

    LatencyStats json;
    JSONLocalStorage store;
    for (int i = 0; i < 16; ++i) store.SetInt("key_" + std::to_string(i), i);
    for (int i = 0; i < kWrites; ++i) json.time([&] { store.SetInt("coins", i); });

    LatencyStats sqlite;
    SqliteRowWriter db(dir.path() / "reference.sqlite");
    for (int i = 0; i < kWrites; ++i) sqlite.time([&] { db.Write("coins", i); });

    std::printf("commit latency in %s, %d writes each\n", dir.path().c_str(), kWrites);
    std::printf("  %-40s %s\n", "first Settings::get (15 commits)", startUp.summary().c_str());
    std::printf("  %-40s %s\n", "Settings write (DefaultLocalStorage)", settings.summary().c_str());
    std::printf("  %-40s %s\n", "JSONLocalStorage set", json.summary().c_str());
    std::printf("  %-40s %s\n", "SQLite row (WAL, synchronous=FULL)", sqlite.summary().c_str());
    return 0;
} catch (const std::exception& e) {
    std::fprintf(stderr, "storage_bench: %s\n", e.what());
    return 1;
}
