#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

// A picture of one frame of the window: opaque pixels as 0xAARRGGBB, rows from the top.
class Screenshot {
public:
    Screenshot(int width, int height, std::vector<std::uint32_t> pixels);

    int width() const { return width_; }
    int height() const { return height_; }
    std::uint32_t pixel(int x, int y) const { return pixels_.at(static_cast<size_t>(y) * width_ + x); }

    // Replaces `file` at once (AtomicFile); on failure throws std::runtime_error with the
    // reason, and an earlier file of that name is kept.
    void SavePng(const std::filesystem::path& file) const;
    static Screenshot LoadPng(const std::filesystem::path& file);

private:
    int width_;
    int height_;
    std::vector<std::uint32_t> pixels_;
};
