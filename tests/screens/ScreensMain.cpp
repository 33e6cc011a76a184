#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/screens/MenuLaunch.h"
#include "tests/support/ScratchDataDir.h"

// Started again by a test as a launch of the game (MenuLaunch), the program is that launch.
int main(int argc, char** argv) {
    if (const char* mode = std::getenv(MenuLaunch::kModeVariable)) return MenuLaunch::Run(mode);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new ScratchDataDir);
    return RUN_ALL_TESTS();
}
