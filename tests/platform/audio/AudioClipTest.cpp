/*
 * Checks that audio clips load from WAV files with the right name, length and format, and that bad
 * files and bad names are refused. Good clips are either the game's own sounds or tones written
 * into a test folder. The damaged ones are made by cutting up or reordering the bytes of a valid
 * tone.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "audio/GameClips.h"
#include "tests/support/ClipFiles.h"

namespace {
std::string bytesOf(const std::filesystem::path& file) {
    // Binary mode keeps the bytes exactly as they are on disk, which the fixed offsets used below
    // depend on.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(AudioClip, TheGeneratedGameSoundsLoad) {
    const auto effects = GameClips::Effects();
    ASSERT_EQ(effects.size(), 5u);
    for (const auto& clip : effects) {
        EXPECT_GT(clip->length(), 0.02) << clip->name();
        EXPECT_LT(clip->length(), 1.0) << clip->name() << ": an effect is short";
    }
    EXPECT_EQ(effects[0]->name(), "button_tap");
    const auto music = GameClips::Music();
    ASSERT_EQ(music.size(), 2u);
    EXPECT_GT(music[0]->length(), 5.0);
    // Compares the pointers, so a second copy of the same sound would fail. It also fixes the
    // order of the effects, with pin_drop at index 3.
    EXPECT_EQ(AudioClip::LoadSound("pin_drop"), effects[3]) << "loaded once, then shared";
}

TEST(AudioClip, LengthAndFormatComeFromTheFile) {
    ClipFiles files("format");
    const auto clip = files.tone("beep", 0.25f);
    EXPECT_EQ(clip->name(), "beep");
    EXPECT_EQ(clip->frequency(), SoundSynth::kFrequency);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_NEAR(clip->length(), 0.25, 1e-3);
}

TEST(AudioClip, DamagedFilesAreRefusedWithTheFileNamed) {
    ClipFiles files("damaged");
    files.tone("good", 0.1f);
    const std::string good = bytesOf(files.dir() / "good.wav");
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    std::string pcmFormat = good;
    // The RIFF header takes bytes 0 to 11, and the format chunk starts at 12 with a 4-byte id and
    // a 4-byte size, so its format code begins at 20. PCM would be 1.
    pcmFormat[20] = 3;  // the format code: floating point samples
    // Header, then everything from byte 36 on (the sample data), then the 24 bytes of the format
    // chunk from 12 to 35.
    std::string dataFirst = good.substr(0, 12) + good.substr(36) + good.substr(12, 24);
    // Cutting 10 bytes off the end leaves a chunk size that promises more than the file holds. The
    // first 36 bytes alone are the header and the format chunk with no samples.
    const Case cases[] = {
        {"empty", "", "not a WAV file"},
        {"text", "this is not a sound at all", "not a WAV file"},
        {"truncated", good.substr(0, good.size() - 10), "truncated chunk"},
        {"float", pcmFormat, "not PCM"},
        {"data first", dataFirst, "sample data before the format chunk"},
        {"no data", good.substr(0, 36), "no sample data"},
    };
    for (const Case& c : cases) {
        const auto file = files.dir() / (std::string(c.name) + ".wav");
        std::ofstream(file, std::ios::binary) << c.bytes;
        try {
            AudioClip::Load(file);
            ADD_FAILURE() << c.name << " loaded";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(AudioClip::Load(files.dir() / "missing.wav"), std::runtime_error);
}

TEST(AudioClip, SoundNamesStayInsideTheSoundFolder) {
    // The exception type matters: a sound that merely cannot be read gives a runtime_error, so
    // invalid_argument shows that the name itself was refused.
    for (const char* name : {"", "../secret", "sub/dir", "/etc/passwd"})
        EXPECT_THROW(AudioClip::LoadSound(name), std::invalid_argument) << name;
}
}  // namespace
