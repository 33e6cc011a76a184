/*
 * Ages cached textures by the frame numbers its callers pass in, and gives each image that leaves
 * the map to release_ first. An entry without a texture is only a note that its key was used, so
 * it is erased without a release.
 */
#include "platform/render/SdlTextureCache.h"

#include <SDL.h>

#include <cstdint>

SdlTextureCache::SdlTextureCache(Release release) : release_(std::move(release)) {
    if (!release_) release_ = [](const Entry& entry) { SDL_DestroyTexture(entry.texture); };
}

long SdlTextureCache::Touch(std::string_view name, std::int64_t number, long frame) {
    const auto it = entries_.find(std::pair{name, number});
    if (it == entries_.end()) {
        Entry marker;
        marker.lastUsed = marker.usedSince = frame;
        entries_.emplace(std::pair{std::string(name), number}, marker);
        return 1;
    }
    Entry& entry = it->second;
    // A gap of one whole frame restarts the run: at frame 10, a last use in frame 9 continues it,
    // while one in frame 8 makes this call return 1.
    if (entry.lastUsed < frame - 1) entry.usedSince = frame;
    entry.lastUsed = frame;
    return frame - entry.usedSince + 1;
}

size_t SdlTextureCache::CountNamed(std::string_view name) const {
    size_t count = 0;
    // The map sorts by name and then by number, so a name's entries stand together from the lowest
    // number on.
    for (auto it = entries_.lower_bound(std::pair{name, INT64_MIN});
         it != entries_.end() && it->first.first == name; ++it)
        ++count;
    return count;
}

void SdlTextureCache::EvictUnusedSince(long frame) {
    std::erase_if(entries_, [&](auto& item) {
        if (item.second.lastUsed >= frame) return false;
        if (item.second.texture) release_(item.second);
        return true;
    });
}

void SdlTextureCache::Clear() {
    for (auto& [key, entry] : entries_)
        if (entry.texture) release_(entry);
    entries_.clear();
}
