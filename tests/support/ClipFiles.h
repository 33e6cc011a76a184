#pragma once
#include <filesystem>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/system/ScratchDir.h"
#include "tools/SoundSynth.h"
#include "tools/WavWriter.h"

// A scratch folder of WAV files for one test, removed afterwards.
class ClipFiles {
public:
    explicit ClipFiles(const std::string& label) : dir_("drone-audio-" + label) {}

    const std::filesystem::path& dir() const { return dir_.path(); }
    // A tone clip named `name` lasting `seconds`.
    std::shared_ptr<const AudioClip> tone(const std::string& name, float seconds) const {
        const auto file = dir() / (name + ".wav");
        WavWriter::Write(file, SoundSynth::Tone(440, seconds), SoundSynth::kFrequency);
        return AudioClip::Load(file);
    }

private:
    ScratchDir dir_;
};
