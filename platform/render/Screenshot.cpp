/*
 * Holds a picture as 32-bit ARGB pixels, row after row without padding, and converts it to and
 * from picture files through SDL. Saving wraps the pixels in a surface, encodes that into a string
 * through an in-memory stream, and hands the finished bytes to AtomicFile. Loading converts
 * whatever was read to the same pixel format and goes through the constructor, which checks the
 * size.
 */
#include "platform/render/Screenshot.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/system/AtomicFile.h"

namespace {
using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// An SDL stream that only appends what is written to it to a string.
struct StringSink {
    static std::size_t Write(SDL_RWops* rw, const void* data, std::size_t size, std::size_t count) {
        static_cast<std::string*>(rw->hidden.unknown.data1)
            ->append(static_cast<const char*>(data), size * count);
        // SDL counts objects, not bytes, so this reports all of them as written.
        return count;
    }
    static Sint64 Size(SDL_RWops* rw) {
        return static_cast<Sint64>(static_cast<std::string*>(rw->hidden.unknown.data1)->size());
    }
    static Sint64 Seek(SDL_RWops* rw, Sint64 offset, int whence) {
        // Only the queries of the current position that the PNG writer makes.
        return offset == 0 && whence != RW_SEEK_SET ? Size(rw) : -1;
    }
    static std::size_t Read(SDL_RWops*, void*, std::size_t, std::size_t) { return 0; }
    static int Close(SDL_RWops* rw) {
        // Frees the stream alone; the string belongs to encodePng().
        SDL_FreeRW(rw);
        return 0;
    }
};

std::string encodePng(SDL_Surface* surface) {
    std::string bytes;
    SDL_RWops* sink = SDL_AllocRW();
    if (!sink) throw std::runtime_error(std::string("cannot save the screenshot: ") + SDL_GetError());
    sink->hidden.unknown.data1 = &bytes;
    sink->size = &StringSink::Size;
    sink->seek = &StringSink::Seek;
    sink->read = &StringSink::Read;
    sink->write = &StringSink::Write;
    sink->close = &StringSink::Close;
    // The final 1 hands the stream to SDL_image to close, so it is not freed here.
    if (IMG_SavePNG_RW(surface, sink, 1) != 0)
        throw std::runtime_error(std::string("cannot encode the screenshot: ") + IMG_GetError());
    return bytes;
}
}  // namespace

Screenshot::Screenshot(int width, int height, std::vector<std::uint32_t> pixels)
    : width_(width), height_(height), pixels_(std::move(pixels)) {
    // Negative sizes are ruled out before the cast would turn them into huge ones. The product is
    // formed in size_t, as 50000 x 50000 would overflow an int.
    if (width < 0 || height < 0 || pixels_.size() != static_cast<size_t>(width) * height)
        throw std::invalid_argument("a screenshot's pixels do not fill its size");
}

void Screenshot::SavePng(const std::filesystem::path& file) const {
    // SDL only reads the pixels here; the surface does not own them.
    Surface surface(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(pixels_.data()), width_,
                                                       height_, 32, width_ * 4, SDL_PIXELFORMAT_ARGB8888),
                    &SDL_FreeSurface);
    if (!surface) throw std::runtime_error(std::string("cannot save the screenshot: ") + SDL_GetError());
    // Encoded whole first, then put in place at once: a failing write leaves any earlier
    // file of that name as it was.
    try {
        // Errors from encodePng() that are not a std::system_error pass through with their own
        // message.
        AtomicFile::Write(file, encodePng(surface.get()));
    } catch (const std::system_error& e) {
        throw std::runtime_error("cannot save the screenshot: " + std::string(e.what()));
    }
}

Screenshot Screenshot::LoadPng(const std::filesystem::path& file) {
    Surface loaded(IMG_Load(file.c_str()), &SDL_FreeSurface);
    if (!loaded) throw std::runtime_error("cannot read the picture " + file.string() + ": " + IMG_GetError());
    Surface argb(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0), &SDL_FreeSurface);
    if (!argb) throw std::runtime_error("cannot read the picture " + file.string() + ": " + SDL_GetError());
    std::vector<std::uint32_t> pixels(static_cast<size_t>(argb->w) * argb->h);
    // Copied row by row because a surface may pad its rows: with a width of 3 and a pitch of 16,
    // each row gives 12 bytes and row 2 starts at byte 32.
    for (int y = 0; y < argb->h; ++y)
        std::memcpy(&pixels[static_cast<size_t>(y) * argb->w],
                    static_cast<const Uint8*>(argb->pixels) + y * argb->pitch,
                    static_cast<size_t>(argb->w) * 4);
    return Screenshot(argb->w, argb->h, std::move(pixels));
}
