#pragma once
#include <gtest/gtest.h>

#include "platform/system/DataPaths.h"
#include "platform/system/ScratchDir.h"

// The saved data of a whole test program in a scratch folder of its own, so that its tests
// may write settings, scores and coins freely:
//   ::testing::AddGlobalTestEnvironment(new ScratchDataDir);
class ScratchDataDir : public ::testing::Environment {
public:
    void SetUp() override { DataPaths::overrideDataDir(dir_.path()); }
    void TearDown() override { DataPaths::clearOverride(); }

private:
    ScratchDir dir_{"drone-test-data"};
};
