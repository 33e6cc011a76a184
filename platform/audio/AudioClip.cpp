/*
 * Reads WAV files into immutable clips and keeps the named sounds in a cache for the whole
 * process. LoadSound looks in the cache first, then has Load read the file from soundDir(). Load
 * keeps the file's bytes as they are and takes just the format and the data size from parseWav,
 * from which the clip's length follows; no samples are decoded here. Changing the folder empties
 * the cache, so later lookups read from the new one.
 */
#include "platform/audio/AudioClip.h"

#include <cstring>
#include <map>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "platform/core/Resources.h"
#include "platform/system/FileText.h"

namespace {
std::optional<std::filesystem::path> g_soundDir;
std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> g_sounds;

// Little-endian whatever the machine's byte order. The top byte is widened to unsigned before its
// shift, since 0x80 << 24 would not fit a signed int.
std::uint32_t le32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

struct PcmFormat {
    int channels, frequency, bitsPerSample, blockAlign;
};

// Walks the RIFF chunks; returns the format and the size of the sample data.
std::pair<PcmFormat, std::uint32_t> parseWav(const std::vector<std::uint8_t>& b) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        throw std::runtime_error("not a WAV file");
    std::optional<PcmFormat> format;
    // Stops when fewer than the 8 bytes of a chunk header (tag and size) are left.
    for (size_t at = 12; at + 8 <= b.size();) {
        const std::uint32_t size = le32(b.data() + at + 4);
        const size_t body = at + 8;
        // Compared by subtraction, which cannot wrap because the loop condition keeps body within
        // the file.
        if (size > b.size() - body) throw std::runtime_error("truncated chunk");
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0) {
            if (size < 16) throw std::runtime_error("format chunk too short");
            const std::uint8_t* f = b.data() + body;
            if (le16(f) != 1) throw std::runtime_error("not PCM (format " + std::to_string(le16(f)) + ")");
            // A frequency of 2^31 or more turns negative in the cast and is refused just below.
            format = PcmFormat{le16(f + 2), static_cast<int>(le32(f + 4)), le16(f + 14), le16(f + 12)};
            const auto& [channels, frequency, bits, align] = *format;
            // The block alignment must match the format, for example 2 channels * 16 bits / 8 = 4.
            // This also keeps it above zero, as Load divides by it.
            if (channels < 1 || channels > 2 || frequency <= 0 || (bits != 8 && bits != 16) ||
                align != channels * bits / 8)
                throw std::runtime_error("unsupported sample format");
        } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
            if (!format) throw std::runtime_error("sample data before the format chunk");
            return {*format, size};
        }
        // A chunk at 12 with 5 bytes of data has its body at 20, so the next one is at 20 + 5 + 1
        // = 26.
        at = body + size + (size & 1);  // chunks are padded to even sizes
    }
    throw std::runtime_error(format ? "no sample data" : "no format chunk");
}
}  // namespace

std::shared_ptr<const AudioClip> AudioClip::Load(const std::filesystem::path& file) {
    // Ten minutes of CD-quality sound: more is no sound of this game.
    constexpr std::size_t kMaxFileSize = 128 * 1024 * 1024;
    std::string bytes;
    try {
        bytes = FileText::Read(file, kMaxFileSize);
    } catch (const std::system_error& e) {
        throw std::runtime_error("cannot open sound file " + file.string() + ": " + e.code().message());
    }
    // The constructor is private, so std::make_shared could not reach it.
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->bytes_.assign(bytes.begin(), bytes.end());
    try {
        const auto [format, dataSize] = parseWav(clip->bytes_);
        clip->frequency_ = format.frequency;
        clip->channels_ = format.channels;
        // With 4-byte frames, 176400 bytes give 44100 frames, one second at 44100 Hz. An
        // incomplete last frame is not counted.
        clip->frames_ = dataSize / format.blockAlign;
    } catch (const std::runtime_error& e) {
        throw std::runtime_error("bad sound file " + file.string() + ": " + e.what());
    }
    clip->name_ = file.stem().string();
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::LoadSound(std::string_view name) {
    if (auto it = g_sounds.find(name); it != g_sounds.end()) return it->second;
    // A name stands for one file directly in the folder; a slash or ".." could lead elsewhere.
    if (name.empty() || name.find('/') != std::string_view::npos || name.find("..") != std::string_view::npos)
        throw std::invalid_argument("bad sound name \"" + std::string(name) + "\"");
    auto clip = Load(soundDir() / (std::string(name) + ".wav"));
    // Reached only when loading succeeded, so a failed sound is tried again at the next call.
    g_sounds.emplace(std::string(name), clip);
    return clip;
}

std::filesystem::path AudioClip::soundDir() {
    if (g_soundDir) return *g_soundDir;
    return Resources::shippedFolder("DRONE_SOUND_DIR", "sounds", DRONE_SOUND_DIR);
}

void AudioClip::setSoundDir(std::filesystem::path dir) {
    g_soundDir = std::move(dir);
    // Clips already handed out live on with their holders.
    g_sounds.clear();
}
