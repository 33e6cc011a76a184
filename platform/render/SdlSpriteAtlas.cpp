/*
 * Packs pictures into shared textures, the pages, in horizontal shelves filled from left to right
 * and stacked from the top down. Add puts a bordered copy into the first page with room, or into a
 * new page, and returns an entry that locates it. Release finds the page and shelf again from that
 * entry. The picture counts of both decide when room is reused and when a texture is destroyed, so
 * an entry must be released just once.
 */
#include "platform/render/SdlSpriteAtlas.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {
constexpr int kBorder = 1;  // pixels on each side of a picture

// Each channel times the tint's, as SDL's blitters modulate them.
std::uint32_t modulate(std::uint32_t pixel, std::uint32_t tint) {
    // A tint channel of 0xFF leaves the pixel's channel unchanged; 0x80 times 0x80 gives 0x40,
    // rounded down.
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= (((pixel >> shift) & 0xFF) * ((tint >> shift) & 0xFF) / 255) << shift;
    return out;
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
}  // namespace

// SDL_DestroyRenderer frees its textures too, so the atlas must go before the renderer.
SdlSpriteAtlas::~SdlSpriteAtlas() {
    for (const Page& page : pages_) SDL_DestroyTexture(page.texture);
}

SdlSpriteAtlas::Shelf* SdlSpriteAtlas::Place(Page& page, int w, int h, int& x, int& y) {
    if (w > page.width || h > page.height) return nullptr;
    // The lowest shelf it fits without wasting more than a quarter of the shelf's height.
    for (Shelf& shelf : page.shelves)
        if (h <= shelf.height && h * 4 >= shelf.height * 3 && shelf.used + w <= page.width) {
            x = shelf.used;
            y = shelf.y;
            shelf.used += w;
            return &shelf;
        }
    const int top = page.shelves.empty() ? 0 : page.shelves.back().y + page.shelves.back().height;
    if (top + h > page.height) return nullptr;
    // The first block sets the shelf's height for good: one begun at 40 pixels later takes blocks
    // 30 to 40 tall.
    page.shelves.push_back({top, h, w});
    x = 0;
    y = top;
    return &page.shelves.back();
}

SdlSpriteAtlas::Page* SdlSpriteAtlas::NewPage(int width, int height) {
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    pages_.push_back({texture, width, height, {}});
    return &pages_.back();
}

SdlTextureCache::Entry SdlSpriteAtlas::Add(SDL_Surface* picture, long frame, std::uint32_t tint) {
    const std::unique_ptr<SDL_Surface, SurfaceDeleter> argb(
        SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_ARGB8888, 0));
    if (!argb) return {};
    const int w = argb->w, h = argb->h, bw = w + 2 * kBorder, bh = h + 2 * kBorder;
    // The picture inside a border that repeats its edge pixels.
    std::vector<std::uint32_t> block(static_cast<size_t>(bw) * bh);
    SDL_LockSurface(argb.get());
    for (int row = 0; row < bh; ++row) {
        // With h = 3, the five block rows read picture rows 0, 0, 1, 2, 2. Filtering just past the
        // edge then meets the picture's own colour, not a neighbour's.
        const int from = std::clamp(row - kBorder, 0, h - 1);
        const auto* source = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(argb->pixels) + from * argb->pitch);
        std::uint32_t* target = block.data() + static_cast<size_t>(row) * bw;
        std::memcpy(target + kBorder, source, static_cast<size_t>(w) * 4);
        for (int b = 0; b < kBorder; ++b) {
            target[b] = source[0];
            target[bw - 1 - b] = source[w - 1];
        }
    }
    SDL_UnlockSurface(argb.get());
    if (tint != kUntinted)
        for (std::uint32_t& p : block) p = modulate(p, tint);
    // Checked after tinting, as a translucent tint makes an opaque picture need blending.
    const bool opaque =
        std::all_of(block.begin(), block.end(), [](std::uint32_t p) { return (p >> 24) == 0xFF; });

    int x = 0, y = 0;
    Page* page = nullptr;
    Shelf* shelf = nullptr;
    for (Page& candidate : pages_)
        if ((shelf = Place(candidate, bw, bh, x, y))) {
            page = &candidate;
            break;
        }
    if (!page) {
        // A side longer than kPageSize stretches the new page to fit the block.
        page = NewPage(std::max(bw, kPageSize), std::max(bh, kPageSize));
        if (!page || !(shelf = Place(*page, bw, bh, x, y))) return {};
    }
    const SDL_Rect area{x, y, bw, bh};
    if (SDL_UpdateTexture(page->texture, &area, block.data(), bw * 4) != 0) return {};
    ++shelf->pictures;
    ++page->pictures;
    // The entry leaves the border out; Release subtracts it again to match the shelf's top.
    return {page->texture, w, h, frame, x + kBorder, y + kBorder, page->width, page->height, opaque};
}

void SdlSpriteAtlas::Release(const SdlTextureCache::Entry& entry) {
    const auto page =
        std::find_if(pages_.begin(), pages_.end(), [&](const Page& p) { return p.texture == entry.texture; });
    if (page == pages_.end()) return;
    const auto shelf = std::find_if(page->shelves.begin(), page->shelves.end(),
                                    [&](const Shelf& s) { return s.y == entry.y - kBorder; });
    // A gap between pictures is not refilled: a shelf starts over only once its last picture goes.
    // Empty shelves at the bottom are then dropped, so their height can be divided anew; one above
    // a shelf in use keeps its place.
    if (shelf != page->shelves.end() && --shelf->pictures == 0) shelf->used = 0;
    while (!page->shelves.empty() && page->shelves.back().pictures == 0) page->shelves.pop_back();
    if (--page->pictures > 0) return;
    SDL_DestroyTexture(page->texture);
    pages_.erase(page);
}
