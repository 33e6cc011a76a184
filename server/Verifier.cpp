/*
 * Judges submitted runs: RunWorker claims one from the store, Verify unpacks its replay, reads it
 * and has the game program fly it again, and the verdict goes back to the store. The cheaper tests
 * come first, so a child process is started only for a replay whose header, end and length have
 * passed. Each claim gets its own scratch folder, which holds the unpacked replay and the child's
 * output. A failed test is returned as a verdict with a reason, and exceptions that leave Verify
 * become such a verdict in RunWorker.
 */
#include "server/Verifier.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

#include "platform/replay/ReplayFile.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/FileText.h"
#include "platform/system/ScratchDir.h"
#include "server/Credentials.h"
#include "server/Gzip.h"
#include "server/SocketFilter.h"

namespace {
using Json = nlohmann::json;

// The ad settings every run on the board plays with (the simulated SDK's defaults); only the
// ads' own seed may differ.
constexpr const char* kCanonicalAds =
    R"({"app_id":"sim-app-0000000000","auto_close":true,"banner_ad_unit_id":"sim-banner-0000000001",)"
    R"("banner_fill":1.0,"init_delay":0.5,"interstitial_ad_unit_id":"sim-interstitial-0000000002",)"
    R"("interstitial_duration":3.0,"interstitial_fill":1.0,"load_delay":2.0,"reward_amount":10.0,)"
    R"("reward_countdown":5.0,"reward_type":"coins","rewarded_ad_unit_id":"sim-rewarded-0000000003",)"
    R"("rewarded_fill":1.0})";

// The stored keys a run may start with: a fixed value, or any (none) for what is the player's
// own and changes no rule of the run.
const std::map<std::string, std::optional<Json>>& canonicalPrefs() {
    // Built once, on the first call. A fixed value is an object such as {"int": 1}, so its type
    // name has to match along with the number.
    static const std::map<std::string, std::optional<Json>> keys = {
        {"CURRENT_GAME_DIFFICULTY", Json{{"int", 1}}},
        {"MAX_DIFFI_LEVEL", Json{{"int", 3}}},
        {"NUM_ROW", Json{{"int", 5}}},
        {"NUM_COL", Json{{"int", 5}}},
        {"GAME_TYPE", Json{{"int", 1}}},
        {"PREV_BINGO_COUNT", Json{{"int", 1}}},
        {"CURR_BINGO_COUNT", Json{{"int", 1}}},
        {"CURRENT_WORLD_ID", Json{{"int", 1}}},
        {"CURRENT_WORLD_INDEDX_ID", Json{{"int", 1}}},
        {"CURRENT_LEVEL_ID", Json{{"int", 1}}},
        {"IS_REPLAY_ACTIVE", Json{{"int", 0}}},
        {"COINS_COUNT", std::nullopt},
        {"BEST_SCORE", std::nullopt},
        {"CURRENT_SCORE", std::nullopt},
        {"IS_MUSIC", std::nullopt},
        {"IS_SOUND_FX", std::nullopt},
        {"IS_CHANGE_BG_SOUND", std::nullopt},
        {"IS_RATED_APP", std::nullopt},
        {"HINT_RUNS", std::nullopt},
        {"MUSIC_VOLUME", std::nullopt},
        {"SOUND_FX_VOLUME", std::nullopt},
        {"__KEYS", std::nullopt},
    };
    return keys;
}

std::optional<std::string> adsRefusal(const std::string& ads) {
    Json recorded = Json::parse(ads, nullptr, false);
    if (!recorded.is_object()) return "the header's ad settings are not canonical";
    recorded.erase("seed");
    const Json canonical = Json::parse(kCanonicalAds);
    // This pass refuses extra and changed keys, the next one missing keys. contains must come
    // before the lookup, since operator[] on a const object is undefined for an absent key;
    // numbers compare by value, so 10 equals 10.0.
    for (const auto& [key, value] : recorded.items())
        if (!canonical.contains(key) || canonical[key] != value)
            return "the header's ad setting " + key + " is not canonical";
    for (const auto& [key, value] : canonical.items())
        if (!recorded.contains(key)) return "the header's ad setting " + key + " is missing";
    return std::nullopt;
}

// Absent keys are accepted here, unlike in adsRefusal: those present must be known and, where a
// value is fixed, equal to it.
std::optional<std::string> prefsRefusal(const std::optional<std::string>& prefs) {
    if (!prefs) return std::nullopt;  // a first launch's
    const Json stored = Json::parse(*prefs, nullptr, false);
    if (!stored.is_object()) return "the header's stored data is not canonical";
    for (const auto& [key, value] : stored.items()) {
        const auto known = canonicalPrefs().find(key);
        if (known == canonicalPrefs().end()) return "the header's stored key " + key + " is not canonical";
        if (known->second && *known->second != value)
            return "the header's stored " + key + " " + value.dump() + " is not canonical";
    }
    return std::nullopt;
}

std::string seconds(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", value);
    return text;
}

// What the replay says of itself: read with the replay reader, so a damaged file is refused
// before the game sees it.
struct Flight {
    double gameTime = 0;
    bool continued = false;
    // Stays empty until an End entry is read, which is how Verify knows an unfinished run.
    std::optional<replay::Digest> result;
};

Flight readFlight(ReplayFile& file) {
    const replay::Header& header = file.header();
    Flight flight;
    double lastMono = header.monoBase;
    while (const auto entry = file.Next()) {
        if (entry->kind == ReplayFile::Entry::Kind::Frame)
            for (const auto& [value, reads] : entry->input.mono) lastMono = std::max(lastMono, value);
        if (entry->kind == ReplayFile::Entry::Kind::Digest) {
            const auto screens = entry->digest.find("screens");
            // The countdown of a continuation, which lasts longer than the digests' interval.
            if (screens != entry->digest.end() &&
                screens->second.find("lbl_ReplayCountDown") != std::string::npos)
                flight.continued = true;
        }
        if (entry->kind == ReplayFile::Entry::Kind::End) flight.result = entry->digest;
    }
    // The longer of two measures counts: 3000 frames of 0.02 s are 60 s, but mono readings that
    // reach 75 s past the base make it 75 s.
    flight.gameTime =
        std::max(static_cast<double>(file.lastFrame()) * header.frameLength, lastMono - header.monoBase);
    return flight;
}

struct Check {
    int status = -1;  // the exit status; -1 when it was stopped or died
    bool overTime = false;
    std::string output;
};

// Runs `drone-climb --replay FILE` in the scratch folder under the limits; its output (both
// streams) is kept in a file there.
Check runReplayCheck(const VerifierSettings& settings, const std::filesystem::path& scratch,
                     const std::filesystem::path& replayFile) {
    const std::filesystem::path outputFile = scratch / "check.out";
    const pid_t child = fork();
    if (child < 0) return {-1, false, "the check could not start"};
    if (child == 0) {
        // Soft and hard limit are equal, so an unprivileged game cannot raise the soft one again.
        const auto limit = [](int resource, rlim_t value) {
            const rlimit bound{value, value};
            setrlimit(resource, &bound);
        };
        if (settings.memoryMiB > 0) limit(RLIMIT_DATA, static_cast<rlim_t>(settings.memoryMiB) << 20);
        limit(RLIMIT_FSIZE, static_cast<rlim_t>(settings.scratchMiB) << 20);
        // One second above the wall limit, so a check that runs on a single thread meets the
        // parent's deadline first.
        limit(RLIMIT_CPU, static_cast<rlim_t>(settings.timeLimit) + 1);
        limit(RLIMIT_CORE, 0);
        // Set after the fork because a child does not inherit it; it ends the game when the worker
        // dies.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        const int out = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // _exit leaves without running the exit handlers or flushing the stdio buffers copied from
        // the worker; the 127 reaches Verify as a failed check.
        if (out < 0 || chdir(scratch.c_str()) != 0) _exit(127);
        dup2(out, 1);
        dup2(out, 2);
        const int nothing = ::open("/dev/null", O_RDONLY);
        dup2(nothing, 0);
        const std::string home = "HOME=" + scratch.string(), tmp = "TMPDIR=" + scratch.string(),
                          data = "XDG_DATA_HOME=" + scratch.string();
        char* const environment[] = {const_cast<char*>(home.c_str()), const_cast<char*>(tmp.c_str()),
                                     const_cast<char*>(data.c_str()), const_cast<char*>("LC_ALL=C"), nullptr};
        char* const arguments[] = {const_cast<char*>("drone-climb"), const_cast<char*>("--replay"),
                                   const_cast<char*>(replayFile.c_str()), nullptr};
        // Returns only on failure. No PATH search is made, and after the chdir a relative
        // settings.game would be looked up from the scratch folder.
        execve(settings.game.c_str(), arguments, environment);
        _exit(127);
    }
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(settings.timeLimit);
    Check check;
    int status = 0;
    // WNOHANG gives 0 while the child runs, so the loop looks about every 2 ms and can enforce the
    // deadline.
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            // Reaps the killed child, so no zombie stays and the game is gone before its scratch
            // folder is.
            waitpid(child, &status, 0);
            check.overTime = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A child ended by a signal, as by the CPU limit, keeps -1; so does one that exited just
    // before the kill.
    if (WIFEXITED(status) && !check.overTime) check.status = WEXITSTATUS(status);
    check.output = FileText::ReadIfExists(outputFile, 64 * 1024).value_or("");
    return check;
}

std::string firstLineOf(const std::string& text, const std::string& prefix) {
    std::size_t start = 0;
    while (start < text.size()) {
        // A last line without a newline gives npos, which min turns into the text's end.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
        start = end + 1;
    }
    return "";
}

BoardStore::Verdict refused(std::string reason) {
    BoardStore::Verdict verdict;
    verdict.reason = std::move(reason);
    return verdict;
}

volatile sig_atomic_t stopRequested = 0;
}  // namespace

BoardStore::Verdict Verify(const BoardStore::Claim& claim, const VerifierSettings& settings,
                           const std::filesystem::path& scratch) {
    // With maxAttempts 3 a claim whose attempts stand at 4 is refused unread, so a run whose
    // checks keep ending without a verdict does not come back for ever.
    if (claim.attempts > settings.maxAttempts) return refused("the run could not be verified");
    const gzip::Unpacked unpacked = gzip::Unpack(claim.replay, ReplayFile::kMaxSize);
    if (unpacked.result != gzip::Unpacked::Result::Ok)
        return refused("the replay is no gzip stream of a replay");
    const std::filesystem::path replayFile = scratch / "run.replay";
    AtomicFile::Write(replayFile, unpacked.bytes);

    // Declared outside the try because the later tests need them, while the ReplayFile is
    // destroyed before the game starts.
    Flight flight;
    replay::Header header;
    try {
        ReplayFile file(replayFile);
        header = file.header();
        const auto accepted =
            std::find(settings.simulations.begin(), settings.simulations.end(), header.simulation);
        if (accepted == settings.simulations.end())
            return refused("the simulation version " + std::to_string(header.simulation) +
                           " is not accepted");
        if (header.seed != claim.seed) return refused("the course seed is not the ticket's");
        if (auto why = prefsRefusal(header.prefs)) return refused(*why);
        if (auto why = adsRefusal(header.ads)) return refused(*why);
        flight = readFlight(file);
    } catch (const ReplayError& e) {
        return refused(std::string("the replay is damaged: ") + e.what());
    }
    if (!flight.result) return refused("the replay has no end: the run was not finished");
    if (flight.gameTime > kMaxGameSeconds) return refused("the run is longer than 2 hours of game time");
    // Milliseconds to seconds: 90,000 ms between ticket and submission are 90 s, so a game time of
    // 92 s passes and 92.5 s is refused.
    const double wall = static_cast<double>(claim.submitted - claim.issued) / 1000.0;
    if (flight.gameTime > wall + kClockSlackSeconds)
        return refused("the run's game time, " + seconds(flight.gameTime) +
                       ", is longer than the time from its ticket to its submission, " + seconds(wall) +
                       ", plus 2 s");

    const Check check = runReplayCheck(settings, scratch, replayFile);
    if (check.overTime)
        return refused("the replay took longer than " + seconds(settings.timeLimit) + " to verify");
    // A status of -1 lands here too, so a game that crashed or hit a limit is a refusal.
    if (check.status != 0) {
        const std::string why = firstLineOf(check.output, "drone-climb: ");
        return refused("the replay does not repeat" + (why.empty() ? std::string() : ": " + why));
    }
    BoardStore::Verdict verdict;
    verdict.accepted = true;
    // A digest without a score counts as 0; a score that does not start with a number makes stoll
    // throw, which RunWorker turns into a refusal. The test for an end above guarantees that
    // result is set.
    verdict.score = std::stoll(flight.result->count("score") ? flight.result->at("score") : "0");
    verdict.list = flight.continued ? "continued" : "plain";
    verdict.daily = header.daily.value_or("");
    verdict.gameTime = flight.gameTime;
    return verdict;
}

int RunWorker(const std::filesystem::path& database, const VerifierSettings& settings) {
    try {
        // Comes before the database is opened and a game is started, since children inherit the
        // filter.
        SocketFilter::Install();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "drone-climb-board: the verifier does not start: %s\n", e.what());
        return 1;
    }
    // When the parent dies this process gets SIGTERM, and so stops as if asked to.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    struct sigaction stop {};
    stop.sa_handler = [](int) { stopRequested = 1; };
    sigaction(SIGTERM, &stop, nullptr);
    sigaction(SIGINT, &stop, nullptr);
    try {
        BoardStore store(database);
        const std::int64_t worker = getpid();
        // The flag is read between runs, so a run in hand still gets its verdict recorded.
        while (!stopRequested) {
            const auto claim = store.ClaimRun(worker, credentials::NowMs(), settings.leaseMs);
            if (!claim) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                continue;
            }
            BoardStore::Verdict verdict;
            {
                ScratchDir scratch("drone-climb-board-check");
                try {
                    verdict = Verify(*claim, settings, scratch.path());
                } catch (const std::exception& e) {
                    // Only this run is refused and the loop goes on; an exception from the store
                    // or from making the scratch folder ends the worker instead.
                    verdict = refused(std::string("the run could not be verified: ") + e.what());
                }
            }
            store.Finish(*claim, verdict);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "drone-climb-board: the verifier stops: %s\n", e.what());
        return 1;
    }
    return 0;
}
