/*
 * Tests how Util saves and loads documents: JSON maps and XML-mapped types, from files, from
 * registered resources, and from a saved copy that takes precedence over a resource. The tests pin
 * down which failures give an absent result or false and which ones throw, because this differs
 * between JSON and XML and between files and resources. The fixture gives each test a data
 * directory of its own and unregisters its resources afterwards. Score and Badge, with their
 * XmlMapping specialisations, are the types carried through XML.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <unistd.h>

#include "platform/core/Resources.h"
#include "platform/system/DataPaths.h"
#include "platform/system/PlatformLog.h"
#include "util/Json.h"
#include "util/JsonError.h"
#include "util/Util.h"
#include "util/XmlError.h"

namespace fs = std::filesystem;

namespace {

// Its three members are stored in three different ways: an attribute, the text of a child element,
// and a child element repeated for each tag.
struct Score {
    std::string player;
    int points = 0;
    std::vector<std::string> tags;
};

// Has a root name different from Score's, so the tests can offer a well-formed document of the
// wrong type.
struct Badge {
    std::string name;
};

}  // namespace

// Tells Util how a Score becomes XML and back: rootName names the root element, write fills it and
// read takes it apart. A specialisation has to stand outside the unnamed namespace, in the scope
// of the template itself, and before its first use.
template <>
struct XmlMapping<Score> {
    static constexpr const char* rootName = "Score";
    static void write(const Score& score, pugi::xml_node root) {
        // Gives the tests a write that fails on demand: a score of -1 throws before anything is
        // added to the root.
        if (score.points < 0) throw std::invalid_argument("negative score");
        root.append_attribute("points") = score.points;
        root.append_child("Player").text() = score.player.c_str();
        for (const std::string& tag : score.tags) root.append_child("Tag").text() = tag.c_str();
    }
    // pugixml answers for missing nodes with empty ones, so a document without Player or points
    // gives an empty name and 0 and does not fail.
    static Score read(const pugi::xml_node& root) {
        Score score{root.child("Player").text().get(), root.attribute("points").as_int(), {}};
        for (pugi::xml_node tag : root.children("Tag")) score.tags.push_back(tag.text().get());
        return score;
    }
};

template <>
struct XmlMapping<Badge> {
    static constexpr const char* rootName = "Badge";
    static void write(const Badge& badge, pugi::xml_node root) {
        root.append_attribute("name") = badge.name.c_str();
    }
    static Badge read(const pugi::xml_node& root) { return {root.attribute("name").value()}; }
};

namespace {

// A literal's bytes, embedded NULs included.
template <std::size_t N>
std::string bytesOf(const char (&literal)[N]) {
    return std::string(literal, N - 1);
}

// Mixes an integer, non-ASCII text, a fraction, a list with a null and a nested map, so one round
// trip covers those kinds together. It is built on the first call and shared by the tests, so they
// must leave it unchanged.
const ValueMap& sampleDoc() {
    static const ValueMap doc{
        {"coins", std::int64_t{120}},
        {"player_name", "Ann \xc3\xa9"},
        {"ratio", 0.75},
        {"flags", ValueList{true, nullptr}},
        {"nested", ValueMap{{"level", std::int64_t{3}}}},
    };
    return doc;
}

// Each test gets its own data directory and forgets the resources it registered.
class UtilDocumentTest : public testing::Test {
protected:
    void SetUp() override {
        // Process id and clock reading together keep parallel or repeated runs out of each other's
        // directories.
        const auto unique = std::to_string(getpid()) + "-" +
                            std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
        root_ = fs::temp_directory_path() / ("util-document-test-" + unique);
        // One level below root_ on purpose: a file placed beside the data directory is still
        // inside root_ and goes away in TearDown.
        dataDir_ = root_ / "data";
        fs::create_directories(dataDir_);
        DataPaths::overrideDataDir(dataDir_);
    }
    // Runs even when a test stopped at a failed ASSERT, so override, resources and files do not
    // leak into the next test.
    void TearDown() override {
        DataPaths::clearOverride();
        for (const auto& name : resources_) Resources::UnregisterText(name);
        fs::remove_all(root_);
    }

    fs::path file(const std::string& name) const { return dataDir_ / name; }
    // Creates missing parent directories, so names such as "Config/items" work directly. The
    // unnamed stream closes at the end of its statement, and the bytes are in the file before the
    // method returns.
    void writeBytes(const fs::path& path, const std::string& bytes) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // A file that cannot be opened reads as an empty string, not as an error.
    std::string readBytes(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    // Register through this method and not through Resources itself, because TearDown removes just
    // the names noted here.
    void resource(const std::string& name, const std::string& text) {
        Resources::RegisterText(name, text);
        resources_.push_back(name);
    }

    fs::path root_, dataDir_;

private:
    std::vector<std::string> resources_;
};

TEST_F(UtilDocumentTest, DefaultEncodingRoundTrip) {
    ASSERT_TRUE(Util::SerializeJsonDocToFile(file("save"), sampleDoc()));
    // Without an explicit encoder the file holds the compact JSON passed through ROT47.
    EXPECT_EQ(readBytes(file("save")), Util::ROT47Str(Json::Write(sampleDoc())));
    const auto back = Util::DeSerializeJsonDocFromFile(file("save"));
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(Value(*back).deepEquals(sampleDoc()));
    EXPECT_THROW(Util::DeSerializeJsonDocFromFile(file("save"), nullptr), JsonError)
        << "ROT47 text is not JSON without its decoder";

    ASSERT_TRUE(Util::SerializeJsonDocToFile(file("empty"), ValueMap{}));
    // An empty map is "{}", and ROT47 turns "{" (123) into "L" (76) and "}" (125) into "N" (78).
    EXPECT_EQ(readBytes(file("empty")), "LN");
    EXPECT_TRUE(Util::DeSerializeJsonDocFromFile(file("empty"))->empty());

    // A null encoder leaves the JSON text as it is.
    ASSERT_TRUE(Util::SerializeJsonDocToFile(file("plain"), sampleDoc(), nullptr));
    EXPECT_EQ(readBytes(file("plain")), Json::Write(sampleDoc()));
}

TEST_F(UtilDocumentTest, WritingRefusesWithoutTouchingTheFile) {
    writeBytes(file("keep"), "old");
    // Three cases with nothing to write. They count as refusals, not errors: the result is false,
    // the old bytes stay and the log remains empty.
    const struct {
        const char* what;
        std::optional<ValueMap> doc;
        Util::TextTransform encoder;
    } cases[] = {
        {"absent document", std::nullopt, Util::JSON_ENCODER_DECODER},
        {"empty encoding", sampleDoc(), [](const auto&) { return std::string(); }},
        {"absent encoding", sampleDoc(), [](const auto&) { return std::optional<std::string>(); }},
    };
    PlatformLog::Capture log;
    for (const auto& c : cases) {
        EXPECT_FALSE(Util::SerializeJsonDocToFile(file("keep"), c.doc, c.encoder)) << c.what;
        EXPECT_EQ(readBytes(file("keep")), "old") << c.what;
    }
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(UtilDocumentTest, WriteFailuresAreLoggedAndGiveFalse) {
    writeBytes(file("keep"), "old");
    // Covers a failure in opening the file, in producing the JSON and in encoding it. The message
    // column holds a fragment of the cause, which must reach the log.
    const struct {
        const char* what;
        fs::path path;
        ValueMap doc;
        Util::TextTransform encoder;
        const char* message;
    } cases[] = {
        {"missing directory", file("no/such/dir/save"), sampleDoc(), nullptr, "no/such/dir"},
        {"unwritable value", file("keep"), ValueMap{{"x", std::nan("")}}, nullptr, "represent nan"},
        {"failing encoder", file("keep"), sampleDoc(),
         [](const auto&) -> std::optional<std::string> { throw std::runtime_error("encoder broke"); },
         "encoder broke"},
    };
    for (const auto& c : cases) {
        // A new capture for each case, so exactly one warning per failure can be required.
        PlatformLog::Capture log;
        EXPECT_FALSE(Util::SerializeJsonDocToFile(c.path, c.doc, c.encoder)) << c.what;
        const auto lines = log.lines(PlatformLog::Level::Warning);
        ASSERT_EQ(lines.size(), 1u) << c.what;
        EXPECT_THAT(lines[0], testing::StartsWith("[Util] Error in persisting file: ")) << c.what;
        EXPECT_THAT(lines[0], testing::HasSubstr(c.message)) << c.what;
    }
    // Two of the cases aimed at this file. Its old bytes survive because JSON and encoding are
    // finished before the target is touched.
    EXPECT_EQ(readBytes(file("keep")), "old");
}

TEST_F(UtilDocumentTest, ReadingFiles) {
    // Here é is a JSON escape inside the raw literal, while the UTF-16 and UTF-32 cases carry the
    // character itself as E9. Both must end up as the bytes C3 A9.
    const std::string plain = R"({"a":"\u00e9"})";
    const struct {
        const char* what;
        std::string bytes;
    } documents[] = {
        {"no mark", plain},
        {"UTF-8 mark", "\xEF\xBB\xBF" + plain},
        {"UTF-16 LE mark", bytesOf("\xFF\xFE{\0\"\0a\0\"\0:\0\"\0\xE9\0\"\0}\0")},
        {"UTF-16 BE mark", bytesOf("\xFE\xFF\0{\0\"\0a\0\"\0:\0\"\0\xE9\0\"\0}")},
        {"UTF-32 LE mark",
         bytesOf("\xFF\xFE\0\0{\0\0\0\"\0\0\0a\0\0\0\"\0\0\0:\0\0\0\"\0\0\0\xE9\0\0\0\"\0\0\0}\0\0\0")},
        {"UTF-32 BE mark",
         bytesOf("\0\0\xFE\xFF\0\0\0{\0\0\0\"\0\0\0a\0\0\0\"\0\0\0:\0\0\0\"\0\0\0\xE9\0\0\0\"\0\0\0}")},
    };
    for (const auto& d : documents) {
        writeBytes(file("doc"), d.bytes);
        // The null decoder leaves the text alone, so what is tested is the conversion chosen by
        // the mark.
        const auto doc = Util::DeSerializeJsonDocFromFile(file("doc"), nullptr);
        ASSERT_TRUE(doc.has_value()) << d.what;
        EXPECT_EQ(doc->at("a"), Value("\xc3\xa9")) << d.what;
    }

    EXPECT_FALSE(Util::DeSerializeJsonDocFromFile(file("missing")).has_value());
    // A directory under the requested name counts as no file: the result is absent, and nothing is
    // thrown.
    fs::create_directories(file("folder"));
    EXPECT_FALSE(Util::DeSerializeJsonDocFromFile(file("folder")).has_value());
    const auto emptyText = [](const auto&) { return std::string(); };
    // Four ways to end up with nothing: an empty file, a JSON null, a mark with no text after it,
    // and a decoder that returns empty text.
    for (const auto& [bytes, decoder] :
         std::vector<std::pair<std::string, Util::TextTransform>>{{"", Util::JSON_ENCODER_DECODER},
                                                                  {"null", nullptr},
                                                                  {"\xEF\xBB\xBF", nullptr},
                                                                  {"LN", emptyText}}) {
        writeBytes(file("doc"), bytes);
        EXPECT_FALSE(Util::DeSerializeJsonDocFromFile(file("doc"), decoder).has_value()) << bytes;
    }
    // Valid JSON of the wrong kind gives CastError. Text that breaks off, as further down, gives
    // JsonError, so callers can tell the two apart.
    for (const char* notAnObject : {"[1]", "5", "\"text\""}) {
        writeBytes(file("doc"), notAnObject);
        EXPECT_THROW(Util::DeSerializeJsonDocFromFile(file("doc"), nullptr), CastError) << notAnObject;
    }
    writeBytes(file("doc"), "{\"a\":");
    EXPECT_THROW(Util::DeSerializeJsonDocFromFile(file("doc"), nullptr), JsonError);
}

TEST_F(UtilDocumentTest, ParsingText) {
    EXPECT_EQ(Util::DeSerializeJSON(R"({"k":1})")->at("k"), Value(std::int64_t{1}));
    // A JSON null means an absent document and is no error, unlike a list or broken text.
    EXPECT_FALSE(Util::DeSerializeJSON("null").has_value());
    EXPECT_THROW(Util::DeSerializeJSON("[]"), CastError);
    EXPECT_THROW(Util::DeSerializeJSON("{"), JsonError);
}

TEST_F(UtilDocumentTest, Resources) {
    resource("Config/levels", R"({"levels":[1,2]})");
    resource("Config/list", "[1,2]");
    resource("Config/broken", "{\"levels\":");
    resource("Config/null", "null");
    resource("Config/marked", "\xEF\xBB\xBF{}");

    EXPECT_EQ(Util::ReadTextFromResource("Config/marked"), "{}");
    const auto bytes = Util::ReadBytesFromResource("Config/marked");
    ASSERT_TRUE(bytes.has_value());
    // Three bytes of mark and two for "{}". The text form above drops the mark.
    EXPECT_EQ(bytes->size(), 5u) << "raw bytes keep the mark";
    EXPECT_FALSE(Util::ReadTextFromResource("Config/none").has_value());
    EXPECT_FALSE(Util::ReadBytesFromResource("Config/none").has_value());

    EXPECT_EQ(Util::DeSerializeJsonDocFromResource("Config/levels")->at("levels").asList().size(), 2u);
    // A resource of the wrong kind throws, yet broken JSON in a resource gives an absent result,
    // the same as a null or an unknown name. Files and plain text throw JsonError for broken JSON.
    EXPECT_THROW(Util::DeSerializeJsonDocFromResource("Config/list"), CastError);
    for (const char* absent : {"Config/broken", "Config/null", "Config/none"})
        EXPECT_FALSE(Util::DeSerializeJsonDocFromResource(absent).has_value()) << absent;
}

TEST_F(UtilDocumentTest, CacheBeforeResource) {
    // A resource that would throw shows that a valid cache never reaches it.
    resource("Config/items", "[\"not an object\"]");
    // The cache is a file in the data directory under the resource's name, and it holds plain JSON
    // without ROT47.
    writeBytes(file("Config/items"), R"({"from":"cache"})");
    EXPECT_EQ(Util::DeSerializeJsonDocFromCacheOrResource("Config/items")->at("from"), Value("cache"));

    resource("Config/shop", R"({"from":"resource"})");
    // An empty cache file, and the null written next, count as no cache, so the resource answers.
    // A malformed cache throws instead, even though a good resource stands behind it.
    writeBytes(file("Config/shop"), "");
    EXPECT_EQ(Util::DeSerializeJsonDocFromCacheOrResource("Config/shop")->at("from"), Value("resource"));
    writeBytes(file("Config/shop"), "null");
    EXPECT_EQ(Util::DeSerializeJsonDocFromCacheOrResource("Config/shop")->at("from"), Value("resource"));
    writeBytes(file("Config/shop"), "{\"from\":");
    EXPECT_THROW(Util::DeSerializeJsonDocFromCacheOrResource("Config/shop"), JsonError);

    EXPECT_FALSE(Util::DeSerializeJsonDocFromCacheOrResource("Config/nothing").has_value());
}

TEST_F(UtilDocumentTest, GenericDictionary) {
    // Keys of other types are turned into text, so the number 1 becomes the key "1".
    const std::map<int, std::string> byNumber{{1, "one"}, {2, "two"}};
    const ValueMap converted = Util::ConvertToGenericDictionary(byNumber);
    EXPECT_EQ(Json::Write(converted), R"({"1":"one","2":"two"})");

    const std::vector<std::pair<Value, Value>> mixed{{"b", 1}, {true, ValueList{}}, {2.5, nullptr}};
    EXPECT_EQ(Json::Write(Util::ConvertToGenericDictionary(mixed)), R"({"b":1,"true":[],"2.5":null})");

    // The number 1 and the text "1" give the same key. The clash is refused, because otherwise one
    // entry would silently replace the other.
    const std::vector<std::pair<Value, int>> clash{{1, 1}, {"1", 2}};
    EXPECT_THROW(Util::ConvertToGenericDictionary(clash), std::invalid_argument);
}

TEST_F(UtilDocumentTest, Sha1InLowercaseHex) {
    // Characters outside ASCII are replaced by "?" before hashing, so different texts can share a
    // digest, as the rows for "?", é and the emoji do.
    const std::pair<std::string, const char*> cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"The quick brown fox jumps over the lazy dog", "2fd4e1c67a2d28fced849ee1bb76e7391b93eb12"},
        {"?", "5bab61eb53176449e25c2c82f172b82cb13ffb9d"},
        {"\xc3\xa9", "5bab61eb53176449e25c2c82f172b82cb13ffb9d"},  // é counts as "?"
        {"\xf0\x9f\x98\x80",
         "5bab61eb53176449e25c2c82f172b82cb13ffb9d"},  // so does one character beyond 16 bits
        {"a\xff", "140f5165095534d80b44bbc5c1ee570fb7af2755"},
    };
    for (const auto& [text, digest] : cases) EXPECT_EQ(Util::SHA1Encode(text), digest) << text;
}

TEST_F(UtilDocumentTest, XmlRoundTrip) {
    // The name holds "&", "<" and ">", which have to be escaped on writing and restored on
    // reading.
    const Score score{"Ann & <Bob> \xc3\xa9", 420, {"fast", "brave"}};
    Util::SerializeToXML(score, file("score.xml"));
    const std::string bytes = readBytes(file("score.xml"));
    EXPECT_THAT(bytes, testing::StartsWith("<?xml"));  // UTF-8, no byte-order mark
    const auto back = Util::DeSerializeFromFile<Score>(file("score.xml"));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->player, score.player);
    EXPECT_EQ(back->points, 420);
    EXPECT_EQ(back->tags, score.tags);

    EXPECT_FALSE(Util::DeSerializeFromFile<Score>(file("missing.xml")).has_value());
    // The root element is compared with the rootName of the requested type, so a Score document is
    // not read as an empty Badge.
    EXPECT_THROW(Util::DeSerializeFromFile<Badge>(file("score.xml")), CastError);
    // Failing to write XML throws, whereas SerializeJsonDocToFile logs a warning and returns
    // false.
    EXPECT_THROW(Util::SerializeToXML(score, file("no/dir/score.xml")), std::system_error);
}

TEST_F(UtilDocumentTest, FailingXmlWriteKeepsTheOldFile) {
    Util::SerializeToXML(Score{"Ann", 1, {}}, file("score.xml"));
    const std::string before = readBytes(file("score.xml"));
    // The -1 makes the mapping's write throw. The file keeps its bytes only if the XML is complete
    // before the old content is replaced.
    EXPECT_THROW(Util::SerializeToXML(Score{"Ann", -1, {}}, file("score.xml")), std::invalid_argument);
    EXPECT_EQ(readBytes(file("score.xml")), before);
}

TEST_F(UtilDocumentTest, MalformedAndHostileXml) {
    // Empty text, a tag cut short, a wrong closing tag, two roots and text without an element. An
    // empty file is an error here, unlike a missing one, which gives an absent result.
    for (const char* text : {"", "<Score", "<Score></Badge>", "<Score/><Score/>", "just text"}) {
        writeBytes(file("bad.xml"), text);
        EXPECT_THROW(Util::DeSerializeFromFile<Score>(file("bad.xml")), XmlError) << text;
    }

    // Entities of a document type are never expanded, so nested definitions cannot blow up.
    std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE Score [<!ENTITY l0 \"ha\">";
    // Each level names the one below ten times: l1 stands for ten times "ha", and l9 would stand
    // for 10^9 copies if it were expanded.
    for (int i = 1; i < 10; ++i)
        laughs += "<!ENTITY l" + std::to_string(i) + " \"" + std::string() + [&] {
            std::string ten;
            for (int j = 0; j < 10; ++j) ten += "&l" + std::to_string(i - 1) + ";";
            return ten;
        }() + "\">";
    laughs += "]><Score points=\"5\"><Player>&l9;&amp;&#65;</Player></Score>";
    writeBytes(file("laughs.xml"), laughs);
    const auto score = Util::DeSerializeFromFile<Score>(file("laughs.xml"));
    ASSERT_TRUE(score.has_value());
    // The declared entity stays as literal text, while the built-in &amp; and the character
    // reference &#65; are still decoded, to "&" and "A".
    EXPECT_EQ(score->player, "&l9;&A");
    EXPECT_EQ(score->points, 5);
}

TEST_F(UtilDocumentTest, XmlFromResourcesAndSavedCopies) {
    resource("Records/score", "<Score points=\"7\"><Player>Res</Player></Score>");
    resource("Records/badge", "<Badge name=\"x\"/>");
    EXPECT_EQ(Util::DeSerializeFromResource<Score>("Records/score")->player, "Res");
    EXPECT_FALSE(Util::DeSerializeFromResource<Score>("Records/none").has_value());
    // The root name is checked for resources just as it is for files.
    EXPECT_THROW(Util::DeSerializeFromResource<Score>("Records/badge"), CastError);

    // Without a saved copy the resource serves; a saved copy wins.
    EXPECT_EQ(Util::DeSerializeGameResourceObject<Score>("/Records/score")->player, "Res");
    // SerializeToXML does not create directories, so the folder has to exist before the copy is
    // saved.
    fs::create_directories(dataDir_ / "Records");
    Util::SerializeToXML(Score{"Saved", 9, {}}, dataDir_ / "Records/score");
    EXPECT_EQ(Util::DeSerializeGameResourceObject<Score>("/Records/score")->player, "Saved");
}

TEST_F(UtilDocumentTest, GameResourceNameIsGluedToTheDataDirectory) {
    resource("score", "<Score><Player>Res</Player></Score>");
    // "score" without a leading "/" names a file beside the data directory, not inside it.
    Util::SerializeToXML(Score{"Beside", 1, {}}, fs::path(dataDir_.string() + "score"));
    // Data directory and name are joined as plain text, so ".../data" and "score" give
    // ".../datascore". The names in the previous test start with "/" and therefore lead into the
    // directory.
    EXPECT_EQ(Util::DeSerializeGameResourceObject<Score>("score")->player, "Beside");
    Util::SerializeToXML(Score{"Inside", 1, {}}, dataDir_ / "score");
    // With the file beside the directory gone, the one inside is still not looked at, and the
    // resource answers.
    fs::remove(dataDir_.string() + "score");
    EXPECT_EQ(Util::DeSerializeGameResourceObject<Score>("score")->player, "Res");
}

}  // namespace
