// make_sounds DIR: writes the game's sound effects and music loop as WAV files into DIR.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <utility>

#include "audio/GameClips.h"
#include "tools/SoundSynth.h"
#include "tools/WavWriter.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sounds DIR\n");
        return 2;
    }
    // The table holds the functions, not their samples: each clip is synthesised only when its
    // turn comes to be written, so the clips are never all in memory together.
    const std::pair<const char*, std::function<std::vector<float>()>> sounds[] = {
        {GameClips::kButtonTap, SoundSynth::ButtonTap}, {GameClips::kCorrect, SoundSynth::Correct},
        {GameClips::kIncorrect, SoundSynth::Incorrect}, {GameClips::kPinDrop, SoundSynth::PinDrop},
        {GameClips::kNewBest, SoundSynth::NewBest},     {GameClips::kMusic, SoundSynth::Music},
    };
    try {
        const std::filesystem::path dir = argv[1];
        // An existing directory is fine; a failure throws and ends in the catch below.
        std::filesystem::create_directories(dir);
        for (const auto& [name, make] : sounds)
            WavWriter::Write(dir / (std::string(name) + ".wav"), make(), SoundSynth::kFrequency);
    } catch (const std::exception& e) {
        // Files written before the failure stay in the directory.
        std::fprintf(stderr, "make_sounds: %s\n", e.what());
        return 1;
    }
    return 0;
}
