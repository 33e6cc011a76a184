#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <thread>
#include <variant>

#include "platform/prefs/PreferenceStore.h"
#include "platform/system/DataPaths.h"
#include "platform/system/PlatformLog.h"

namespace fs = std::filesystem;

namespace {
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class PreferenceStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "prefs-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        file = dir / "preferences.json";
    }
    void TearDown() override { fs::remove_all(dir); }

    // Every file in the directory but the store's own.
    std::vector<fs::path> otherFiles() const {
        std::vector<fs::path> found;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path() != file) found.push_back(e.path());
        return found;
    }

    fs::path dir;
    fs::path file;
};

using Stored = std::variant<std::int32_t, float, std::string>;
struct RoundTrip {
    std::string key;
    Stored value;
};

void set(PreferenceStore& store, const RoundTrip& c) {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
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
        PreferenceStore writer(file);
        for (const auto& c : kRoundTrips) set(writer, c);
        writer.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        writer.Save();
    }
    PreferenceStore reader(file);
    for (const auto& c : kRoundTrips) {
        SCOPED_TRACE(c.key);
        ASSERT_TRUE(reader.HasKey(c.key));
        EXPECT_EQ(get(reader, c), c.value);
    }
    EXPECT_TRUE(std::isnan(reader.GetFloat("nan")));
    EXPECT_EQ(reader.Keys().size(), kRoundTrips.size() + 1);
}

TEST_F(PreferenceStoreTest, OnlySaveCommitsSetsAndDeletions) {
    PreferenceStore store(file);
    store.SetInt("a", 1);
    store.SetInt("b", 2);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(PreferenceStore(file).HasKey("a"));
    store.Save();

    store.DeleteKey("a");
    store.SetInt("b", 3);
    EXPECT_EQ(PreferenceStore(file).GetInt("a"), 1);
    EXPECT_EQ(PreferenceStore(file).GetInt("b"), 2);
    store.Save();
    EXPECT_FALSE(PreferenceStore(file).HasKey("a"));
    EXPECT_EQ(PreferenceStore(file).GetInt("b"), 3);

    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("b"));
    EXPECT_TRUE(PreferenceStore(file).HasKey("b"));
    store.Save();
    EXPECT_FALSE(PreferenceStore(file).HasKey("b"));
    EXPECT_TRUE(otherFiles().empty());
}

// A get of another type than the stored one gives the caller's default; the key stays present.
TEST_F(PreferenceStoreTest, GetOfAnotherTypeGivesTheDefault) {
    PreferenceStore store(file);
    store.SetInt("int", 7);
    store.SetFloat("float", 7.0f);
    store.SetString("text", "7");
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

    store.SetString("int", "now text");
    EXPECT_EQ(store.GetInt("int", -1), -1);
    EXPECT_EQ(store.GetString("int"), "now text");
}

TEST_F(PreferenceStoreTest, DamagedFilesAreMovedAsideAndTheStoreStartsEmpty) {
    const std::vector<std::pair<std::string, std::string>> damaged = {
        {"empty file", ""},
        {"truncated JSON", R"({"a":{"int":5})"},
        {"not an object", R"([1,2,3])"},
        {"untyped value", R"({"a":5})"},
        {"two types", R"({"a":{"int":5,"float":1.0}})"},
        {"unknown type", R"({"a":{"bool":true}})"},
        {"integer beyond 32 bits", R"({"a":{"int":4294967296}})"},
        {"fractional integer", R"({"a":{"int":1.5}})"},
        {"text as integer", R"({"a":{"int":"5"}})"},
        {"float beyond range", R"({"a":{"float":1e300}})"},
        {"number as text", R"({"a":{"string":5}})"},
        {"binary garbage", std::string("\xff\xfe\x00\x01", 4)},
    };
    for (const auto& [name, bytes] : damaged) {
        SCOPED_TRACE(name);
        for (const auto& f : otherFiles()) fs::remove_all(f);
        writeFile(file, bytes);

        PlatformLog::Capture log;
        PreferenceStore store(file);
        EXPECT_FALSE(store.HasKey("a"));
        EXPECT_FALSE(fs::exists(file));
        const auto aside = otherFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_NE(aside[0].filename().string().find("preferences.json.damaged-"), std::string::npos);
        EXPECT_EQ(readFile(aside[0]), bytes);
        const auto errors = log.lines(PlatformLog::Level::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(aside[0].string()), std::string::npos);

        store.SetInt("a", 1);
        store.Save();
        EXPECT_EQ(PreferenceStore(file).GetInt("a"), 1);
        EXPECT_EQ(readFile(aside[0]), bytes);
    }
}

TEST_F(PreferenceStoreTest, AnUnreadableFileIsMovedAsideToo) {
    fs::create_directory(file);
    writeFile(file / "inside", "kept");
    PlatformLog::Capture log;
    PreferenceStore store(file);
    const auto aside = otherFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readFile(aside[0] / "inside"), "kept");
    EXPECT_EQ(log.lines(PlatformLog::Level::Error).size(), 1u);
    store.Save();
    EXPECT_TRUE(fs::is_regular_file(file));
}

TEST_F(PreferenceStoreTest, SecondDamageInTheSameSecondKeepsBothCopies) {
    PlatformLog::Capture log;
    writeFile(file, "first");
    PreferenceStore{file};
    writeFile(file, "second");
    PreferenceStore{file};
    std::vector<std::string> kept;
    for (const auto& f : otherFiles()) kept.push_back(readFile(f));
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"first", "second"}));
}

TEST_F(PreferenceStoreTest, AFailingCommitThrowsAndKeepsTheValues) {
    const auto sub = dir / "sub";
    fs::create_directory(sub);
    PreferenceStore store(sub / "preferences.json");
    store.SetString("name", "Ann");
    fs::remove(sub);
    try {
        store.Save();
        FAIL() << "Save succeeded without a directory";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find((sub / "preferences.json").string()), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(store.GetString("name"), "Ann");
    fs::create_directory(sub);
    store.Save();
    EXPECT_EQ(PreferenceStore(sub / "preferences.json").GetString("name"), "Ann");
}

TEST_F(PreferenceStoreTest, TextsThatAreNotUtf8AreRefusedAndLaterCommitsStillWork) {
    PreferenceStore store(file);
    EXPECT_THROW(store.SetString("name", "\xff"), std::invalid_argument);
    EXPECT_THROW(store.SetInt("\xc3", 1), std::invalid_argument);
    EXPECT_FALSE(store.HasKey("name"));
    store.SetString("name", "Ann");
    store.Save();
    EXPECT_EQ(PreferenceStore(file).GetString("name"), "Ann");
}

TEST_F(PreferenceStoreTest, SharedStoreLivesInTheDataDirectoryAndFollowsAReset) {
    const auto other = dir / "other";
    DataPaths::overrideDataDir(dir);
    PreferenceStore::resetShared();
    PreferenceStore::shared().SetInt("where", 1);
    PreferenceStore::shared().Save();
    EXPECT_EQ(PreferenceStore::shared().file(), fs::canonical(dir) / "preferences.json");

    DataPaths::overrideDataDir(other);
    EXPECT_EQ(PreferenceStore::shared().GetInt("where"), 1);
    PreferenceStore::resetShared();
    EXPECT_EQ(PreferenceStore::shared().file(), DataPaths::dataDir() / "preferences.json");
    EXPECT_EQ(DataPaths::dataDir(), fs::canonical(other));
    EXPECT_FALSE(PreferenceStore::shared().HasKey("where"));
    PreferenceStore::resetShared();
    DataPaths::clearOverride();
    EXPECT_EQ(PreferenceStore(file).GetInt("where"), 1);
}

namespace {
// The payload is large enough that a commit takes many write calls, and it repeats the
// counter so that a torn or mixed file cannot pass as whole.
std::string payload(int counter) {
    std::string text;
    const std::string piece = std::to_string(counter) + ";";
    while (text.size() < 256 * 1024) text += piece;
    return text;
}

// Child side: continue counting from the file, report every finished commit on the pipe.
[[noreturn]] void commitForever(const fs::path& file, int reportFd) {
    try {
        PreferenceStore store(file);
        for (int counter = store.GetInt("counter") + 1;; ++counter) {
            store.SetInt("counter", counter);
            store.SetString("payload", payload(counter));
            store.SetFloat("half", counter / 2.0f);
            store.Save();
            if (::write(reportFd, &counter, sizeof counter) != sizeof counter) _exit(3);
        }
    } catch (...) {
        _exit(2);
    }
}
}  // namespace

// A real crash: the child is killed with SIGKILL at a random instant of its commit loop.
// The file must always parse, hold one consistent commit, and be the last one the child
// reported or the one it was finishing when it died. The temporary file of a commit cut
// short is removed by the next load, so none pile up.
TEST_F(PreferenceStoreTest, KillingACommittingProcessLeavesTheLastOrThePreviousCommit) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayUs(0, 15000);
    int reported = 0;
    for (int kill = 0; kill < 30; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            commitForever(file, fds[1]);
        }
        ::close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own with status " << status;
        for (int counter; ::read(fds[0], &counter, sizeof counter) == sizeof counter;) reported = counter;
        ::close(fds[0]);

        PlatformLog::Capture log;
        PreferenceStore store(file);
        ASSERT_TRUE(log.entries().empty()) << log.entries()[0].text;
        const int found = store.GetInt("counter");
        ASSERT_TRUE(found == reported || found == reported + 1)
            << "found " << found << ", reported " << reported;
        if (found == 0) continue;
        ASSERT_EQ(store.GetString("payload"), payload(found));
        ASSERT_EQ(store.GetFloat("half"), found / 2.0f);
        // The next child counts on from what the file holds.
        reported = found;
    }
    // Nothing else removes them: a temporary left by any kill would still be here.
    EXPECT_EQ(otherFiles().size(), 0u) << "temporary files piled up over the kills";
}
