#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "server/BoardStore.h"

// How a run is checked, and the limits of the game's replay check it runs.
struct VerifierSettings {
    std::filesystem::path game;    // the drone-climb program
    std::vector<int> simulations;  // the simulation versions accepted
    double timeLimit = 20;         // seconds of the check's wall time
    long memoryMiB = 1024;         // RLIMIT_DATA of the check; 0 for none
    long scratchMiB = 64;          // the largest file the check may write in its scratch folder
    std::int64_t leaseMs = 60'000;
    int maxAttempts = 3;  // claims of a run before it is refused as unverifiable
};

constexpr double kMaxGameSeconds = 2 * 60 * 60;
constexpr double kClockSlackSeconds = 2;

// Checks a claimed run: its header against the ticket and the canonical settings, its length
// against the clock, then flies it again with the game's own replay check. The scratch folder
// is the check's; it is emptied afterwards.
BoardStore::Verdict Verify(const BoardStore::Claim& claim, const VerifierSettings& settings,
                           const std::filesystem::path& scratch);

// A verifier process: installs the socket filter (exit 1 when it cannot), then claims runs from
// the database and records their verdicts until SIGTERM or SIGINT.
int RunWorker(const std::filesystem::path& database, const VerifierSettings& settings);
