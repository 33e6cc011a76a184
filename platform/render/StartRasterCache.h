#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Surface;

// What the window's first frame shows, kept rasterised in a file of the data folder (the
// sprites, some 20 ms of rasterising SVG files, and the texts), so a start makes none of
// the rasters it made the time before. Each raster is kept under a key that names it (the
// sprite and its size, the text and its size) and a hash of what it is made from (the SVG
// text, the font file), so an edited sprite, another window size or another font is made
// afresh. The file holds the first frame's rasters only and is written again (whole, then
// renamed over the old one) after a first frame that needed one it did not hold. It is a
// cache and nothing else: a missing, damaged or unwritable file costs the start the
// rasterising, and a log line says why.
class StartRasterCache {
public:
    // No file: nothing is kept.
    explicit StartRasterCache(std::filesystem::path file = {});
    StartRasterCache(const StartRasterCache&) = delete;
    StartRasterCache& operator=(const StartRasterCache&) = delete;

    // The raster the file holds for the key and source, or null: a surface (the caller's to
    // free) over the cache's memory, which lasts until Save.
    SDL_Surface* Find(std::string_view key, std::string_view source);
    // A raster of the first frame made afresh (the surface is copied).
    void Add(std::string_view key, std::string_view source, SDL_Surface* raster);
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
