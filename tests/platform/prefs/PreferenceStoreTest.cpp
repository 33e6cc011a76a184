#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <thread>
#include <variant>

#include "platform/prefs/PreferenceStore.h"
#include "platform/system/DataPaths.h"
#include "platform/system/PlatformLog.h"
#include "tests/support/FileSizeLimit.h"

namespace fs = std::filesystem;

namespace {
// Binary mode keeps the bytes exact, which the comparisons with damaged files need. A file that
// cannot be opened gives an empty string, not an error.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces what the file held. The stream is a temporary, so it is flushed and closed before the
// function returns and a store opened next sees all the bytes.
void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class PreferenceStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X in place, so it needs a buffer of its own that it can write
        // to; tmpl holds the real name only after the call.
        std::string tmpl = (fs::temp_directory_path() / "prefs-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        json = dir / PreferenceStore::kJsonFile;
    }
    void TearDown() override { fs::remove_all(dir); }

    // Every file in the directory but the store's own logs.
    std::vector<fs::path> otherFiles() const {
        std::vector<fs::path> found;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path() != log(1) && e.path() != log(2)) found.push_back(e.path());
        return found;
    }
    fs::path log(int n) const { return dir / ("preferences-" + std::to_string(n) + ".log"); }

    fs::path dir;
    fs::path json;  // the store's former file, which it takes over
};

using Stored = std::variant<std::int32_t, float, std::string>;
// The alternative held by value also chooses the setter and getter, so one table can cover all
// three types.
struct RoundTrip {
    std::string key;
    Stored value;
};

void set(PreferenceStore& store, const RoundTrip& c) {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            // The branches must be resolved at compile time: visit instantiates the lambda for
            // each alternative, and SetInt with a string would not compile. T is decayed because v
            // is a const reference.
            if constexpr (std::is_same_v<T, std::int32_t>)
                store.SetInt(c.key, v);
            else if constexpr (std::is_same_v<T, float>)
                store.SetFloat(c.key, v);
            else
                store.SetString(c.key, v);
        },
        c.value);
}

// Reads the key with the getter of the value's type.
Stored get(const PreferenceStore& store, const RoundTrip& c) {
    // The explicit return type is needed because the branches return three different types. The
    // fallbacks -1, -1.0f and "?" occur nowhere in kRoundTrips, so a key that is missing or has
    // the wrong type shows up as a mismatch.
    return std::visit(
        [&](const auto& v) -> Stored {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::int32_t>)
                return store.GetInt(c.key, -1);
            else if constexpr (std::is_same_v<T, float>)
                return store.GetFloat(c.key, -1.0f);
            else
                return store.GetString(c.key, "?");
        },
        c.value);
}

// Edge values of each type. 12345678.0f needs all eight digits, where six-digit text would give
// 1.23457e+07. NaN is left out because it is unequal to itself and would fail the comparison; it
// gets its own check. Keep the keys distinct, as the tests compare the number of stored keys with
// the size of this table.
const std::vector<RoundTrip> kRoundTrips = {
    {"COINS_COUNT", std::int32_t{100}},
    {"min", std::numeric_limits<std::int32_t>::min()},
    {"max", std::numeric_limits<std::int32_t>::max()},
    {"zero", std::int32_t{0}},
    {"tenth", 0.1f},
    {"large", 12345678.0f},
    {"negative", -2.5f},
    {"tiny", std::numeric_limits<float>::denorm_min()},
    {"biggest", std::numeric_limits<float>::max()},
    {"infinite", -std::numeric_limits<float>::infinity()},
    {"player_name", std::string("Ann")},
    {"empty", std::string()},
    {"quoted", std::string("say \"hi\"\\\n\t,:{}")},
    {"unicode", std::string("Zo\xc3\xab \xe2\x9c\x88")},
    {"", std::string("empty key")},
};
}  // namespace

TEST_F(PreferenceStoreTest, ValuesOfEveryTypeSurviveACommitIntoAnotherStore) {
    {
        // The inner scope closes the writer first, so the reader can take its values only from the
        // files.
        PreferenceStore writer(dir);
        for (const auto& c : kRoundTrips) set(writer, c);
        writer.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        EXPECT_TRUE(writer.Save());
    }
    PreferenceStore reader(dir);
    for (const auto& c : kRoundTrips) {
        SCOPED_TRACE(c.key);
        ASSERT_TRUE(reader.HasKey(c.key));
        EXPECT_EQ(get(reader, c), c.value);
    }
    EXPECT_TRUE(std::isnan(reader.GetFloat("nan")));
    // The one extra key is "nan", which is set outside the table.
    EXPECT_EQ(reader.Keys().size(), kRoundTrips.size() + 1);
}

// A second store on the folder reads what the kernel holds: every Save that returned.
TEST_F(PreferenceStoreTest, OnlySaveCommitsSetsAndDeletions) {
    PreferenceStore store(dir);
    store.SetInt("a", 1);
    store.SetInt("b", 2);
    // Each temporary store loads the directory anew, while store itself still holds the
    // uncommitted values.
    EXPECT_FALSE(PreferenceStore(dir).HasKey("a"));
    store.Save();

    store.DeleteKey("a");
    store.SetInt("b", 3);
    // The deletion of "a" and the new value of "b" are both still uncommitted, so the disk shows
    // the state of the first Save: 1 and 2.
    EXPECT_EQ(PreferenceStore(dir).GetInt("a"), 1);
    EXPECT_EQ(PreferenceStore(dir).GetInt("b"), 2);
    store.Save();
    EXPECT_FALSE(PreferenceStore(dir).HasKey("a"));
    EXPECT_EQ(PreferenceStore(dir).GetInt("b"), 3);

    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("b"));
    EXPECT_TRUE(PreferenceStore(dir).HasKey("b"));
    store.Save();
    EXPECT_FALSE(PreferenceStore(dir).HasKey("b"));
    EXPECT_TRUE(otherFiles().empty());
}

// A get of another type than the stored one gives the caller's default; the key stays present.
TEST_F(PreferenceStoreTest, GetOfAnotherTypeGivesTheDefault) {
    PreferenceStore store(dir);
    store.SetInt("int", 7);
    store.SetFloat("float", 7.0f);
    store.SetString("text", "7");
    // Every key is read with all three getters, so each stored type meets both wrong ones. For
    // "float", GetInt gives -1 although 7.0 would convert exactly: nothing is converted between
    // types.
    for (const std::string key : {"int", "float", "text", "missing"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(store.HasKey(key), key != "missing");
        EXPECT_EQ(store.GetInt(key, -1), key == "int" ? 7 : -1);
        EXPECT_EQ(store.GetFloat(key, -1.0f), key == "float" ? 7.0f : -1.0f);
        EXPECT_EQ(store.GetString(key, "default"), key == "text" ? "7" : "default");
    }
    EXPECT_EQ(store.GetInt("missing"), 0);
    EXPECT_EQ(store.GetFloat("missing"), 0.0f);
    EXPECT_EQ(store.GetString("missing"), "");

    // A set with another type replaces the entry, so the old integer 7 can no longer be read
    // through GetInt.
    store.SetString("int", "now text");
    EXPECT_EQ(store.GetInt("int", -1), -1);
    EXPECT_EQ(store.GetString("int"), "now text");
}

namespace {
// Matches the file name only, not the path. A directory is listed in no particular order, hence
// the sort.
std::vector<fs::path> filesStartingWith(const fs::path& dir, const std::string& prefix) {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().starts_with(prefix)) found.push_back(e.path());
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace

// Bytes that hold no whole record are not a log of this store: kept aside, and the store
// starts empty.
TEST_F(PreferenceStoreTest, LogsWithoutAWholeRecordAreMovedAsideAndTheStoreStartsEmpty) {
    std::string record;
    {
        PreferenceStore store(dir);
        store.SetString("name", "Ann");
        store.Save();
    }
    record = readFile(log(1));
    const std::vector<std::pair<std::string, std::string>> damaged = {
        {"text", "hello"},
        {"binary garbage", std::string("\xff\xfe\x00\x01", 4)},
        {"a record cut short", record.substr(0, record.size() - 1)},
        {"a record with a changed byte", record.substr(0, 30) + "X" + record.substr(31)},
        {"zeros", std::string(8192, '\0')},
    };
    for (const auto& [name, bytes] : damaged) {
        SCOPED_TRACE(name);
        for (const auto& f : fs::directory_iterator(dir)) fs::remove_all(f);
        writeFile(log(1), bytes);

        PlatformLog::Capture log;
        PreferenceStore store(dir);
        EXPECT_FALSE(store.HasKey("name"));
        EXPECT_TRUE(store.damagedAtLoad());
        const auto aside = otherFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(aside[0].filename().string().starts_with("preferences-1.log.damaged-"));
        EXPECT_EQ(readFile(aside[0]), bytes);
        const auto errors = log.lines(PlatformLog::Level::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(aside[0].string()), std::string::npos);

        store.SetInt("a", 1);
        EXPECT_TRUE(store.Save());
        EXPECT_EQ(PreferenceStore(dir).GetInt("a"), 1);
        EXPECT_EQ(readFile(aside[0]), bytes);
    }
}

// The store's former file: taken over once, with every value, and then removed.
TEST_F(PreferenceStoreTest, TheFormerJsonFileIsTakenOverOnceLosingNothing) {
    PreferenceValues values;
    for (const auto& c : kRoundTrips) values.emplace(c.key, c.value);
    writeFile(json, PreferenceJson::Write(values));
    {
        PlatformLog::Capture log;
        PreferenceStore store(dir);
        for (const auto& c : kRoundTrips) {
            SCOPED_TRACE(c.key);
            EXPECT_EQ(get(store, c), c.value);
        }
        EXPECT_EQ(store.syncedCommits(), 1u) << "taken over in one commit, on the disk";
        EXPECT_FALSE(store.damagedAtLoad());
        EXPECT_TRUE(log.entries().empty());
    }
    EXPECT_FALSE(fs::exists(json));
    EXPECT_TRUE(otherFiles().empty());
    PreferenceStore again(dir);
    EXPECT_EQ(again.Keys().size(), kRoundTrips.size());
    EXPECT_EQ(again.ToJson(), PreferenceJson::Write(values));
    EXPECT_EQ(again.commits(), 0u);
}

TEST_F(PreferenceStoreTest, AJsonFileThatCannotBeReadIsMovedAsideAndTheStoreStartsEmpty) {
    const std::vector<std::pair<std::string, std::function<void()>>> damaged = {
        {"empty file", [&] { writeFile(json, ""); }},
        {"truncated JSON", [&] { writeFile(json, R"({"a":{"int":5})"); }},
        {"not an object", [&] { writeFile(json, "[1,2,3]"); }},
        {"binary garbage", [&] { writeFile(json, std::string("\xff\xfe\x00\x01", 4)); }},
        {"larger than 1 MiB",
         [&] { writeFile(json, R"({"a":{"string":")" + std::string(1 << 20, 'a') + "\"}}"); }},
        {"a directory",
         [&] {
             fs::create_directory(json);
             writeFile(json / "inside", "kept");
         }},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(json.c_str(), 0644), 0); }},
    };
    for (const auto& [name, make] : damaged) {
        SCOPED_TRACE(name);
        for (const auto& f : fs::directory_iterator(dir)) fs::remove_all(f);
        make();
        PlatformLog::Capture log;
        PreferenceStore store(dir);
        EXPECT_TRUE(store.Keys().empty());
        EXPECT_TRUE(store.damagedAtLoad());
        EXPECT_FALSE(fs::exists(fs::symlink_status(json)));
        const auto aside = filesStartingWith(dir, "preferences.json.damaged-");
        ASSERT_EQ(aside.size(), 1u);
        const auto errors = log.lines(PlatformLog::Level::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(aside[0].string()), std::string::npos) << errors[0];
        if (name == "larger than 1 MiB") {
            EXPECT_NE(errors[0].find("larger than 1 MiB"), std::string::npos);
        }
        if (name == "a FIFO") {
            EXPECT_NE(errors[0].find("not a regular file"), std::string::npos);
        }
    }
}

// One bad entry costs that key only: the others are kept, the file is kept aside with it.
TEST_F(PreferenceStoreTest, AnEntryOfTheJsonFileThatCannotBeReadResetsOnlyThatKey) {
    // Each entry is valid JSON but not a valid preference. 4294967296 is 2^32, one more than 32
    // bits can hold even unsigned, and 1e300 fits a double but not a float, whose largest value is
    // about 3.4e38.
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"untyped value", "5"},
        {"two types", R"({"int":5,"float":1.0})"},
        {"unknown type", R"({"bool":true})"},
        {"integer beyond 32 bits", R"({"int":4294967296})"},
        {"fractional integer", R"({"int":1.5})"},
        {"text as integer", R"({"int":"5"})"},
        {"float beyond range", R"({"float":1e300})"},
        {"number as text", R"({"string":5})"},
    };
    for (const auto& [name, entry] : entries) {
        SCOPED_TRACE(name);
        for (const auto& f : fs::directory_iterator(dir)) fs::remove_all(f);
        // The bad entry stands between two good ones, which shows that reading goes on after it
        // and does not merely keep what came before.
        const std::string text =
            R"({"COINS_COUNT":{"int":181},"a":)" + entry + R"(,"name":{"string":"Ann"}})";
        writeFile(json, text);
        PlatformLog::Capture log;
        PreferenceStore store(dir);
        EXPECT_EQ(store.GetInt("COINS_COUNT"), 181);
        EXPECT_EQ(store.GetString("name"), "Ann");
        EXPECT_FALSE(store.HasKey("a"));
        const auto errors = log.lines(PlatformLog::Level::Error);
        // Two errors are expected for the one bad entry, and the first must name the key in
        // quotes.
        ASSERT_EQ(errors.size(), 2u);
        EXPECT_NE(errors[0].find("\"a\""), std::string::npos) << errors[0];
        const auto aside = filesStartingWith(dir, "preferences.json.damaged-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readFile(aside[0]), text);
        EXPECT_EQ(PreferenceStore(dir).GetInt("COINS_COUNT"), 181);
    }
}

// An entry too large for a commit's record is left out, once: the rest is taken over and
// saves work; the file is kept aside as it was, and the next start takes nothing over.
TEST_F(PreferenceStoreTest, AJsonEntryTooLargeForACommitIsLeftOutOnce) {
    const std::string huge(PreferenceStore::kMaxJsonBytes - 100, 'k');
    const std::string text = R"({"COINS_COUNT":{"int":181},")" + huge + R"(":{"int":1}})";
    writeFile(json, text);
    {
        PlatformLog::Capture log;
        PreferenceStore store(dir);
        EXPECT_EQ(store.GetInt("COINS_COUNT"), 181);
        EXPECT_FALSE(store.HasKey(huge));
        EXPECT_FALSE(store.damagedAtLoad());
        const auto errors = log.lines(PlatformLog::Level::Error);
        ASSERT_EQ(errors.size(), 2u);
        EXPECT_NE(errors[0].find("\"" + huge.substr(0, 40) + "...\""), std::string::npos);
        EXPECT_LT(errors[0].size(), 300u);
        store.SetInt("COINS_COUNT", 182);
        EXPECT_TRUE(store.Save());
    }
    EXPECT_FALSE(fs::exists(json));
    const auto aside = filesStartingWith(dir, "preferences.json.damaged-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readFile(aside[0]), text);
    PlatformLog::Capture log;
    EXPECT_EQ(PreferenceStore(dir).GetInt("COINS_COUNT"), 182);
    EXPECT_TRUE(log.entries().empty());
}

// Six damaged files in a row leave three copies, and these must be the newest.
TEST_F(PreferenceStoreTest, DamagedCopiesDoNotPileUp) {
    PlatformLog::Capture log;
    for (int i = 0; i < 6; ++i) {
        writeFile(json, "damaged " + std::to_string(i));
        // The braces matter: with parentheses this statement would declare a variable named dir
        // instead of opening a store on the directory.
        PreferenceStore{dir};
    }
    std::vector<std::string> kept;
    for (const auto& f : filesStartingWith(dir, "preferences.json.damaged-")) kept.push_back(readFile(f));
    // Sorted by content, so that the check does not depend on how the copies are named.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"damaged 3", "damaged 4", "damaged 5"}));
}

// Copies are kept by when they were made: a clock set back gives the newest copy an older
// time in its name, and it is still kept.
TEST_F(PreferenceStoreTest, TheNewestDamagedCopiesAreKeptWhateverTheClockSays) {
    for (int i = 1; i <= 3; ++i)
        writeFile(dir / ("preferences.json.damaged-2099010" + std::to_string(i) + "-120000" +
                         (i > 1 ? "-" + std::to_string(i) : "")),
                  "damaged " + std::to_string(i));
    writeFile(json, "damaged 4");
    PlatformLog::Capture log;
    EXPECT_TRUE(PreferenceStore(dir).damagedAtLoad());
    std::vector<std::string> kept;
    for (const auto& f : filesStartingWith(dir, "preferences.json.damaged-")) kept.push_back(readFile(f));
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"damaged 2", "damaged 3", "damaged 4"}));
}

// A failing commit never throws: it says why, the values live on in memory, the disk keeps
// the last whole state (never a part of the failing one), and a later commit stores it all.
TEST_F(PreferenceStoreTest, AFailingCommitKeepsTheLastWholeStateAndALaterOneStoresEverything) {
    PreferenceStore store(dir, PreferenceStore::Syncing::OnFlush);
    store.SetInt("coins", 100);
    store.SetInt("replay", 0);
    ASSERT_TRUE(store.Save());
    ASSERT_TRUE(store.Flush());  // the next commit goes to the next 4 KiB of the log
    PlatformLog::Capture log;
    {
        // The first commit lies within the first 4096 bytes and the Flush moved the next one past
        // them, so that one hits the limit. Without the Flush it could still fit and succeed. The
        // limit ends with this scope.
        const FileSizeLimit limit(4096);
        store.SetInt("coins", 50);
        store.SetInt("replay", 1);
        EXPECT_FALSE(store.Save());
        // A second failure for the same reason must not log again; the count of one error below
        // depends on it.
        EXPECT_FALSE(store.Save());
        EXPECT_EQ(store.Problem(), std::optional<std::string>("File too large"));
        EXPECT_EQ(store.GetInt("coins"), 50);
        PreferenceStore reader(dir, PreferenceStore::Syncing::OnFlush);
        EXPECT_EQ(reader.GetInt("coins"), 100);
        EXPECT_EQ(reader.GetInt("replay"), 0);
    }
    const auto errors = log.lines(PlatformLog::Level::Error);
    ASSERT_EQ(errors.size(), 1u) << "the problem is logged once";
    EXPECT_NE(errors[0].find("File too large"), std::string::npos);
    // Nothing was set since the failed commits, so this Save can store 50 and 1 only if a failure
    // leaves the changes pending.
    EXPECT_TRUE(store.Save());
    EXPECT_TRUE(store.Flush());
    EXPECT_FALSE(store.Problem());
    EXPECT_EQ(log.lines(PlatformLog::Level::Info).size(), 1u);
    PreferenceStore reader(dir);
    EXPECT_EQ(reader.GetInt("coins"), 50);
    EXPECT_EQ(reader.GetInt("replay"), 1);
}

TEST_F(PreferenceStoreTest, CommitsReachTheDiskOnTheSyncThreadOrAtFlush) {
    for (const auto syncing : {PreferenceStore::Syncing::OnFlush, PreferenceStore::Syncing::Background}) {
        PreferenceStore store(dir, syncing);
        // The second pass opens the directory that the first one filled and still expects 3
        // commits, so the counters belong to the store object and not to the log.
        for (int i = 0; i < 3; ++i) {
            store.SetInt("i", i);
            ASSERT_TRUE(store.Save());
        }
        EXPECT_EQ(store.commits(), 3u);
        // Only OnFlush has a known count before the Flush. With Background the sync thread may
        // already have synced any of the three commits.
        if (syncing == PreferenceStore::Syncing::OnFlush) {
            EXPECT_EQ(store.syncedCommits(), 0u);
        }
        EXPECT_TRUE(store.Flush());
        EXPECT_EQ(store.syncedCommits(), 3u);
    }
}

namespace {
// A state whose values all say n: a mix of two states cannot pass as one.
void commitState(PreferenceStore& store, int n) {
    // For n = 4 the state is x = 4, y of 28 characters and z = 4.0. The length of y makes the
    // records differ in size as well as in content.
    store.SetInt("x", n);
    store.SetString("y", std::string(static_cast<size_t>(n) * 7, 'y'));
    store.SetFloat("z", static_cast<float>(n));
    ASSERT_TRUE(store.Save());
}

int stateOf(const PreferenceStore& store) {
    // An empty store passes these checks as state 0, because the defaults 0, "" and 0.0f fit
    // together. Callers must check the returned number to rule that out.
    const int n = store.GetInt("x");
    EXPECT_EQ(store.GetString("y"), std::string(static_cast<size_t>(n) * 7, 'y'));
    EXPECT_EQ(store.GetFloat("z"), static_cast<float>(n));
    return n;
}
}  // namespace

// What a power loss can take: the commits after the last sync, no more. Whatever the disk
// kept of the log after that sync (cut anywhere, zeros, garbage) the store loads the synced
// state or a later whole one.
TEST_F(PreferenceStoreTest, APowerLossKeepsTheLastSyncedStateAndNeverAMix) {
    std::uint64_t syncedEnd = 0;
    {
        PreferenceStore store(dir, PreferenceStore::Syncing::OnFlush);
        commitState(store, 1);
        ASSERT_TRUE(store.Flush());
        // Taken right after the Flush, this is the end of the part that a power loss cannot take;
        // the cuts below start here.
        syncedEnd = fs::file_size(log(1));
        for (int n = 2; n <= 4; ++n) commitState(store, n);
    }
    const std::string bytes = readFile(log(1));
    ASSERT_GT(bytes.size(), 4096u) << "the commits after a sync start at the next 4 KiB";
    // The shortened copies go to a directory of their own, so the store under test sees no other
    // log or JSON file from the first one.
    const fs::path lost = dir / "lost";
    fs::create_directory(lost);
    // Every cut in the commits after the sync; some in the gap before them.
    for (std::size_t kept = syncedEnd; kept <= bytes.size(); kept += kept < 4096 ? 127 : 1) {
        for (const char fill : {'\0', '\xaa', 'c'}) {
            SCOPED_TRACE("kept " + std::to_string(kept) + " bytes, then " + std::to_string(int(fill)));
            std::string after = bytes.substr(0, kept);
            // 'c' stands for a plain cut, where the file ends after the kept bytes. The other two
            // fill it up to its full length, as if the size had reached the disk but the data had
            // not.
            if (fill != 'c') after.resize(bytes.size(), fill);
            writeFile(lost / "preferences-1.log", after);
            const PreferenceStore store(lost, PreferenceStore::Syncing::OnFlush);
            const int n = stateOf(store);
            // At least 1, since state 1 was synced; this also rejects an empty store, which
            // stateOf reports as 0.
            EXPECT_GE(n, 1);
            if (kept == bytes.size()) {
                EXPECT_EQ(n, 4);
            }
        }
    }
}

TEST_F(PreferenceStoreTest, TheLogsAreUsedInTurnAndStaySmall) {
    {
        PreferenceStore store(dir, PreferenceStore::Syncing::OnFlush);
        // The payloads alone add up to 3 MB. The Flush in every twentieth round adds the jumps to
        // the next 4 KiB, so the size limit is tested with those gaps included.
        for (int i = 0; i < 3000; ++i) {
            store.SetInt("i", i);
            store.SetString("payload", std::string(1000, 'p'));
            ASSERT_TRUE(store.Save());
            if (i % 20 == 0) store.Flush();
        }
    }
    // The 8192 bytes above the mark leave room for one more commit of little over 1000 bytes and a
    // jump to the next 4 KiB.
    for (int n : {1, 2}) EXPECT_LE(fs::file_size(log(n)), PreferenceLog::kRotateAt + 8192) << log(n);
    EXPECT_EQ(PreferenceStore(dir).GetInt("i"), 2999);
}

// Through a symlink the store writes the link's target; the link stays.
TEST_F(PreferenceStoreTest, ALogThatIsASymlinkIsWrittenInItsTarget) {
    const fs::path elsewhere = dir / "elsewhere";
    fs::create_directory(elsewhere);
    for (int n : {1, 2}) {
        writeFile(elsewhere / std::to_string(n), "");
        fs::create_symlink(elsewhere / std::to_string(n), log(n));
    }
    {
        PreferenceStore store(dir);
        store.SetInt("a", 1);
        ASSERT_TRUE(store.Save());
    }
    // Replacing a log by renaming a new file over it would turn the link into a regular file,
    // which this check catches.
    for (int n : {1, 2}) EXPECT_TRUE(fs::is_symlink(log(n)));
    EXPECT_GT(fs::file_size(elsewhere / "1"), 0u);
    EXPECT_EQ(PreferenceStore(dir).GetInt("a"), 1);
}

namespace {
// The state after commit n of a run: enough bytes that a few hundred commits pass a turn of
// the logs.
void commitRun(PreferenceStore& store, int n) {
    store.SetInt("BEST_SCORE", 30011);
    store.SetInt("COINS_COUNT", 100 + n);
    store.SetString("filler", std::string(1000, 'f'));
    ASSERT_TRUE(store.Save()) << "commit " << n << ": " << store.Problem().value_or("");
}

// What a sync tool does to a file: a copy renamed over it.
void replaceByACopy(const fs::path& path) {
    const fs::path copy = path.string() + ".copy";
    fs::copy_file(path, copy);
    fs::rename(copy, path);
}
void removeFile(const fs::path& path) {
    fs::remove(path);
}

bool isSpecial(const fs::path& path) {
    const auto status = fs::symlink_status(path);
    return fs::exists(status) && !fs::is_regular_file(status);
}
}  // namespace

// A FIFO, a folder or a device node at one log's place is left alone, neither opened nor
// written: the other log keeps every commit, nothing is reported as a save failure (a
// warning says it once), and that log stays small, written again from its start.
TEST_F(PreferenceStoreTest, ALogThatCannotBeUsedLeavesTheOtherToKeepEveryCommit) {
    const std::vector<std::pair<std::string, std::function<bool(const fs::path&)>>> kinds = {
        {"a FIFO", [](const fs::path& p) { return ::mkfifo(p.c_str(), 0644) == 0; }},
        {"a folder",
         [](const fs::path& p) {
             fs::create_directory(p);
             writeFile(p / "inside", "kept");
             return true;
         }},
        // A node of the null device, made in the scratch folder (needs root, as in CI).
        {"a device node",
         [](const fs::path& p) { return ::mknod(p.c_str(), S_IFCHR | 0644, makedev(1, 3)) == 0; }},
    };
    for (const int unusable : {1, 2}) {
        for (const auto& [kind, make] : kinds) {
            SCOPED_TRACE(kind + " at preferences-" + std::to_string(unusable) + ".log");
            for (const auto& f : fs::directory_iterator(dir)) fs::remove_all(f);
            if (!make(log(unusable))) {
                ASSERT_EQ(kind, "a device node") << std::strerror(errno);
                continue;  // not root
            }
            const int kept = 3 - unusable;
            PlatformLog::Capture captured;
            {
                PreferenceStore store(dir);
                for (int n = 1; n <= 800; ++n) {
                    commitRun(store, n);
                    if (n % 10 == 0) {
                        ASSERT_TRUE(store.Flush());
                    }
                }
                EXPECT_FALSE(store.Problem());
                EXPECT_EQ(store.failures(), 0u) << store.lastFailure().value_or("");
            }
            EXPECT_TRUE(captured.lines(PlatformLog::Level::Error).empty());
            const auto warnings = captured.lines(PlatformLog::Level::Warning);
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_NE(
                warnings[0].find("preferences-" + std::to_string(unusable) +
                                 ".log is not a regular file; the preferences are kept in preferences-" +
                                 std::to_string(kept) + ".log alone"),
                std::string::npos)
                << warnings[0];
            EXPECT_LE(fs::file_size(log(kept)), 2 * PreferenceLog::kRotateAt);
            EXPECT_TRUE(isSpecial(log(unusable)));
            if (kind == "a folder") {
                EXPECT_EQ(readFile(log(unusable) / "inside"), "kept");
            }
            EXPECT_EQ(PreferenceStore(dir).GetInt("COINS_COUNT"), 900);
        }
    }
}

// A sync tool's copy and rename, or a removal, while the game runs: the store finds the
// file at the name is not the one it writes, and writes the whole state there anew, before
// it syncs, empties the other log or turns to it. Removed after commit 3 (the log holding
// everything) or just before the turn to the emptied spare.
TEST_F(PreferenceStoreTest, ALogRemovedOrReplacedWhileTheGameRunsLosesNothing) {
    const auto folder = [](const fs::path& path) {
        fs::remove(path);
        fs::create_directory(path);
    };
    struct Case {
        std::string name;
        bool theSpare;
        std::function<void(const fs::path&)> act;
    };
    const std::vector<Case> cases = {
        {"the larger log removed", false, removeFile},
        {"the larger log replaced by a copy", false, replaceByACopy},
        {"the larger log replaced by a folder", false, folder},
        {"the spare removed before the turn", true, removeFile},
        {"the spare replaced by a copy before the turn", true, replaceByACopy},
    };
    for (const auto syncing : {PreferenceStore::Syncing::Background, PreferenceStore::Syncing::OnFlush}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name + (syncing == PreferenceStore::Syncing::OnFlush ? ", syncing on flush" : ""));
            for (const auto& f : fs::directory_iterator(dir)) fs::remove_all(f);
            {
                PreferenceStore first(dir);
                commitRun(first, 0);
            }
            PlatformLog::Capture captured;
            // The run goes on for fewer commits than would fill a log, so that no later turn
            // can bring the commits back to a file at its name by chance.
            int last = 0;
            {
                PreferenceStore store(dir, syncing);
                std::optional<int> actedAt;
                for (int n = 1; !actedAt || n <= *actedAt + 30; ++n) {
                    commitRun(store, n);
                    ASSERT_TRUE(store.Flush());
                    last = n;
                    if (actedAt) continue;
                    std::error_code ec;
                    const std::uintmax_t sizes[2] = {fs::file_size(log(1), ec), fs::file_size(log(2), ec)};
                    // Each commit is synced, so the next one starts at the next 4 KiB.
                    const bool turnNext = (sizes[0] / 4096 + 1) * 4096 + 1100 > PreferenceLog::kRotateAt;
                    if (c.theSpare ? !turnNext : n != 3) continue;
                    c.act(c.theSpare ? log(2) : sizes[0] >= sizes[1] ? log(1) : log(2));
                    actedAt = n;
                }
                EXPECT_FALSE(store.Problem());
            }
            const auto entries = captured.entries();
            if (c.name.ends_with("folder")) {
                ASSERT_EQ(entries.size(), 1u);
                EXPECT_NE(entries[0].text.find("is not a regular file; the preferences are kept in"),
                          std::string::npos)
                    << entries[0].text;
            } else {
                EXPECT_TRUE(entries.empty()) << entries[0].text;
            }
            const PreferenceStore next(dir);
            EXPECT_EQ(next.GetInt("BEST_SCORE"), 30011);
            EXPECT_EQ(next.GetInt("COINS_COUNT"), 100 + last);
        }
    }
}

// The sync thread sleeps until a commit wakes it: a commit reaches the disk with no Flush, and
// a log removed or replaced after the last commit, with nothing left for the thread to sync,
// is written anew as the store closes.
TEST_F(PreferenceStoreTest, ACommitWakesTheSyncThreadAndALogLostAfterTheLastIsWrittenAtClose) {
    const std::vector<std::pair<std::string, std::function<void(const fs::path&)>>> cases = {
        {"removed", removeFile}, {"replaced by a copy", replaceByACopy}};
    for (const auto& [name, act] : cases) {
        SCOPED_TRACE(name);
        for (const auto& f : fs::directory_iterator(dir)) fs::remove_all(f);
        {
            PreferenceStore store(dir, PreferenceStore::Syncing::Background);
            for (int n = 1; n <= 3; ++n) commitRun(store, n);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (store.syncedCommits() < 3 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ASSERT_EQ(store.syncedCommits(), 3u);
            act(fs::file_size(log(1)) > 0 ? log(1) : log(2));
            // Idle: nothing wakes the thread before the store closes.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        const PreferenceStore next(dir);
        EXPECT_EQ(next.GetInt("COINS_COUNT"), 103);
    }
}

// One log a link of the other: the store never empties it, and runs on the one file. A run
// of one commit is one the store would end by emptying the other log.
TEST_F(PreferenceStoreTest, ALogThatIsALinkOfTheOtherIsNeverEmptied) {
    const std::vector<std::pair<std::string, std::function<void()>>> links = {
        {"the second a symlink of the first", [&] { fs::create_symlink(log(1), log(2)); }},
        {"the second a hard link of the first", [&] { fs::create_hard_link(log(1), log(2)); }},
        {"the first a symlink of the second",
         [&] {
             fs::rename(log(1), log(2));
             fs::create_symlink(log(2), log(1));
         }},
    };
    for (const auto& [name, link] : links) {
        SCOPED_TRACE(name);
        for (const auto& f : fs::directory_iterator(dir)) fs::remove_all(f);
        {
            PreferenceStore first(dir);
            commitRun(first, 0);
        }
        fs::remove(log(2));
        link();
        for (int run = 1; run <= 2; ++run) {
            PreferenceStore store(dir);
            EXPECT_EQ(store.GetInt("COINS_COUNT"), 100 + run - 1);
            commitRun(store, run);
        }
        {
            PreferenceStore store(dir);
            EXPECT_EQ(store.GetInt("COINS_COUNT"), 102);
            for (int n = 1; n <= 400; ++n) {
                commitRun(store, n);
                if (n % 10 == 0) {
                    ASSERT_TRUE(store.Flush());
                }
            }
            EXPECT_FALSE(store.Problem());
        }
        EXPECT_EQ(PreferenceStore(dir).GetInt("COINS_COUNT"), 500);
        EXPECT_LE(fs::file_size(log(1)), 2 * PreferenceLog::kRotateAt);
    }
}

namespace {
std::uint32_t crc32(std::string_view bytes, std::uint32_t crc = 0) {
    crc = ~crc;
    for (const char b : bytes) {
        crc ^= static_cast<std::uint8_t>(b);
        for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return ~crc;
}

void putLittleEndian(std::string& out, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

// A whole record of the log's format (magic, length, sequence number, checksum, payload)
// whose payload holds the one integer "x".
std::string recordOf(std::uint64_t seq, std::int32_t x) {
    std::string payload;
    putLittleEndian(payload, 1, 4);
    payload.push_back(0);
    putLittleEndian(payload, 1, 4);
    payload += "x";
    putLittleEndian(payload, static_cast<std::uint32_t>(x), 4);
    std::string head;
    putLittleEndian(head, payload.size(), 4);
    putLittleEndian(head, seq, 8);
    std::string record = "DCP1" + head;
    putLittleEndian(record, crc32(payload, crc32(head)), 4);
    return record + payload;
}
}  // namespace

// A whole record numbered 2^64-1 is the newest at load, and every later commit wins over it.
TEST_F(PreferenceStoreTest, TheLargestSequenceNumberDoesNotOutliveLaterCommits) {
    writeFile(log(1), recordOf(std::numeric_limits<std::uint64_t>::max(), 7));
    {
        PreferenceStore store(dir);
        ASSERT_EQ(store.GetInt("x"), 7);
        for (int x = 8; x <= 10; ++x) {
            store.SetInt("x", x);
            ASSERT_TRUE(store.Save());
        }
    }
    EXPECT_EQ(PreferenceStore(dir).GetInt("x"), 10);
}

// A damaged record hides none of the whole records after it: reading goes on at the next
// record, wherever it starts.
TEST_F(PreferenceStoreTest, ADamagedRecordHidesNoLaterWholeRecord) {
    std::string bytes;
    for (int x = 1; x <= 30; ++x) bytes += recordOf(static_cast<std::uint64_t>(x), x);
    const std::size_t record29 = 28 * recordOf(1, 1).size();
    const std::vector<std::pair<std::string, std::size_t>> flips = {
        {"in the magic", 0},
        {"in the length", 5},
        {"in the sequence number", 9},
        {"in the payload", 20},
    };
    for (const auto& [name, at] : flips) {
        SCOPED_TRACE("a bit flipped " + name + " of record 29");
        std::string damaged = bytes;
        damaged[record29 + at] ^= 0x10;
        writeFile(log(1), damaged);
        EXPECT_EQ(PreferenceStore(dir, PreferenceStore::Syncing::OnFlush).GetInt("x"), 30);
    }
}

TEST_F(PreferenceStoreTest, TextsThatAreNotUtf8AreRefusedAndLaterCommitsStillWork) {
    PreferenceStore store(dir);
    // The byte 0xff occurs nowhere in UTF-8, and 0xc3 opens a two-byte sequence that is missing
    // its second byte. The second call shows that keys are checked as well as values. The setter
    // throws, not Save, so the bad text never enters a commit.
    EXPECT_THROW(store.SetString("name", "\xff"), std::invalid_argument);
    EXPECT_THROW(store.SetInt("\xc3", 1), std::invalid_argument);
    EXPECT_FALSE(store.HasKey("name"));
    store.SetString("name", "Ann");
    store.Save();
    EXPECT_EQ(PreferenceStore(dir).GetString("name"), "Ann");
}

TEST_F(PreferenceStoreTest, SharedStoreLivesInTheDataDirectoryAndFollowsAReset) {
    const auto other = dir / "other";
    DataPaths::overrideDataDir(dir);
    PreferenceStore::resetShared();
    PreferenceStore::shared().SetInt("where", 1);
    PreferenceStore::shared().Save();
    // The temporary directory may be reached through a symlink, so the resolved paths are
    // compared.
    EXPECT_EQ(PreferenceStore::shared().directory(), fs::canonical(dir));

    DataPaths::overrideDataDir(other);
    // Changing the data directory alone does not move a shared store that is already open; only
    // resetShared makes the next shared() look again.
    EXPECT_EQ(PreferenceStore::shared().GetInt("where"), 1);
    PreferenceStore::resetShared();
    EXPECT_EQ(PreferenceStore::shared().directory(), DataPaths::dataDir());
    // canonical throws for a path that does not exist, and the test never creates this directory,
    // so it must have been made by now.
    EXPECT_EQ(DataPaths::dataDir(), fs::canonical(other));
    EXPECT_FALSE(PreferenceStore::shared().HasKey("where"));
    // Both the shared store and the override are process-wide. Without these two steps later tests
    // would go on using a directory that TearDown removes.
    PreferenceStore::resetShared();
    DataPaths::clearOverride();
    EXPECT_EQ(PreferenceStore(dir).GetInt("where"), 1);
}

namespace {
// The payload is large enough that a commit takes many write calls, and it repeats the
// counter so that a torn or mixed file cannot pass as whole.
std::string payload(int counter) {
    std::string text;
    // The separator keeps counters apart: without it 1 and 11 would both give 262144 ones. For 12
    // the piece is "12;", repeated 87382 times to 262146 bytes.
    const std::string piece = std::to_string(counter) + ";";
    while (text.size() < 256 * 1024) text += piece;
    return text;
}

// Child side: continue counting from the store, report every finished commit on the pipe.
[[noreturn]] void commitForever(const fs::path& dir, int reportFd) {
    // The child must not return or throw into the test, or it would run TearDown and delete the
    // directory under the parent. _exit also skips the exit handlers and the buffered output
    // copied by the fork. The codes 2, 3 and 4 tell an exception, a failed report and a failed
    // Save apart.
    try {
        PreferenceStore store(dir);
        for (int counter = store.GetInt("counter") + 1;; ++counter) {
            store.SetInt("counter", counter);
            store.SetString("payload", payload(counter));
            store.SetFloat("half", counter / 2.0f);
            if (!store.Save()) _exit(4);
            // Reported only after Save has returned, so the number never runs ahead of the store.
            // A kill between the two leaves the store one commit ahead of the report.
            if (::write(reportFd, &counter, sizeof counter) != sizeof counter) _exit(3);
        }
    } catch (...) {
        _exit(2);
    }
}
}  // namespace

// A real crash: the child is killed with SIGKILL at an instant of its commit loop (from a
// fixed seed; bench/store_kill_bench makes a thousand such kills). The store must always
// hold one consistent commit: the last one the child reported, or the one it was finishing
// when it died. Nothing but the store's own files is left.
TEST_F(PreferenceStoreTest, KillingACommittingProcessLeavesTheLastOrThePreviousCommit) {
    std::mt19937 random(20261225);
    std::uniform_int_distribution<int> delayUs(0, 15000);
    // Carried from one kill to the next: a child that dies before its first report leaves the
    // value found after the previous kill.
    int reported = 0;
    for (int kill = 0; kill < 30; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            commitForever(dir, fds[1]);
        }
        ::close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child that had already exited can still be sent the signal without an error, so only
        // the wait status shows whether the kill ended it.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own with status " << status;
        // The last number in the pipe wins. The loop ends only because the parent closed its own
        // write end above; with that open, read would wait forever after the last number.
        for (int counter; ::read(fds[0], &counter, sizeof counter) == sizeof counter;) reported = counter;
        ::close(fds[0]);

        PlatformLog::Capture log;
        PreferenceStore store(dir);
        // A commit cut off by the kill is an expected end of the log, so loading it must log
        // nothing.
        ASSERT_TRUE(log.entries().empty()) << log.entries()[0].text;
        const int found = store.GetInt("counter");
        // If the child reported 7 and died while working on 8, both 7 and 8 are right; 6 would be
        // a lost commit.
        ASSERT_TRUE(found == reported || found == reported + 1)
            << "found " << found << ", reported " << reported;
        // Killed before the very first commit, the store is empty and has no payload to compare:
        // payload(0) is not an empty string.
        if (found == 0) continue;
        ASSERT_EQ(store.GetString("payload"), payload(found));
        ASSERT_EQ(store.GetFloat("half"), found / 2.0f);
        // The next child counts on from what the file holds.
        reported = found;
    }
    // Checked once after all 30 kills, so a file left behind by any of them is still found.
    EXPECT_EQ(otherFiles().size(), 0u) << "files other than the store's piled up over the kills";
}
