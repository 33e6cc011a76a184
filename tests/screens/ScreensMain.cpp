#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/system/DataPaths.h"
#include "tests/screens/MenuLaunch.h"
#include "tests/storage/TempDir.h"

namespace {
// The settings of this test program live in a scratch data folder of their own.
class ScratchDataDir : public ::testing::Environment {
public:
    void SetUp() override { DataPaths::overrideDataDir(dir.path()); }
    void TearDown() override { DataPaths::clearOverride(); }
    TempDir dir;
};
}  // namespace

// Started again by a test as a launch of the game (MenuLaunch), the program is that launch.
int main(int argc, char** argv) {
    if (const char* mode = std::getenv(MenuLaunch::kModeVariable)) return MenuLaunch::Run(mode);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new ScratchDataDir);
    return RUN_ALL_TESTS();
}
