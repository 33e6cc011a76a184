/*
 * Destroys the textures the cache owns, those last used before a given frame or all of them;
 * dropping an entry without a texture lets its make run again.
 */
#include "platform/backend/SdlTextureCache.h"

#include <SDL.h>

void SdlTextureCache::EvictUnusedSince(long frame) {
    std::erase_if(entries_, [&](auto& item) {
        if (item.second.lastUsed >= frame) return false;
        if (item.second.texture) SDL_DestroyTexture(item.second.texture);
        return true;
    });
}

void SdlTextureCache::Clear() {
    for (auto& [key, entry] : entries_)
        if (entry.texture) SDL_DestroyTexture(entry.texture);
    entries_.clear();
}
