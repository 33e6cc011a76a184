#include "tools/SoundSynth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {
constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kAttack = 0.004;  // seconds; a softer start than a hard edge, which clicks

std::vector<float> silence(double seconds) {
    return std::vector<float>(static_cast<size_t>(seconds * SoundSynth::kFrequency + 0.5), 0.0f);
}

// Rises over the attack and falls back to zero over the same span before `seconds`.
double envelope(double t, double seconds) {
    return std::min({1.0, t / kAttack, (seconds - t) / kAttack});
}

double noteHertz(int midiNote) {
    return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0);
}
}  // namespace

void SoundSynth::addTone(std::vector<float>& out, double at, double seconds, double from, double to,
                         float gain, double decay, bool square) {
    const auto first = static_cast<size_t>(at * kFrequency);
    const auto count = static_cast<size_t>(seconds * kFrequency);
    double phase = 0;
    for (size_t i = 0; i < count && first + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kFrequency;
        const double hertz = from + (to - from) * (t / seconds);
        phase += kTwoPi * hertz / kFrequency;
        double wave = std::sin(phase);
        if (square) wave = std::tanh(4 * wave);  // a rounded square: brighter, still soft-edged
        out[first + i] += static_cast<float>(gain * wave * envelope(t, seconds) * std::exp(-decay * t));
    }
}

void SoundSynth::addNoise(std::vector<float>& out, double at, double seconds, float gain, double decay,
                          std::uint32_t seed) {
    const auto first = static_cast<size_t>(at * kFrequency);
    const auto count = static_cast<size_t>(seconds * kFrequency);
    float lowPassed = 0;
    for (size_t i = 0; i < count && first + i < out.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        const float white = static_cast<float>(seed >> 8) / static_cast<float>(1u << 23) - 1.0f;
        lowPassed += 0.25f * (white - lowPassed);  // duller, like a thud more than a hiss
        const double t = static_cast<double>(i) / kFrequency;
        out[first + i] += static_cast<float>(gain * lowPassed * envelope(t, seconds) * std::exp(-decay * t));
    }
}

std::vector<float> SoundSynth::ButtonTap() {
    auto out = silence(0.06);
    addTone(out, 0, 0.06, 1400, 1100, 0.6f, 70);
    return out;
}

std::vector<float> SoundSynth::Correct() {
    auto out = silence(0.16);
    addTone(out, 0, 0.07, 660, 680, 0.35f, 20, true);
    addTone(out, 0.06, 0.10, 990, 1010, 0.35f, 25, true);
    return out;
}

std::vector<float> SoundSynth::Incorrect() {
    auto out = silence(0.5);
    addNoise(out, 0, 0.5, 0.9f, 9, 12345);
    addTone(out, 0, 0.45, 220, 55, 0.5f, 6, true);
    return out;
}

std::vector<float> SoundSynth::PinDrop() {
    auto out = silence(0.45);
    addTone(out, 0, 0.45, noteHertz(91), noteHertz(91), 0.45f, 9);      // G6
    addTone(out, 0, 0.30, noteHertz(98), noteHertz(98), 0.25f, 14);     // D7
    addTone(out, 0.07, 0.38, noteHertz(96), noteHertz(96), 0.30f, 10);  // C7
    return out;
}

std::vector<float> SoundSynth::NewBest() {
    // A rising C major arpeggio that rings out on its top note.
    auto out = silence(0.9);
    const int notes[] = {72, 76, 79, 84};  // C5 E5 G5 C6
    for (size_t i = 0; i < std::size(notes); ++i) {
        const double at = 0.09 * static_cast<double>(i);
        const bool last = i + 1 == std::size(notes);
        addTone(out, at, last ? 0.8 : 0.2, noteHertz(notes[i]), noteHertz(notes[i]), 0.35f, last ? 5 : 14,
                true);
    }
    return out;
}

std::vector<float> SoundSynth::Music() {
    // Eight bars at 120 beats a minute (16 s): a bass line and an arpeggio over
    // C - Am - F - G. Every note ends inside the track, so the loop point is silent-to-silent.
    constexpr double kBeat = 0.5;
    constexpr std::array<int, 4> kRoots = {48, 45, 41, 43};  // C3 A2 F2 G2
    constexpr std::array<std::array<int, 3>, 4> kChords = {
        {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}}};
    constexpr std::array<int, 8> kArpeggio = {0, 1, 2, 1, 0, 2, 1, 2};
    auto out = silence(8 * 4 * kBeat);
    for (int bar = 0; bar < 8; ++bar) {
        const int chord = bar % 4;
        const double barStart = bar * 4 * kBeat;
        for (int beat = 0; beat < 4; ++beat) {
            const double hertz = noteHertz(kRoots[chord] + (beat == 2 ? 7 : 0));
            addTone(out, barStart + beat * kBeat, kBeat * 0.9, hertz, hertz, 0.22f, 3);
        }
        for (int step = 0; step < 8; ++step) {
            const double hertz = noteHertz(kChords[chord][kArpeggio[step]] + 12);
            addTone(out, barStart + step * kBeat / 2, kBeat / 2 * 0.85, hertz, hertz, 0.12f, 6, true);
        }
    }
    return out;
}

std::vector<float> SoundSynth::Tone(float hertz, float seconds) {
    auto out = silence(seconds);
    addTone(out, 0, seconds, hertz, hertz, 0.5f, 0);
    return out;
}
