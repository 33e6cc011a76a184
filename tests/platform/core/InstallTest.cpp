#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Resources.h"
#include "platform/render/Screenshot.h"
#include "platform/system/ScratchDir.h"

namespace fs = std::filesystem;

namespace {
struct Outcome {
    int status = -1;
    std::string output;  // standard output and error together
};

// Runs a shell command line with the source tree's data overrides unset, as a user's
// shell would.
Outcome run(const std::string& command) {
    const std::string line = "env -u DRONE_ASSET_DIR -u DRONE_SOUND_DIR " + command + " 2>&1";
    FILE* pipe = ::popen(line.c_str(), "r");
    if (!pipe) return {};
    Outcome result;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.output.append(buffer, n);
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

// The build tree installed into a temporary prefix, as `cmake --install` does for a user.
class InstallTree : public ::testing::Test {
protected:
    void SetUp() override {
        const Outcome install = run(quoted(CMAKE_COMMAND) + " --install " + quoted(DRONE_BUILD_DIR) +
                                    " --prefix " + quoted(prefix()));
        ASSERT_EQ(install.status, 0) << install.output;
    }

    fs::path prefix() const { return dir_.path() / "prefix"; }
    // The installed program, keeping what it saves in the test's folder, not the user's.
    std::string game(const fs::path& prefix, const std::string& args) const {
        return "XDG_DATA_HOME=" + quoted(dir_.path() / "data") + " " + quoted(prefix / "bin/drone-climb") +
               " " + args;
    }

private:
    ScratchDir dir_;
};

TEST_F(InstallTree, PutsEachFileInItsUsualPlace) {
    for (const char* file :
         {"bin/drone-climb", "share/applications/drone-climb.desktop",
          "share/icons/hicolor/scalable/apps/drone-climb.svg",
          "share/icons/hicolor/256x256/apps/drone-climb.png", "share/drone-climb/sprites/Drone_1.svg",
          "share/drone-climb/sounds/button_tap.wav", "share/drone-climb/sounds/music_loop.wav"})
        EXPECT_TRUE(fs::is_regular_file(prefix() / file)) << file;
    EXPECT_FALSE(fs::exists(prefix() / "share/drone-climb/sounds/.generated"))
        << "the build's stamp stays behind";
    const Screenshot icon =
        Screenshot::LoadPng(prefix() / "share/icons/hicolor/256x256/apps/drone-climb.png");
    EXPECT_EQ(icon.width(), 256);
    EXPECT_EQ(icon.height(), 256);
    std::ifstream desktop(prefix() / "share/applications/drone-climb.desktop");
    const std::string entry{std::istreambuf_iterator<char>(desktop), {}};
    for (const char* line :
         {"[Desktop Entry]\n", "\nType=Application\n", "\nExec=drone-climb\n", "\nIcon=drone-climb\n"})
        EXPECT_NE(entry.find(line), std::string::npos) << line;
}

TEST_F(InstallTree, TheInstalledProgramPrintsItsVersionAndRunsHeadless) {
    const Outcome version = run(game(prefix(), "--version"));
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, "drone-climb " DRONE_VERSION "\n");
    const Outcome headless = run(game(prefix(), "--headless --frames 60"));
    EXPECT_EQ(headless.status, 0);
    // The menu's ad controller logs its status lines; nothing reports missing or damaged data.
    const std::string ran = "ran 60 frames (1.00 s of game time)\n";
    EXPECT_TRUE(headless.output.ends_with(ran)) << headless.output;
    for (const char* trouble : {"cannot", "missing", "damaged"})
        EXPECT_EQ(headless.output.find(trouble), std::string::npos) << headless.output;
}

TEST_F(InstallTree, AMovedInstallReadsItsOwnDataNotTheBuildTree) {
    // A sprite the atlas cannot size is logged with its path: the log shows which folder
    // the program read.
    const fs::path moved = prefix().parent_path() / "moved";
    fs::rename(prefix(), moved);
    const fs::path damaged = moved / "share/drone-climb/sprites/Damaged.svg";
    std::ofstream(damaged) << "<svg xmlns=\"http://www.w3.org/2000/svg\"/>\n";
    const Outcome headless = run(game(moved, "--headless --frames 2"));
    EXPECT_EQ(headless.status, 0);
    EXPECT_NE(headless.output.find("sprite " + damaged.string() + " left out"), std::string::npos)
        << headless.output;
}

// Resources::shippedFolder's order, on a fake install tree next to a fake build folder.
TEST(ShippedFolder, TriesTheVariableThenTheInstallTreeThenTheBuildTreeThenThePrefix) {
    const ScratchDir dir;
    const fs::path program = dir.path() / "bin/drone-climb";
    const fs::path installed = dir.path() / "share/drone-climb/sounds";
    const fs::path build = dir.path() / "build/sounds";
    const fs::path elsewhere = dir.path() / "nowhere/bin/drone-climb";
    fs::create_directories(installed);
    fs::create_directories(build);
    const char* kVariable = "DRONE_TEST_SHIPPED_DIR";
    struct Case {
        const char* variable;  // nullptr: unset
        fs::path program, buildDir, expected;
    };
    const Case cases[] = {
        {"/from/the/variable", program, build, "/from/the/variable"},
        {"", program, build, installed},
        {nullptr, program, build, installed},
        {nullptr, elsewhere, build, build},
        {nullptr, fs::path(), build, build},
        {nullptr, elsewhere, dir.path() / "no-build", ""},
    };
    for (const auto& c : cases) {
        if (c.variable)
            ::setenv(kVariable, c.variable, 1);
        else
            ::unsetenv(kVariable);
        const fs::path found = Resources::shippedFolder(kVariable, "sounds", c.buildDir, c.program);
        const std::string label = std::string(c.variable ? c.variable : "(unset)") + " " +
                                  c.program.string() + " " + c.buildDir.string();
        if (c.expected.empty()) {
            // The configured prefix's data folder, whatever the prefix is.
            EXPECT_TRUE(found.is_absolute()) << label;
            EXPECT_EQ(found.parent_path().filename(), "drone-climb") << label;
            EXPECT_EQ(found.filename(), "sounds") << label;
        } else {
            EXPECT_EQ(found, c.expected) << label;
        }
    }
    ::unsetenv(kVariable);
}
}  // namespace

// The uninstall target's script removes the files of an install manifest and the game's own
// folders, and leaves the shared folders and anything else in them.
TEST_F(InstallTree, UninstallRemovesTheManifestsFilesAndTheGamesEmptyFolders) {
    // The manifest of this install (the build folder's own is shared by the tests running now).
    const ScratchDir work;
    std::ofstream manifest(work.path() / "install_manifest.txt");
    for (const auto& entry : fs::recursive_directory_iterator(prefix()))
        if (!entry.is_directory()) manifest << entry.path().string() << "\n";
    manifest.close();
    const fs::path other = prefix() / "share/applications/other.desktop";
    std::ofstream(other) << "[Desktop Entry]\n";

    // The script runs in the folder of the manifest, as the target runs it in the build folder.
    const auto uninstallIn = [](const fs::path& folder) {
        return run(quoted(CMAKE_COMMAND) + " -E chdir " + quoted(folder) + " " + quoted(CMAKE_COMMAND) +
                   " -P " + quoted(DRONE_UNINSTALL_SCRIPT));
    };
    const Outcome uninstall = uninstallIn(work.path());
    ASSERT_EQ(uninstall.status, 0) << uninstall.output;
    EXPECT_TRUE(fs::is_regular_file(other)) << "a file the install did not put there stays";
    for (const auto& entry : fs::recursive_directory_iterator(prefix())) {
        EXPECT_TRUE(entry.is_directory() || entry.path() == other) << entry.path() << " is left";
        EXPECT_EQ(fs::relative(entry.path(), prefix()).string().find("drone-climb"), std::string::npos)
            << entry.path() << " is left";
    }
    const Outcome again = uninstallIn(work.path());
    EXPECT_EQ(again.status, 0) << "a second uninstall finds everything gone: " << again.output;
    const Outcome none = uninstallIn(prefix());
    EXPECT_NE(none.status, 0) << "no manifest, nothing to go by";
    EXPECT_NE(none.output.find("no "), std::string::npos) << none.output;
}
