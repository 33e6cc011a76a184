/*
 * Serves rasters out of a file's bytes and notes each one served or added in used_, the list a new
 * file is written from. The first Find loads the file; after a miss the caller passes its own
 * raster to Add, and Save ends the exchange. Offsets run through pixels_ and on into fresh_ as if
 * the two were one block, so pixels_ must have its final size, and the first Find be done, before
 * the first Add.
 */
#include "platform/render/StartRasterCache.h"

#include <SDL.h>

#include <cstring>
#include <fstream>
#include <memory>

#include "platform/system/PlatformLog.h"

namespace {
constexpr std::uintmax_t kMaxFileSize = 256 << 20;  // more is no cache of ours
constexpr char kMagic[8] = {'D', 'C', 'S', 'P', 'R', 'T', '0', '1'};

// 64-bit FNV-1a. The result is stored in the file, so a change to this function makes each raster
// kept earlier a miss.
std::uint64_t fnv1a(std::string_view text) {
    std::uint64_t h = 14695981039346656037u;
    for (unsigned char c : text) h = (h ^ c) * 1099511628211u;
    return h;
}

// Copies a value out as raw bytes and moves `at` past it; on failure `at` stays. It must not start
// beyond the end, or the unsigned subtraction would wrap and let the read through.
template <class T>
bool take(const std::vector<std::uint8_t>& bytes, size_t& at, T& value) {
    if (bytes.size() - at < sizeof value) return false;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    at += sizeof value;
    return true;
}

// Writes the bytes as they lie in memory, the form take() reads back, so both sides must use the
// same types and byte order.
template <class T>
void put(std::string& out, const T& value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}
}  // namespace

StartRasterCache::StartRasterCache(std::filesystem::path file) : file_(std::move(file)) {}

// The file: the magic, the number of rasters, then for each its name's length and name,
// the SVG's hash, width and height; then the pixels of each in turn, 4 bytes a pixel.
void StartRasterCache::Load() {
    // Set before anything can fail, so a missing or damaged file is tried once and not again at
    // each Find.
    loaded_ = true;
    std::error_code ec;
    if (file_.empty() || !std::filesystem::exists(file_, ec)) return;
    const auto size = std::filesystem::is_regular_file(file_, ec) ? std::filesystem::file_size(file_, ec) : 0;
    std::vector<std::uint8_t> bytes;
    if (!ec && size > 0 && size <= kMaxFileSize) bytes.resize(size);
    std::ifstream in;
    if (!bytes.empty()) in.open(file_, std::ios::binary);  // a FIFO or a device is never opened: it may block
    if (bytes.empty() ||
        !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        PlatformLog::Info("cannot read the first frame's rasters " + file_.string() +
                          "; they are made afresh");
        return;
    }
    size_t at = 0, pixels = 0;
    char magic[8];
    std::uint32_t count = 0;
    bool sound =
        take(bytes, at, magic) && std::memcmp(magic, kMagic, sizeof magic) == 0 && take(bytes, at, count);
    std::vector<Raster> rasters;
    for (std::uint32_t i = 0; sound && i < count; ++i) {
        std::uint32_t length = 0, w = 0, h = 0;
        Raster r{};
        sound = take(bytes, at, length) && bytes.size() - at >= length;
        if (!sound) break;
        r.name.assign(reinterpret_cast<const char*>(bytes.data() + at), length);
        at += length;
        // The bounds come before the casts to int and keep one raster's pixels within 16384 x
        // 16384 x 4 bytes, which is 1 GiB.
        sound = take(bytes, at, r.hash) && take(bytes, at, w) && take(bytes, at, h) && w > 0 && h > 0 &&
                w <= 16384 && h <= 16384;
        r.width = static_cast<int>(w);
        r.height = static_cast<int>(h);
        // Counted from the first pixel for now, as the pixels begin only after the last header
        // entry. Rasters of 2 x 3 and 4 x 4 get offsets 0 and 24, and the total comes to 88.
        r.offset = pixels;
        pixels += size_t{w} * h * 4;
        rasters.push_back(std::move(r));
    }
    // The rest of the file must be exactly the pixels announced: one byte fewer or more rejects
    // the whole file, and held_ stays empty.
    if (!sound || bytes.size() - at != pixels) {
        PlatformLog::Info("the first frame's rasters " + file_.string() +
                          " are damaged; they are made afresh");
        return;
    }
    for (Raster& r : rasters) r.offset += at;
    held_ = std::move(rasters);
    pixels_ = std::move(bytes);
}

SDL_Surface* StartRasterCache::Find(std::string_view key, std::string_view source) {
    if (saved_) return nullptr;
    if (!loaded_) Load();
    const std::uint64_t hash = fnv1a(source);
    for (const Raster& r : held_) {
        if (r.name != key || r.hash != hash) continue;
        // The surface borrows these pixels, so freeing it leaves them in place for Save to copy.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
            pixels_.data() + r.offset, r.width, r.height, 32, r.width * 4, SDL_PIXELFORMAT_ARGB8888);
        if (surface) used_.push_back(r);
        return surface;
    }
    // Only a miss here makes Save write; a raster that is added without a failed Find does not.
    missed_ = true;
    return nullptr;
}

void StartRasterCache::Add(std::string_view key, std::string_view source, SDL_Surface* raster) {
    if (saved_) return;
    const std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> argb(
        SDL_ConvertSurfaceFormat(raster, SDL_PIXELFORMAT_ARGB8888, 0), SDL_FreeSurface);
    if (!argb) return;
    // Marked as fresh by an offset past the file's pixels.
    used_.push_back({std::string(key), fnv1a(source), argb->w, argb->h, pixels_.size() + fresh_.size()});
    SDL_LockSurface(argb.get());
    for (int row = 0; row < argb->h; ++row) {
        // Copied row by row because a surface's pitch may be larger than its width times 4, while
        // the file has no padding between rows.
        const auto* line = static_cast<const std::uint8_t*>(argb->pixels) + row * argb->pitch;
        fresh_.insert(fresh_.end(), line, line + argb->w * 4);
    }
    SDL_UnlockSurface(argb.get());
}

void StartRasterCache::Save() {
    if (saved_) return;
    // Set even when nothing gets written, which is what turns later calls of Find, Add and Save
    // into no-ops.
    saved_ = true;
    if (missed_ && !file_.empty() && !used_.empty()) {
        std::string header(kMagic, sizeof kMagic), body;
        put(header, static_cast<std::uint32_t>(used_.size()));
        for (const Raster& r : used_) {
            put(header, static_cast<std::uint32_t>(r.name.size()));
            header += r.name;
            put(header, r.hash);
            put(header, static_cast<std::uint32_t>(r.width));
            put(header, static_cast<std::uint32_t>(r.height));
            const size_t size = static_cast<size_t>(r.width) * r.height * 4;
            // With 1000 bytes in pixels_, an offset of 1024 means byte 24 of fresh_.
            const std::uint8_t* from = r.offset < pixels_.size()
                                           ? pixels_.data() + r.offset
                                           : fresh_.data() + (r.offset - pixels_.size());
            body.append(reinterpret_cast<const char*>(from), size);
        }
        // A whole new file under another name, then renamed: a reader sees the old or the new.
        std::filesystem::path temporary = file_;
        temporary += ".new";
        // Whatever stands at the temporary's name goes first, a link there with it: the
        // write goes into a file of its own, never through a link left at that name.
        std::error_code ec;
        std::filesystem::remove(temporary, ec);
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out << header << body;
            // A failed open or write leaves the stream in a failed state, so this one test covers
            // them too. The block then closes the file before it is renamed.
            if (!out.flush()) ec = std::make_error_code(std::errc::io_error);
        }
        if (!ec) std::filesystem::rename(temporary, file_, ec);
        if (ec) {
            std::filesystem::remove(temporary, ec);
            PlatformLog::Info("cannot keep the first frame's rasters in " + file_.string() +
                              "; the next start makes them again");
        }
    }
    held_ = {};
    used_ = {};
    pixels_ = {};
    fresh_ = {};
}
