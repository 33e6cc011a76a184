#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

struct SDL_Texture;

// Textures made once and kept while they are drawn: keyed by a name and a number (a size),
// looked up without allocating, and dropped once unused for a while. A failed make is
// remembered as well, so it is not retried every frame.
class SdlTextureCache {
public:
    struct Entry {
        SDL_Texture* texture = nullptr;
        int width = 0;  // the image's
        int height = 0;
        long lastUsed = 0;
        // Where the image lies in the texture, which may hold others (an atlas page): its
        // top-left corner and the texture's size.
        int x = 0, y = 0, textureWidth = 0, textureHeight = 0;
        bool opaque = false;  // every pixel: then it may be copied without blending
        long usedSince = 0;   // the first of the frames in a row it was touched in

        // An image that is a texture of its own.
        static Entry Whole(SDL_Texture* texture, int width, int height, long frame) {
            return {texture, width, height, frame, 0, 0, width, height};
        }
    };
    // What dropping an entry's image does; by default, the texture is destroyed.
    using Release = std::function<void(const Entry&)>;

    explicit SdlTextureCache(Release release = {});
    SdlTextureCache(const SdlTextureCache&) = delete;
    SdlTextureCache& operator=(const SdlTextureCache&) = delete;
    ~SdlTextureCache() { Clear(); }

    // `make` runs only on a miss.
    template <class MakeEntry>
    const Entry& Get(std::string_view name, std::int64_t number, long frame, MakeEntry&& make) {
        auto it = entries_.find(std::pair{name, number});
        if (it == entries_.end()) it = entries_.emplace(std::pair{std::string(name), number}, make()).first;
        it->second.lastUsed = frame;
        return it->second;
    }
    // The entry if there is one, marked used; nothing is made.
    const Entry* Find(std::string_view name, std::int64_t number, long frame) {
        auto it = entries_.find(std::pair{name, number});
        if (it == entries_.end()) return nullptr;
        it->second.lastUsed = frame;
        return &it->second;
    }
    // Marks the key used at `frame` (an entry without an image when it had none) and returns
    // in how many frames in a row, this one included, it has been used.
    long Touch(std::string_view name, std::int64_t number, long frame);
    // Entries under the name, whatever their number.
    size_t CountNamed(std::string_view name) const;
    void EvictUnusedSince(long frame);
    void Clear();
    size_t size() const { return entries_.size(); }

private:
    struct Less {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            const std::string_view an(a.first), bn(b.first);
            return an < bn || (an == bn && a.second < b.second);
        }
    };
    Release release_;
    std::map<std::pair<std::string, std::int64_t>, Entry, Less> entries_;
};
