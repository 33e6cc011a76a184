/*
 * Runs one forked child through a whole sequence of lookups: the first must throw, the second must
 * succeed after the data directory is redirected, and the last two must repeat the second's
 * answer.
 */
#include "storage/PathHolder.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/system/DataPaths.h"
#include "platform/system/ScratchDir.h"
#include "tests/support/ChildProcess.h"

namespace fs = std::filesystem;

TEST(PathHolderTest, ResolvesTheCanonicalDataDirectoryOnceAndRetriesAfterAFailure) {
    ScratchDir dir;
    fs::create_directory(dir.path() / "real");
    fs::create_directory_symlink(dir.path() / "real", dir.path() / "link");
    std::ofstream(dir.path() / "file") << "x";
    // A path below a regular file can be neither created nor entered, so the first lookup in the
    // child fails.
    const auto blocked = dir.path() / "file" / "data";

    const std::string files = (dir.path() / "real" / "files").string();
    EXPECT_EQ(ChildProcess::Run(blocked,
                                [&] {
                                    std::string text;
                                    try {
                                        PathHolder::androidLocalDirPath();
                                    } catch (const std::exception&) {
                                        text += "failed ";
                                    }
                                    // Set through the link, while the expected text names
                                    // real/files: the result has to be the resolved path, and the
                                    // earlier failure must not have been kept as the answer.
                                    DataPaths::overrideDataDir(dir.path() / "link" / "files");
                                    text += PathHolder::androidLocalDirPath() + " ";
                                    // Resolved once: a later change of the data directory is not seen.
                                    DataPaths::overrideDataDir(dir.path() / "other");
                                    return text + PathHolder::SavePath() + " " +
                                           PathHolder::androidExternalDirPath();
                                }),
              "failed " + files + " " + files + " " + files);
}
