/*
 * Drives the SDL_mixer backend twice in one process, first with a driver name SDL does not know,
 * then with the dummy driver. The silent half makes each kind of call and expects no error and a
 * single warning. The other half counts the sounding channels after each step, so every count
 * builds on what earlier calls left playing. The 3-second clips are decoded in the background,
 * which is why FinishDecoding() comes before their channels are counted.
 */
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/audio/MixerAudioBackend.h"
#include "platform/system/PlatformLog.h"
#include "tests/support/ClipFiles.h"

// One test, in its own program: SDL's audio subsystem is process-wide, and the failing
// driver has to come before the working one.
TEST(MixerAudioBackend, RunsSilentWithoutADeviceAndPlaysOnTheDummyDriver) {
    ClipFiles files("mixer");
    const auto clip = files.tone("tone", 1.0f);
    {
        ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
        // Opened before the backend is constructed, so that a warning given by the constructor is
        // counted too.
        PlatformLog::Capture log;
        MixerAudioBackend silent;
        EXPECT_FALSE(silent.available());
        silent.Play(1, "speaker", clip, true, 1);
        silent.PlayOneShot(1, "speaker", clip, 1, 1);
        silent.SetVolume(1, 0.5f);
        silent.SetMuted(true);
        silent.Stop(1);
        EXPECT_EQ(silent.soundingChannels(), 0);
        EXPECT_TRUE(log.lines(PlatformLog::Level::Error).empty()) << "a problem the game goes on around";
        const auto warnings = log.lines(PlatformLog::Level::Warning);
        ASSERT_EQ(warnings.size(), 1u) << "logged once, however much is played";
        EXPECT_NE(warnings[0].find("the game runs without sound"), std::string::npos) << warnings[0];
    }
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    MixerAudioBackend mixer;
    ASSERT_TRUE(mixer.available());
    mixer.Play(1, "music", clip, true, 0.7f);
    mixer.PlayOneShot(2, "effects", clip, 1, 1);
    mixer.PlayOneShot(2, "effects", clip, 1, 0.5f);
    // One channel for source 1 and two for source 2: one-shots of the same source add up, where
    // Play() replaces.
    EXPECT_EQ(mixer.soundingChannels(), 3);
    mixer.Play(1, "music", clip, true, 0.7f);
    EXPECT_EQ(mixer.soundingChannels(), 3) << "a restart replaces the source's clip";
    mixer.SetVolume(2, 0.2f);
    mixer.SetMuted(true);
    mixer.SetMuted(false);
    mixer.Stop(2);
    EXPECT_EQ(mixer.soundingChannels(), 1) << "stopping the effects leaves the music";
    for (int i = 0; i < 40; ++i) mixer.PlayOneShot(3, "burst", clip, 1, 1);
    // The music's channel and 40 one-shots, far more than the 8 channels SDL_mixer opens by
    // default.
    EXPECT_EQ(mixer.soundingChannels(), 41) << "more channels are opened as needed";
    mixer.Stop(3);
    mixer.Stop(1);

    // A long clip is decoded aside and starts once ready, as its source was last told.
    const auto music = files.tone("music", 3.0f);
    mixer.Play(4, "music", music, true, 1);
    mixer.SetVolume(4, 0.25f);
    mixer.FinishDecoding();
    EXPECT_EQ(mixer.soundingChannels(), 1) << "the music plays once decoded";
    // Mix_AllocateChannels(-1) and Mix_Volume(ch, -1) only ask for the current value and change
    // nothing.
    for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch)
        if (Mix_Playing(ch)) {
            EXPECT_EQ(Mix_Volume(ch, -1), MIX_MAX_VOLUME / 4) << "the volume set while it was decoded";
        }
    mixer.Stop(4);
    const auto other = files.tone("other", 3.0f);
    mixer.Play(5, "music", other, true, 1);
    mixer.Stop(5);
    mixer.FinishDecoding();
    EXPECT_EQ(mixer.soundingChannels(), 0) << "stopped before it was ready: it never starts";
}
