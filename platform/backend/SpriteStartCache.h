#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Surface;

// The sprites the window's first frame shows, kept rasterised in a file of the data
// folder, so a start rasterises none of the SVG files it rasterised the time before (some
// 20 ms of the start). The file holds the first frame's rasters only, each under its
// sprite's name, a hash of its SVG text and its size, so an edited sprite or another window
// size is rasterised afresh; it is written again (whole, then renamed over the old one)
// after a first frame that needed a raster it did not hold. It is a cache and nothing
// else: a missing, damaged or unwritable file costs the start the rasterising, and a log
// line says why.
class SpriteStartCache {
public:
    // No file: nothing is kept.
    explicit SpriteStartCache(std::filesystem::path file = {});
    SpriteStartCache(const SpriteStartCache&) = delete;
    SpriteStartCache& operator=(const SpriteStartCache&) = delete;

    // The raster the file holds for it, or null: a surface (the caller's to free) over the
    // cache's memory, which lasts until Save.
    SDL_Surface* Find(std::string_view name, std::string_view svg, int width, int height);
    // A raster of the first frame made afresh (the surface is copied).
    void Add(std::string_view name, std::string_view svg, SDL_Surface* raster);
    // Writes the file if a raster of the first frame was missing from it, then forgets all;
    // Find and Add do nothing from then on.
    void Save();

private:
    struct Raster {
        std::string name;
        std::uint64_t hash;
        int width, height;
        size_t offset;  // of its ARGB pixels in pixels_
    };
    void Load();

    std::filesystem::path file_;
    bool loaded_ = false, missed_ = false, saved_ = false;
    std::vector<Raster> held_;  // in the file
    std::vector<Raster> used_;  // by the first frame, from the file or made afresh
    std::vector<std::uint8_t> pixels_, fresh_;
};
