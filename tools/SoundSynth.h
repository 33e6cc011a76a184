#pragma once
#include <cstdint>
#include <vector>

// Synthesises the game's sounds as mono samples at `kFrequency`: five short effects and a
// music track whose end joins its beginning without a click, so it can loop. The rate is
// the one the mixer opens the sound device at, so loading a clip resamples nothing (the
// 16 s music loop took some 20 ms to resample at the start).
class SoundSynth {
public:
    static constexpr int kFrequency = 44100;

    static std::vector<float> ButtonTap();
    static std::vector<float> Correct();
    static std::vector<float> Incorrect();
    static std::vector<float> PinDrop();
    static std::vector<float> NewBest();
    static std::vector<float> Music();

    // A plain tone of `seconds`, for tests that need clips of a known length.
    static std::vector<float> Tone(float hertz, float seconds);

private:
    // Adds a tone gliding from `from` to `to` hertz, with an attack and an exponential decay.
    static void addTone(std::vector<float>& out, double at, double seconds, double from, double to,
                        float gain, double decay, bool square = false);
    static void addNoise(std::vector<float>& out, double at, double seconds, float gain, double decay,
                         std::uint32_t seed);
};
