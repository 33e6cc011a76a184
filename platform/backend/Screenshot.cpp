/*
 * Holds a picture as 32-bit ARGB pixels, row after row without padding, and moves it to and from
 * picture files through SDL surfaces. Saving and loading throw std::runtime_error with the
 * library's message on failure, and the surfaces are freed then too.
 */
#include "platform/backend/Screenshot.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <memory>
#include <stdexcept>

namespace {
using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;
}  // namespace

Screenshot::Screenshot(int width, int height, std::vector<std::uint32_t> pixels)
    : width_(width), height_(height), pixels_(std::move(pixels)) {
    // The signs are tested first because a negative size cast to size_t would become huge. A 2 x 3
    // picture needs exactly 6 pixels.
    if (width < 0 || height < 0 || pixels_.size() != static_cast<size_t>(width) * height)
        throw std::invalid_argument("a screenshot's pixels do not fill its size");
}

void Screenshot::SavePng(const std::filesystem::path& file) const {
    // SDL only reads the pixels here; the surface does not own them.
    Surface surface(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(pixels_.data()), width_,
                                                       height_, 32, width_ * 4, SDL_PIXELFORMAT_ARGB8888),
                    &SDL_FreeSurface);
    if (!surface) throw std::runtime_error(std::string("cannot save the screenshot: ") + SDL_GetError());
    if (IMG_SavePNG(surface.get(), file.c_str()) != 0)
        throw std::runtime_error("cannot save the screenshot " + file.string() + ": " + IMG_GetError());
}

Screenshot Screenshot::LoadPng(const std::filesystem::path& file) {
    Surface loaded(IMG_Load(file.c_str()), &SDL_FreeSurface);
    if (!loaded) throw std::runtime_error("cannot read the picture " + file.string() + ": " + IMG_GetError());
    // A file may load as palette or 24-bit pixels; after this each pixel takes four bytes, as the
    // copy below assumes.
    Surface argb(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0), &SDL_FreeSurface);
    if (!argb) throw std::runtime_error("cannot read the picture " + file.string() + ": " + SDL_GetError());
    std::vector<std::uint32_t> pixels(static_cast<size_t>(argb->w) * argb->h);
    // Copied by rows because a surface's pitch may exceed width * 4, while the vector has no gaps:
    // at width 3, row 2 starts at element 6.
    for (int y = 0; y < argb->h; ++y)
        std::memcpy(&pixels[static_cast<size_t>(y) * argb->w],
                    static_cast<const Uint8*>(argb->pixels) + y * argb->pitch,
                    static_cast<size_t>(argb->w) * 4);
    return Screenshot(argb->w, argb->h, std::move(pixels));
}
