#pragma once
#include <filesystem>
#include <string>

#include "platform/audio/AudioClip.h"
#include "tools/SoundSynth.h"
#include "tools/WavWriter.h"

// A scratch folder of WAV files for one test, removed afterwards.
class ClipFiles {
public:
    explicit ClipFiles(const std::string& label)
        : dir_(std::filesystem::temp_directory_path() /
               ("drone-audio-" + std::to_string(::getpid()) + "-" + label)) {
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    ~ClipFiles() { std::filesystem::remove_all(dir_); }

    const std::filesystem::path& dir() const { return dir_; }
    // A tone clip named `name` lasting `seconds`.
    std::shared_ptr<const AudioClip> tone(const std::string& name, float seconds) const {
        const auto file = dir_ / (name + ".wav");
        WavWriter::Write(file, SoundSynth::Tone(440, seconds), SoundSynth::kFrequency);
        return AudioClip::Load(file);
    }

private:
    std::filesystem::path dir_;
};
