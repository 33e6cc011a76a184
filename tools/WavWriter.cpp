/*
 * Writes a 44-byte RIFF header and then the samples, all little-endian whatever the host's byte
 * order. The sizes follow from the sample count, so the header is final when written.
 */
#include "tools/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {
void put32(std::ofstream& out, std::uint32_t v) {
    const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    out.write(b, 4);
}
void put16(std::ofstream& out, std::uint16_t v) {
    const char b[2] = {char(v), char(v >> 8)};
    out.write(b, 2);
}
}  // namespace

void WavWriter::Write(const std::filesystem::path& file, const std::vector<float>& samples, int frequency) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + file.string());
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size excludes its own first 8 bytes: 44 - 8 = 36.
    put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, static_cast<std::uint32_t>(frequency));
    // Bytes per second: 44100 Hz gives 88200.
    put32(out, static_cast<std::uint32_t>(frequency * 2));
    put16(out, 2);
    put16(out, 16);
    out.write("data", 4);
    put32(out, dataBytes);
    for (float s : samples)
        put16(out, static_cast<std::uint16_t>(
                       static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767))));
    // Stream errors persist, so this one check also catches any earlier failed write.
    if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
}
