/*
 * Plays short generated tones through an AudioSource and asks a recording backend what can be
 * heard at that moment. Clips run on the clock that the stepper advances, so their lengths can be
 * checked exactly without waiting. The installed backend and the mute state are shared through
 * AudioOutput, so a test that mutes must unmute before it ends.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/HeadlessAudioBackend.h"
#include "platform/core/Clock.h"
#include "platform/core/GameObject.h"
#include "platform/headless/HeadlessStepper.h"
#include "tests/support/ClipFiles.h"

namespace {
using Sounding = HeadlessAudioBackend::Sounding;
using Kind = HeadlessAudioBackend::Kind;

// A source on object "speaker" playing through a recorder. The recorder outlives the
// stepper, whose teardown still stops the source.
class Source : public ::testing::Test {
protected:
    void SetUp() override { AudioOutput::install(&recorder); }
    // The same clock stamps startedAt in the recorder, which allows an exact comparison of times.
    static double now() { return Clock::current().monotonicSeconds(); }
    std::vector<std::string> heard() const {
        std::vector<std::string> clips;
        for (const Sounding& s : recorder.audibleNow()) clips.push_back(s.clip);
        return clips;
    }

    // The test framework sets the current test before it builds the fixture, so current_test_info
    // is not null in this initialiser.
    ClipFiles files{::testing::UnitTest::GetInstance()->current_test_info()->name()};
    std::shared_ptr<const AudioClip> longClip = files.tone("long", 2.0f);
    std::shared_ptr<const AudioClip> shortClip = files.tone("short", 0.3f);
    HeadlessAudioBackend recorder;
    HeadlessStepper stepper;
    AudioSource* source = GameObject::Create("speaker")->AddComponent<AudioSource>();
};

TEST_F(Source, PlayRestartsTheClipFromItsBeginning) {
    source->clip = shortClip;
    source->Play();
    stepper.runSeconds(0.2);
    source->Play();
    const double restart = now();
    // 0.4 s after the first Play, whose 0.3 s would be over by now; what still sounds can only be
    // the restart at 0.2 s. That one ends at 0.5 s, before the last check at 0.6 s.
    stepper.runSeconds(0.2);
    ASSERT_EQ(recorder.audibleNow().size(), 1u) << "the first start is replaced, not mixed";
    EXPECT_EQ(recorder.audibleNow()[0].startedAt, restart);
    EXPECT_TRUE(source->isPlaying());
    stepper.runSeconds(0.2);
    EXPECT_FALSE(source->isPlaying()) << "0.3 s after the restart the clip is over";
    EXPECT_TRUE(heard().empty());
}

TEST_F(Source, OneShotsMixOverTheClipAndLeaveItAlone) {
    source->clip = longClip;
    source->loop = true;
    source->Play();
    source->PlayOneShot(shortClip);
    stepper.runFrames(1);
    source->PlayOneShot(shortClip, 0.5f);
    EXPECT_EQ(heard(), (std::vector<std::string>{"long", "short", "short"}));
    EXPECT_EQ(recorder.audibleNow()[2].volume, 0.5f);
    EXPECT_EQ(source->clip, longClip);

    stepper.runSeconds(0.5);
    EXPECT_EQ(heard(), (std::vector<std::string>{"long"})) << "one-shots end, the loop goes on";
    // Longer than the 2 s clip, so it is heard at the end only because it loops.
    stepper.runSeconds(3);
    EXPECT_EQ(heard(), (std::vector<std::string>{"long"}));
}

TEST_F(Source, StopVolumeAndDisablingReachWhatIsSounding) {
    source->clip = longClip;
    source->Play();
    source->PlayOneShot(longClip, 0.5f);
    source->setVolume(0.4f);
    // A new volume also reaches sounds already playing. A one-shot multiplies it by its own scale,
    // 0.5 * 0.4 = 0.2, while the clip takes the 0.4 as it is.
    for (const Sounding& s : recorder.audibleNow()) EXPECT_FLOAT_EQ(s.volume, s.oneShot ? 0.2f : 0.4f);
    // Too large a volume is cut down to 1, but NaN has no nearest valid value and is refused.
    source->setVolume(7);
    EXPECT_EQ(source->volume(), 1.0f);
    EXPECT_THROW(source->setVolume(std::nanf("")), std::invalid_argument);

    source->Stop();
    EXPECT_TRUE(heard().empty()) << "Stop silences the clip and the one-shots";
    EXPECT_FALSE(source->isPlaying());

    source->Play();
    source->setEnabled(false);
    EXPECT_TRUE(heard().empty());
    // Both calls on a disabled source are silently ignored and do not throw.
    source->Play();
    source->PlayOneShot(shortClip);
    EXPECT_TRUE(heard().empty()) << "a disabled source plays nothing";

    source->setEnabled(true);
    source->Play();
    Object::Destroy(&source->gameObject());
    stepper.runFrames(1);
    EXPECT_TRUE(heard().empty()) << "destroyed with its object";
}

TEST_F(Source, MutingSilencesEverythingWhileSoundsRunOn) {
    source->clip = longClip;
    source->Play();
    source->PlayOneShot(shortClip);
    AudioOutput::setMuted(true);
    EXPECT_TRUE(heard().empty());
    source->PlayOneShot(shortClip);
    // Time runs on while muted: both 0.3 s one-shots end within this 0.5 s, including the one
    // started under mute, and the 2 s clip has 1.5 s left.
    stepper.runSeconds(0.5);
    AudioOutput::setMuted(false);
    EXPECT_EQ(heard(), (std::vector<std::string>{"long"})) << "the short ones ran out while muted";
    EXPECT_EQ(recorder.entries().back().kind, Kind::Unmute);

    HeadlessAudioBackend other;
    // Muted before the installation, so the new backend can learn of it only from install itself.
    AudioOutput::setMuted(true);
    AudioOutput::install(&other);
    EXPECT_EQ(other.entries().back().kind, Kind::Mute) << "a new backend is told the mute state";
    AudioOutput::setMuted(false);
}

TEST(AudioOutput, WithoutABackendSourcesAreSilentAndABackendUninstallsItself) {
    HeadlessStepper stepper;
    {
        HeadlessAudioBackend recorder;
        AudioOutput::install(&recorder);
    }
    // The recorder's destructor has to clear the installed pointer, or AudioOutput would go on
    // using a destroyed object.
    EXPECT_EQ(AudioOutput::backend(), nullptr);
    ClipFiles files("silent");
    auto* source = GameObject::Create("speaker")->AddComponent<AudioSource>();
    source->clip = files.tone("t", 0.1f);
    source->Play();
    // The source keeps track of playing by itself, so the answer does not depend on a backend.
    EXPECT_TRUE(source->isPlaying());
    source->clip = nullptr;
    // Play without a clip is an error of the source's state, whereas a null one-shot is a bad
    // argument, hence the two exception types.
    EXPECT_THROW(source->Play(), std::logic_error);
    EXPECT_THROW(source->PlayOneShot(nullptr), std::invalid_argument);
}
}  // namespace
