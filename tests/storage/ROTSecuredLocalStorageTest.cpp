/*
 * Checks the rotated JSON store from its text transform up to its integrity hash. Each store test
 * works in child processes, because the shared store loads per process; launches within a test
 * meet only through the files in the fixture's directory. A typical test writes or alters the
 * file, launches again, and compares the values read with the outcome of ValidateStorage. The
 * device identifier is a file in that same directory, so another directory can act as another
 * device.
 */
#include "storage/ROTSecuredLocalStorage.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/system/DataPaths.h"
#include "platform/system/FileText.h"
#include "platform/system/PlatformLog.h"
#include "platform/system/ScratchDir.h"
#include "tests/support/ChildProcess.h"
#include "util/Util.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* kDevice = "0123456789abcdef0123456789abcdef";

// Depends on the process's current data directory, so it is meant to be called inside a launched
// body, where that directory is the fixture's.
fs::path storeFile() {
    return DataPaths::dataDir() / JSONLocalStorage::FILE_NAME;
}
std::string plainFileText() {
    // ROT47 undoes itself, so applying it once more to the file yields the plain JSON. The result
    // is an optional, empty only for an empty optional, hence the dereference.
    return *ROTSecuredLocalStorage::ROT47(FileText::Read(storeFile()));
}

class ROTSecuredLocalStorageTest : public ::testing::Test {
protected:
    // A data directory of a device with a known identifier.
    static void makeDevice(const fs::path& dir, const std::string& id) {
        // The line ends in a newline, but the hashes expected below are built from the identifier
        // without it.
        std::ofstream(dir / "device-id") << id << "\n";
    }

    void SetUp() override { makeDevice(dir.path(), kDevice); }
    void writePlainFile(const fs::path& dir, const std::string& json) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a later launch reads it. An existing file is replaced.
        std::ofstream(dir / JSONLocalStorage::FILE_NAME) << *ROTSecuredLocalStorage::ROT47(json);
    }
    std::string launch(const std::function<std::string()>& body) {
        return ChildProcess::Run(dir.path(), body);
    }

    ScratchDir dir;
};
}  // namespace

// The 94 characters from '!' to '~' rotate by 47. For 'a', code 97: 97 - 33 + 47 = 111, less 94 is
// 17, plus 33 is 50, the character '2'. Space, tab, newline and the bytes of a UTF-8 letter stay
// as they are.
TEST(ROT47Test, RotatesPrintableAsciiOnlyAndIsItsOwnInverse) {
    EXPECT_EQ(ROTSecuredLocalStorage::ROT47(std::string("abc")), "234");
    EXPECT_EQ(ROTSecuredLocalStorage::ROT47(std::string(R"({"a":5})")), "LQ2QidN");
    EXPECT_EQ(ROTSecuredLocalStorage::ROT47(std::string()), "");
    EXPECT_EQ(ROTSecuredLocalStorage::ROT47(std::nullopt), std::nullopt);
    const std::string mixed = " \t!~Zo\xc3\xab\n";
    EXPECT_EQ(ROTSecuredLocalStorage::ROT47(mixed), " \tPO+@\xc3\xab\n");
    EXPECT_EQ(ROTSecuredLocalStorage::ROT47(ROTSecuredLocalStorage::ROT47(mixed)), mixed);

    // This overload changes the vector in place and returns nothing that the test uses.
    std::vector<std::uint8_t> bytes = {'a', 'b', 'c', ' ', 0xc3, 0xab};
    ROTSecuredLocalStorage::ROT47(bytes);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{'2', '3', '4', ' ', 0xc3, 0xab}));

    // Encode is Base64 over the rotated text: "abc" becomes "234", whose Base64 form is "MjM0".
    // Decode takes the two steps back in reverse.
    EXPECT_EQ(ROTSecuredLocalStorage::Encode("abc"), "MjM0");
    EXPECT_EQ(ROTSecuredLocalStorage::Decode("MjM0"), "abc");
    EXPECT_EQ(ROTSecuredLocalStorage::Decode(ROTSecuredLocalStorage::Encode(mixed)), mixed);
}

TEST_F(ROTSecuredLocalStorageTest, AFileOfRotatedJsonLoads) {
    // The rotated form of {"a":5}, without any hash: loading does not depend on validation.
    std::ofstream(dir.path() / JSONLocalStorage::FILE_NAME) << "LQ2QidN";
    EXPECT_EQ(launch([] { return std::to_string(LocalStorage::Secured().GetInt("a")); }), "5");
}

TEST_F(ROTSecuredLocalStorageTest, AnEmptyStoreDoesNotValidate) {
    EXPECT_EQ(launch([] {
                  PlatformLog::Capture log;
                  const bool valid = LocalStorage::Secured().ValidateStorage();
                  return std::to_string(valid) + " " +
                         std::to_string(log.contains(PlatformLog::Level::Error,
                                                     "*** [Secured Storage] ERROR - Hash Mismatch ***"));
              }),
              "0 1");
}

// The file is the ROT47 image of the compact JSON; the hash covers the six important keys'
// texts joined with commas, the salt and the device identifier.
TEST_F(ROTSecuredLocalStorageTest, AnImportantKeyWritesTheExactFileWithItsHash) {
    // Only coins is set, so the other five texts are empty but keep their commas: two before 120
    // and three after it.
    const std::string hash = Util::SHA1Encode(",,120,,," + ROTSecuredLocalStorage::CB_RANDOM + kDevice);
    EXPECT_EQ(launch([] {
                  auto& store = LocalStorage::Secured();
                  store.SetInt("coins", 120);
                  return FileText::Read(storeFile()) + " " + std::to_string(store.ValidateStorage());
              }),
              *ROTSecuredLocalStorage::ROT47(R"({"coins":120,"hash_key":")" + hash + R"("})") + " 1");

    // Coins is not set in this launch; its 120 comes from the file left by the launch above. The
    // order inside the hash is fixed and differs from the order of the calls below.
    const std::string all =
        Util::SHA1Encode("knight,3,120,Ann,2.5,1" + ROTSecuredLocalStorage::CB_RANDOM + kDevice);
    EXPECT_EQ(launch([] {
                  auto& store = LocalStorage::Secured();
                  store.SetString("current_character", "knight");
                  store.SetInt("current_trophies", 3);
                  store.SetString("player_name", "Ann");
                  store.SetFloat("current_xp", 2.5f);
                  store.SetInt("is_updated", 1);
                  store.SetInt("level", 4);  // not covered: the hash stays
                  return *store.GetString("hash_key") + " " + std::to_string(store.ValidateStorage());
              }),
              all + " 1");
}

// The digits are, in turn: valid after a set, valid after deleting that key, no hash_key after
// DeleteAll, and hence not valid. Deleting one important key renews the hash, whereas DeleteAll
// removes it with the rest.
TEST_F(ROTSecuredLocalStorageTest, RenewingTheHashFollowsSetsAndDeletionsOfImportantKeys) {
    EXPECT_EQ(launch([] {
                  auto& store = LocalStorage::Secured();
                  std::string text;
                  store.SetFloat("coins", 1.5f);
                  text += std::to_string(store.ValidateStorage());
                  store.DeleteKey("coins");
                  text += std::to_string(store.ValidateStorage());
                  store.SetInt("coins", 2);
                  store.DeleteAll();
                  return text + std::to_string(store.HasKey("hash_key")) +
                         std::to_string(store.ValidateStorage());
              }),
              "1100");
}

TEST_F(ROTSecuredLocalStorageTest, AnEditedFileLoadsButDoesNotValidate) {
    launch([] {
        LocalStorage::Secured().SetInt("coins", 120);
        return "";
    });
    // Read in a child too, since the data directory is overridden there and not in the test's own
    // process.
    const std::string plain = ChildProcess::Run(dir.path(), [] { return plainFileText(); });
    std::string edited = plain;
    // The coins entry stands before hash_key in the file, so the first "120" is the value itself
    // even if the hash happens to hold the same digits.
    edited.replace(edited.find("120"), 3, "999");
    writePlainFile(dir.path(), edited);
    EXPECT_EQ(launch([] {
                  PlatformLog::Capture log;
                  auto& store = LocalStorage::Secured();
                  return std::to_string(store.GetInt("coins")) + " " +
                         std::to_string(store.ValidateStorage());
              }),
              "999 0");
}

TEST_F(ROTSecuredLocalStorageTest, AFileCopiedToAnotherDeviceDoesNotValidate) {
    launch([] {
        LocalStorage::Secured().SetString("player_name", "Ann");
        return "";
    });
    ScratchDir other;
    makeDevice(other.path(), "ffffffffffffffffffffffffffffffff");
    // The copy keeps the hash made with the first identifier; validation under the second one
    // computes a different hash, so the same file gives 1 here and 0 there.
    fs::copy_file(dir.path() / JSONLocalStorage::FILE_NAME, other.path() / JSONLocalStorage::FILE_NAME);
    const auto validate = [] {
        PlatformLog::Capture log;
        return std::to_string(LocalStorage::Secured().ValidateStorage());
    };
    EXPECT_EQ(launch(validate), "1");
    EXPECT_EQ(ChildProcess::Run(other.path(), validate), "0");
}
