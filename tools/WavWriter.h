#pragma once
#include <filesystem>
#include <vector>

// Writes mono 16-bit PCM WAV files from samples in -1 to 1 (clipped beyond).
class WavWriter {
public:
    static void Write(const std::filesystem::path& file, const std::vector<float>& samples, int frequency);
};
