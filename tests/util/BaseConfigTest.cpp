/*
 * Checks how a configuration class creates, loads, edits, clears and reloads its one shared
 * instance. Each test uses a Probe with its own number, so static state and the shared instance
 * are not carried from one test to another. Static fields choose the source and can run code in
 * the middle of a load, while counters and recorded steps show what happened. Because the shared
 * instance is loaded when first asked for, a test sets those fields before it calls Instance.
 */
#include "util/BaseConfig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <latch>
#include <thread>

#include "platform/core/Resources.h"
#include "platform/system/DataPaths.h"
#include "util/Json.h"
#include "util/JsonError.h"

namespace {
struct Level : BaseModel {
    using BaseModel::BaseModel;
};

// A configuration class per test (Tag), so each has its own shared instance. What it loads
// and how is set through its static knobs.
template <int Tag>
struct Probe : BaseConfig<Probe<Tag>, Level> {
    using Base = BaseConfig<Probe<Tag>, Level>;
    using Base::Base;
    // Counts loads over the instances of one Tag; atomic because the first test asks from several
    // threads.
    static inline std::atomic<int> loads = 0;
    static inline std::optional<std::string> rootKey = "levels";
    static inline std::string source = R"({"levels":[{"id":1},{"id":2},3]})";  // empty: the default source
    // Runs at the end of PostLoad, while the load is still in progress.
    static inline std::function<void(Probe&)> duringLoad;
    // Number of Probe objects of this Tag that exist now; the Life member counts them as they come
    // and go.
    static inline int alive = 0;
    struct Life {
        Life() { ++alive; }
        ~Life() { --alive; }
    } life;
    // Belongs to one instance, so it shows the steps that this object went through.
    std::vector<std::string> steps;

    std::string ResourceName() const override { return "Config/probe" + std::to_string(Tag); }
    std::optional<std::string> RootKey() const override { return rootKey; }
    typename Base::Deserializer DeserializeFunc() const override {
        if (source.empty()) return Base::DeserializeFunc();
        // Ignores the text it is given and parses source instead, at the time of the load, so a
        // test can change source between loads.
        return [](const std::string&) { return Json::Parse(source).asMap(); };
    }
    typename Base::Converter ItemConverter() const override {
        return [](const ValueMap& doc) { return std::make_shared<Level>(doc); };
    }
    void Save() override {}

protected:
    void PreLoad() override {
        ++loads;
        steps.push_back("PreLoad");
    }
    void LoadItems() override {
        steps.push_back("LoadItems");
        Base::LoadItems();
    }
    void PostLoad() override {
        steps.push_back("PostLoad");
        if (duringLoad) duringLoad(*this);
    }
};

// Dereferences Items, so it may be used only where the configuration has a list.
template <class Config>
std::vector<std::int32_t> ids(Config& config) {
    std::vector<std::int32_t> result;
    for (const auto& level : *config.Items()) result.push_back(level->GetInt("id"));
    return result;
}
}  // namespace

TEST(BaseConfigTest, ThreadsAskingAtOnceGetOneObjectLoadedOnce) {
    using Config = Probe<1>;
    // Loading takes a while, so that the other threads surely ask while it runs.
    Config::duringLoad = [](Config&) { std::this_thread::sleep_for(std::chrono::milliseconds(30)); };
    constexpr int kThreads = 8;
    // Releases the threads together once the last one has arrived, so that their first calls to
    // Instance compete.
    std::latch start(kThreads);
    std::vector<std::shared_ptr<Config>> seen(kThreads);
    std::vector<std::size_t> itemCounts(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            seen[i] = Config::Instance();
            itemCounts[i] = seen[i]->Items()->size();
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(Config::loads, 1);
    for (int i = 0; i < kThreads; ++i) {
        EXPECT_EQ(seen[i], seen[0]);
        EXPECT_EQ(itemCounts[i], 2u) << "nobody saw the instance before its items were loaded";
    }
    Config::duringLoad = nullptr;
}

TEST(BaseConfigTest, LoadRunsItsStepsAndSeesItsOwnInstance) {
    using Config = Probe<2>;
    Config* inside = nullptr;
    // Asks for the instance from within its own load. That has to return the object being loaded,
    // without waiting for the load to finish or starting another.
    Config::duringLoad = [&](Config&) { inside = Config::Instance().get(); };
    const auto config = Config::Instance();
    EXPECT_EQ(inside, config.get());
    EXPECT_EQ(config->steps, (std::vector<std::string>{"PreLoad", "LoadItems", "PostLoad"}));
    EXPECT_EQ(ids(*config), (std::vector<std::int32_t>{1, 2})) << "the number in the array is skipped";
    EXPECT_EQ(config->GetRaw()->at("levels").asList().size(), 3u);
    // The hook refers to the local variable inside and is static, so it must not outlast this
    // test.
    Config::duringLoad = nullptr;
}

TEST(BaseConfigTest, TheDefaultSourceIsTheCachedCopyThenTheResource) {
    using Config = Probe<3>;
    // An empty source makes the probe use the base class's own deserializer.
    Config::source = "";
    // The process id keeps test runs that share the temporary directory apart.
    const auto dir = std::filesystem::temp_directory_path() / ("drone-config-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Config");
    DataPaths::overrideDataDir(dir);
    Resources::RegisterText("Config/probe3", R"({"levels":[{"id":5}]})");

    // No file exists in the data directory yet, so the registered resource is used.
    EXPECT_EQ(ids(*Config::Instance()), std::vector<std::int32_t>{5});
    std::ofstream(dir / "Config" / "probe3") << R"({"levels":[{"id":6},{"id":7}]})";
    // The loaded instance does not notice the new file; it must be cleared before Instance loads
    // again. The file then wins over the resource.
    Config::Instance()->Clear();
    EXPECT_EQ(ids(*Config::Instance()), (std::vector<std::int32_t>{6, 7}));

    std::filesystem::remove(dir / "Config" / "probe3");
    Resources::UnregisterText("Config/probe3");
    Config::Instance()->Clear();
    EXPECT_FALSE(Config::Instance()->GetRaw()) << "neither gives a document: no error";
    EXPECT_FALSE(Config::Instance()->Items());
    DataPaths::clearOverride();
    std::filesystem::remove_all(dir);
}

TEST(BaseConfigTest, WithoutRootKeyThereAreNoItemsAndEditsDoNothing) {
    using Config = Probe<4>;
    // Without a key there is no array to take items from or to edit, so Add and Remove leave the
    // document as it was.
    Config::rootKey = std::nullopt;
    const auto config = Config::Instance();
    ASSERT_TRUE(config->GetRaw());
    EXPECT_FALSE(config->Items());
    config->Add(ValueMap{{"id", 9}});
    config->Remove(std::make_shared<Level>(std::nullopt));
    EXPECT_EQ(Json::Write(*config->GetRaw()), R"({"levels":[{"id":1},{"id":2},3]})");
}

TEST(BaseConfigTest, AddAndRemoveEditTheDocumentAndTheItems) {
    using Config = Probe<5>;
    const auto config = Config::Instance();
    config->Add(ValueMap{{"id", 9}});
    EXPECT_EQ(ids(*config), (std::vector<std::int32_t>{1, 2, 9}));
    // The new entry goes to the end of the array. The third item is now the fourth array element,
    // because the number 3 has no item; item positions and array positions differ from there on.
    EXPECT_EQ(Json::Write(*config->GetRaw()), R"({"levels":[{"id":1},{"id":2},3,{"id":9}]})");

    // Remove goes by the identity of the item, so an equal record built over the same map does not
    // match.
    config->Remove(std::make_shared<Level>(config->Items()->at(0)->GetRaw()));
    EXPECT_EQ(config->Items()->size(), 3u) << "another record over the same document is another item";
    config->Remove(nullptr);
    EXPECT_EQ(config->Items()->size(), 3u);

    config->Remove(config->Items()->at(1));
    EXPECT_EQ(ids(*config), (std::vector<std::int32_t>{1, 9}));
    // The entry with id 2 is gone from the array too, and the bare number next to it stays.
    EXPECT_EQ(Json::Write(*config->GetRaw()), R"({"levels":[{"id":1},3,{"id":9}]})");
}

TEST(BaseConfigTest, ClearAndRefreshStartOver) {
    using Config = Probe<6>;
    const auto first = Config::Instance();
    // Empties this object and gives up the shared instance, so the next call to Instance makes and
    // loads a new one even though first is still held.
    first->Clear();
    EXPECT_FALSE(first->GetRaw());
    const auto second = Config::Instance();
    EXPECT_NE(second, first);
    EXPECT_EQ(ids(*second), (std::vector<std::int32_t>{1, 2})) << "loaded again";
    EXPECT_EQ(Config::loads, 2);

    second->Refresh();
    EXPECT_EQ(Config::loads, 3);
    EXPECT_EQ(ids(*second), (std::vector<std::int32_t>{1, 2})) << "the holder keeps the reloaded object";
    const auto third = Config::Instance();
    // Refresh reloaded the object it was called on without making it the shared one again, so this
    // call builds another and loads a fourth time.
    EXPECT_NE(third, second);
    EXPECT_EQ(Config::loads, 4);
}

TEST(BaseConfigTest, AFailedLoadReachesTheCallerAndKeepsTheHalfLoadedInstance) {
    using Config = Probe<7>;
    Config::source = "{not json";
    EXPECT_THROW(Config::Instance(), JsonError);
    // The source is valid now, but the instance kept from the failed load is returned as it is,
    // without a document.
    Config::source = R"({"levels":[]})";
    std::shared_ptr<Config> fromAnotherThread;
    // A lock that its owner may take again would not hold up the same thread, so only a second
    // thread can show that it is free.
    std::thread([&] { fromAnotherThread = Config::Instance(); }).join();  // the lock was released
    ASSERT_TRUE(fromAnotherThread);
    EXPECT_FALSE(fromAnotherThread->GetRaw());
    EXPECT_EQ(Config::loads, 1) << "not loaded again";
}

TEST(BaseConfigTest, ItemsOfAnInstanceBuiltOverADocumentLoadLazily) {
    // Built directly, not through Instance, so no load runs; the items are made from the given
    // document when asked for.
    Probe<8> config(Json::Parse(R"({"levels":[{"id":4}]})").asMap());
    EXPECT_EQ(ids(config), std::vector<std::int32_t>{4});
    EXPECT_EQ(Probe<8>::loads, 0);
}

TEST(BaseConfigTest, RefreshOfTheSharedInstanceHeldByNoOneElseReloadsALiveObject) {
    using Config = Probe<9>;
    // The shared_ptr returned here dies with this statement, so the reference owns nothing.
    Config& config = *Config::Instance();  // the shared instance is its only owner
    int aliveWhileReloading = -1;
    // Counts the objects during the reload. With 0 the load would be running on a destroyed
    // object; 1 means it is still there and has not been replaced by another.
    Config::duringLoad = [&](Config&) { aliveWhileReloading = Config::alive; };
    config.Refresh();
    EXPECT_EQ(aliveWhileReloading, 1) << "Clear dropped the last owner before Load ran";
    Config::duringLoad = nullptr;
}
