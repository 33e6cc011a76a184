#pragma once
#include <cstdint>
#include <vector>

#include "platform/render/SdlTextureCache.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

// Pages of rasterised sprites: many pictures share one texture, so the renderer draws a
// run of sprites without changing textures (GL batches them into one draw). Pictures are
// packed in shelves, each with a border of its own edge pixels, so filtering at its edge
// never reads a neighbour. A shelf whose pictures are all released is used again from its
// start (and the top one gives back its height), so pictures that come and go at new sizes
// do not add pages; a page goes once none of its pictures is in use; a picture larger than
// a page gets a page of its own.
class SdlSpriteAtlas {
public:
    static constexpr int kPageSize = 512;  // pixels, each way: a new page costs its memory cleared

    explicit SdlSpriteAtlas(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~SdlSpriteAtlas();
    SdlSpriteAtlas(const SdlSpriteAtlas&) = delete;
    SdlSpriteAtlas& operator=(const SdlSpriteAtlas&) = delete;

    // The picture's place in a page, made at `frame`, its pixels multiplied by `tint` (ARGB, as
    // the renderer's colour and alpha modulation would); an entry without a texture (and
    // SDL_GetError) when no page could take it.
    SdlTextureCache::Entry Add(SDL_Surface* picture, long frame, std::uint32_t tint = kUntinted);
    static constexpr std::uint32_t kUntinted = 0xFFFFFFFF;
    // The picture of the entry is no longer drawn.
    void Release(const SdlTextureCache::Entry& entry);
    size_t pages() const { return pages_.size(); }

private:
    struct Shelf {
        int y, height, used;
        int pictures = 0;
    };
    struct Page {
        SDL_Texture* texture;
        int width, height;
        std::vector<Shelf> shelves;
        int pictures = 0;
    };
    // A place for a block of w x h pixels in the page, if it has room: its shelf.
    static Shelf* Place(Page& page, int w, int h, int& x, int& y);
    Page* NewPage(int width, int height);

    SDL_Renderer* renderer_;
    std::vector<Page> pages_;
};
