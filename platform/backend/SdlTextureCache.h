#pragma once
#include <cstdint>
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
        int width = 0;
        int height = 0;
        long lastUsed = 0;
    };
    SdlTextureCache() = default;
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
    std::map<std::pair<std::string, std::int64_t>, Entry, Less> entries_;
};
