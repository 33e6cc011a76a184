/*
 * Checks the store that keeps its data in one JSON file in the data directory. Each launch runs
 * its body in a child process over a directory, and the body packs what it saw into one text that
 * the test compares. A second launch over the same directory shows what survived in the file, and
 * files written beforehand show how loading copes with odd content. Helpers read the store file,
 * its damaged copies and the captured error log.
 */
#include "storage/JSONLocalStorage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "platform/system/DataPaths.h"
#include "platform/system/FileText.h"
#include "platform/system/PlatformLog.h"
#include "platform/system/ScratchDir.h"
#include "tests/support/ChildProcess.h"
#include "util/JsonError.h"

namespace fs = std::filesystem;

namespace {
// The store's file in the data directory a child works in.
fs::path storeFile() {
    return DataPaths::dataDir() / JSONLocalStorage::FILE_NAME;
}

std::string fileText() {
    // The marker tells a missing file from an empty one, which would give an empty text.
    return fs::exists(storeFile()) ? FileText::Read(storeFile()) : "<no file>";
}

// Every file of the directory whose name marks it as a damaged copy, with its bytes.
std::string damagedCopies() {
    // Brackets delimit each copy, so two copies cannot pass for one and an empty result means
    // there is none.
    std::string text;
    for (const auto& e : fs::directory_iterator(DataPaths::dataDir()))
        if (e.path().filename().string().starts_with(std::string(JSONLocalStorage::FILE_NAME) + ".damaged-"))
            text += "[" + FileText::Read(e.path()) + "]";
    return text;
}

std::string errors(const PlatformLog::Capture& log) {
    std::string text;
    for (const auto& line : log.lines(PlatformLog::Level::Error)) text += line + "\n";
    return text;
}

class JSONLocalStorageTest : public ::testing::Test {
protected:
    // Called from the test process before a launch, so that the child's store finds this text when
    // it loads.
    void writeStoreFile(const std::string& text) {
        std::ofstream(dir.path() / JSONLocalStorage::FILE_NAME) << text;
    }
    std::string launch(const std::function<std::string()>& body) {
        return ChildProcess::Run(dir.path(), body);
    }

    ScratchDir dir;
};
}  // namespace

// The three zeros are HasKey, GetInt and whether GetString has a value; the brackets hold the
// empty default. Reading alone creates no file.
TEST_F(JSONLocalStorageTest, WithoutAFileTheStoreIsEmptyAndMissingTextsAreUnset) {
    EXPECT_EQ(launch([] {
                  JSONLocalStorage store;
                  return std::to_string(store.HasKey("a")) + std::to_string(store.GetInt("a")) +
                         std::to_string(store.GetString("a").has_value()) + "[" +
                         store.GetStringOrDefault("a") + "] " + fileText();
              }),
              "000[] <no file>");
}

// Setting "coins" again changes its value but keeps its place at the front. Floats are written
// with up to seven significant digits, so 12345678 comes out as 1.234568E+07.
TEST_F(JSONLocalStorageTest, EverySetRewritesTheFileAsCompactJsonThatTheNextLaunchReads) {
    EXPECT_EQ(launch([] {
                  JSONLocalStorage store;
                  store.SetInt("coins", 120);
                  store.SetString("player_name", "Ann \"A\"\n");
                  store.SetFloat("ratio", 12345678.0f);
                  store.SetFloat("half", 0.5f);
                  store.SetInt("coins", 121);
                  return fileText();
              }),
              R"({"coins":121,"player_name":"Ann \"A\"\n","ratio":1.234568E+07,"half":0.5})");
    // A separate process has nothing in memory from the first, so these values can only come from
    // the file.
    EXPECT_EQ(launch([] {
                  JSONLocalStorage store;
                  return std::to_string(store.GetInt("coins")) + " " + *store.GetString("player_name") +
                         std::to_string(store.GetFloat("half"));
              }),
              "121 Ann \"A\"\n0.500000");
}

// Reads convert what the file holds: whole numbers unchanged (beyond 32 bits an error),
// fractions to the nearest integer with halves to even, texts parsed, booleans 1 and 0.
TEST_F(JSONLocalStorageTest, GettersConvertTheLoadedValues) {
    writeStoreFile(
        R"({"a":5,"big":4294967296,"h1":2.5,"h2":3.5,"neg":-2.5,"t":" 12 ","tf":"1.5","x":"abc","b":true,)"
        R"("m":{"k":1},"n":null})");
    EXPECT_EQ(launch([] {
                  JSONLocalStorage store;
                  std::string text;
                  for (const char* key : {"a", "big", "h1", "h2", "neg", "t", "tf", "x", "b", "m", "n"}) {
                      text += std::string(key) + "=";
                      // Each integer read is caught on its own, so one value that cannot be
                      // converted does not hide the results after it.
                      try {
                          text += std::to_string(store.GetInt(key));
                      } catch (const std::exception&) {
                          text += "error";
                      }
                      // The text read is outside the try: it has to work for every kind of value
                      // here, and a null gives unset. Texts come back unchanged, so " 12 " keeps
                      // its spaces although it reads as the integer 12.
                      text += "/" + store.GetString(key).value_or("unset") + " ";
                  }
                  // The text "1.5" is an error as an integer but a valid float.
                  return text + std::to_string(store.GetFloat("tf")) + " " +
                         std::to_string(store.GetFloat("a"));
              }),
              "a=5/5 big=error/4294967296 h1=2/2.5 h2=4/3.5 neg=-2/-2.5 t=12/ 12  tf=error/1.5 x=error/abc "
              "b=1/true "
              "m=error/{\"k\":1} n=0/unset 1.500000 5.000000");
}

// The damaged file's bytes are kept beside it before anything can overwrite them.
TEST_F(JSONLocalStorageTest, DamagedOrNonObjectFilesGiveAnEmptyStoreAndAreKept) {
    for (const std::string damaged : {"{\"a\":", "[1,2]", "5", "\"text\"", "null", "\xff\xfe"}) {
        // Each case gets its own directory, so exactly one damaged copy can turn up.
        ScratchDir fresh;
        std::ofstream(fresh.path() / JSONLocalStorage::FILE_NAME) << damaged;
        EXPECT_EQ(ChildProcess::Run(fresh.path(),
                                    [] {
                                        // The capture has to exist before the store, because the
                                        // error is logged while the store loads.
                                        PlatformLog::Capture log;
                                        JSONLocalStorage store;
                                        // Taken before any set: the damaged file is already gone
                                        // from its place, so loading itself moved it aside.
                                        const std::string before =
                                            std::to_string(store.HasKey("a")) + fileText();
                                        store.SetInt("a", 1);
                                        return before + " " + fileText() + " " + damagedCopies() + " " +
                                               std::to_string(log.lines(PlatformLog::Level::Error).size());
                                    }),
                  "0<no file> {\"a\":1} [" + damaged + "] 1")
            << damaged;
    }
}

TEST_F(JSONLocalStorageTest, AnUnreadableFileIsLoggedAndKept) {
    // A directory under the store's file name exists but cannot be read as a file, which forces
    // the read error.
    fs::create_directory(dir.path() / JSONLocalStorage::FILE_NAME);
    const std::string log = launch([] {
        PlatformLog::Capture log;
        JSONLocalStorage store;
        // This save can create a regular file only because the directory was moved out of the way
        // during loading.
        store.SetInt("a", 1);
        return std::to_string(store.GetInt("a")) + fileText() + "\n" + errors(log);
    });
    // The leading 1 is the value in memory, followed by the new file's text; the read error comes
    // first in the log.
    EXPECT_TRUE(log.starts_with("1{\"a\":1}\n[JSONLocalStorage] Error in ReadDataFromFile - ")) << log;
    EXPECT_NE(log.find("[JSONLocalStorage] Damaged file moved aside - "), std::string::npos) << log;
}

TEST_F(JSONLocalStorageTest, AFailedWriteIsLoggedAndTheDataStaysInMemory) {
    const std::string log = launch([] {
        PlatformLog::Capture log;
        JSONLocalStorage store;
        store.SetInt("kept", 1);
        // With its directory gone the next save must fail, while the store object lives on.
        fs::remove_all(DataPaths::dataDir());
        store.SetInt("a", 7);
        // Gives "71": the new 7 and the earlier 1 are both still readable after the failed write.
        return std::to_string(store.GetInt("a")) + std::to_string(store.GetInt("kept")) + "\n" + errors(log);
    });
    EXPECT_TRUE(log.starts_with("71\n[JSONLocalStorage] Error in WriteDataToFile - ")) << log;
}

// A value the file cannot hold is refused at once, so it never stands in memory making
// every later save fail.
TEST_F(JSONLocalStorageTest, ValuesTheFileCannotHoldAreRefusedAndLaterSetsStillReachTheFile) {
    EXPECT_EQ(launch([] {
                  JSONLocalStorage store;
                  // JSON has no form for NaN or infinity, and neither "\xff" nor the lone lead
                  // byte "\xc3" is valid UTF-8. The last case shows that keys are checked as well
                  // as values.
                  const std::function<void()> sets[] = {
                      [&] { store.SetFloat("x", std::nanf("")); },
                      [&] { store.SetFloat("x", -INFINITY); },
                      [&] { store.SetString("x", "\xff"); },
                      [&] { store.SetInt("\xc3", 1); },
                  };
                  std::string text;
                  for (const auto& set : sets) {
                      try {
                          set();
                          text += "stored ";
                      } catch (const JsonError&) {
                          text += "refused ";
                      }
                  }
                  // The count of 1 shows that no refused entry stayed in memory, and the file text
                  // that this save went through.
                  store.SetInt("coins", 5);
                  return text + std::to_string(store.GetSerializedData().size()) + " " + fileText();
              }),
              R"(refused refused refused refused 1 {"coins":5})");
}

TEST_F(JSONLocalStorageTest, DeletionsSaveOnlyWhenSomethingWasRemoved) {
    EXPECT_EQ(launch([] {
                  JSONLocalStorage store;
                  store.SetInt("a", 1);
                  store.SetInt("b", 2);
                  // With the file removed by hand, a save shows itself by bringing it back.
                  // Deleting "missing" leaves it absent, deleting "a" writes the remaining "b",
                  // and DeleteAll writes an empty object.
                  fs::remove(storeFile());
                  store.DeleteKey("missing");
                  std::string text = fileText() + " ";
                  store.DeleteKey("a");
                  text += fileText() + " ";
                  store.DeleteAll();
                  return text + fileText() + " " + std::to_string(store.HasKey("b"));
              }),
              R"(<no file> {"b":2} {} 0)");
}

TEST_F(JSONLocalStorageTest, SerializedDataIsACopy) {
    EXPECT_EQ(launch([] {
                  JSONLocalStorage store;
                  store.SetInt("a", 1);
                  auto copy = store.GetSerializedData();
                  // Changes the copy only: the store still lacks "b", which is the 0 in "01". The
                  // 1 is the size of the data for the hash, which here includes the stored key.
                  copy.set("b", 2);
                  return std::to_string(store.HasKey("b")) +
                         std::to_string(store.GetSerializedDataForHash().size());
              }),
              "01");
}

TEST_F(JSONLocalStorageTest, LoadingRemovesTheTemporaryOfASaveCutShort) {
    writeStoreFile(R"({"coins":5})");
    // The name follows the pattern loading looks for: a dot, the store's file name and a
    // six-character suffix.
    const std::string temporary = "." + std::string(JSONLocalStorage::FILE_NAME) + ".Ab12Cd";
    std::ofstream(dir.path() / temporary) << R"({"coi)";
    EXPECT_EQ(launch([] {
                  JSONLocalStorage store;
                  std::string text = std::to_string(store.GetInt("coins"));
                  // Lists the whole directory, so a leftover temporary would add a second name to
                  // the result.
                  for (const auto& e : fs::directory_iterator(DataPaths::dataDir()))
                      text += " " + e.path().filename().string();
                  return text;
              }),
              "5 " + std::string(JSONLocalStorage::FILE_NAME));
}
