#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A sound loaded from a PCM WAV file (8 or 16 bit, mono or stereo). Clips are shared and
// never change once loaded; the backends read the file's bytes and its length from here.
class AudioClip {
public:
    // Throws std::runtime_error naming the file when it cannot be read or is not a PCM WAV.
    static std::shared_ptr<const AudioClip> Load(const std::filesystem::path& file);
    // A clip of the game's sound folder by name without extension ("button_tap"); loaded once
    // per process and shared afterwards.
    static std::shared_ptr<const AudioClip> LoadSound(std::string_view name);

    // The folder of the game's sounds: the one given to setSoundDir, else
    // Resources::shippedFolder("DRONE_SOUND_DIR", "sounds", the folder the build generated
    // them into).
    static std::filesystem::path soundDir();
    static void setSoundDir(std::filesystem::path dir);

    const std::string& name() const { return name_; }
    double length() const { return static_cast<double>(frames_) / frequency_; }  // seconds
    int frequency() const { return frequency_; }
    int channels() const { return channels_; }
    std::int64_t frames() const { return frames_; }
    const std::vector<std::uint8_t>& fileBytes() const { return bytes_; }

private:
    AudioClip() = default;

    std::string name_;
    int frequency_ = 0;
    int channels_ = 0;
    std::int64_t frames_ = 0;
    std::vector<std::uint8_t> bytes_;
};
