// make_icon SVG SIZE OUT [BACKGROUND]: rasterises an SVG picture into a SIZE x SIZE icon, with
// the same SVG renderer that draws the game's sprites. OUT is a PNG file, or an .ico file
// (a favicon: one PNG image inside). With BACKGROUND (#rrggbb) the icon is maskable: the
// picture at kMaskableShare of the size in the middle of a square of that colour, so that
// any mask a launcher cuts (a circle, a rounded square) keeps all of it.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {
using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;
constexpr double kMaskableShare = 0.64;  // within the launcher's safe circle (80 % across)

bool parseColour(const std::string& text, Uint8& r, Uint8& g, Uint8& b) {
    if (text.size() != 7 || text[0] != '#') return false;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text.c_str() + 1, &end, 16);
    if (*end) return false;
    r = static_cast<Uint8>(value >> 16);
    g = static_cast<Uint8>(value >> 8);
    b = static_cast<Uint8>(value);
    return true;
}

Surface rasterise(const char* svg, int size) {
    SDL_RWops* in = SDL_RWFromFile(svg, "rb");
    if (!in) return {nullptr, &SDL_FreeSurface};
    Surface picture(IMG_LoadSizedSVG_RW(in, size, size), &SDL_FreeSurface);
    SDL_RWclose(in);
    return picture;
}

// An .ico file of one PNG image: the 6-byte header and the 16-byte entry before the PNG.
bool writeIco(const std::filesystem::path& png, int size, const char* out) {
    std::ifstream in(png, std::ios::binary);
    const std::vector<char> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (image.empty()) return false;
    const auto u16 = [](std::vector<char>& to, unsigned v) {
        to.push_back(static_cast<char>(v & 0xff));
        to.push_back(static_cast<char>(v >> 8));
    };
    std::vector<char> ico;
    u16(ico, 0), u16(ico, 1), u16(ico, 1);  // reserved, an icon, one image
    const char side = static_cast<char>(size >= 256 ? 0 : size);
    ico.insert(ico.end(), {side, side, 0, 0});  // width, height, no palette, reserved
    u16(ico, 1), u16(ico, 32);                  // planes, bits per pixel
    const auto bytes = static_cast<std::uint32_t>(image.size());
    u16(ico, bytes & 0xffff), u16(ico, bytes >> 16);
    u16(ico, 22), u16(ico, 0);  // where the image begins
    ico.insert(ico.end(), image.begin(), image.end());
    std::ofstream file(out, std::ios::binary);
    file.write(ico.data(), static_cast<std::streamsize>(ico.size()));
    return static_cast<bool>(file);
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: make_icon SVG SIZE OUT [BACKGROUND]\n");
        return 2;
    }
    const int size = std::atoi(argv[2]);
    if (size <= 0) {
        std::fprintf(stderr, "make_icon: bad size %s\n", argv[2]);
        return 2;
    }
    Uint8 r = 0, g = 0, b = 0;
    const bool maskable = argc == 5;
    if (maskable && !parseColour(argv[4], r, g, b)) {
        std::fprintf(stderr, "make_icon: bad colour %s (want #rrggbb)\n", argv[4]);
        return 2;
    }
    const int pictureSize = maskable ? static_cast<int>(size * kMaskableShare) : size;
    Surface picture = rasterise(argv[1], pictureSize);
    if (!picture) {
        std::fprintf(stderr, "make_icon: cannot read %s: %s\n", argv[1], IMG_GetError());
        return 1;
    }
    if (maskable) {
        Surface square(SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32),
                       &SDL_FreeSurface);
        if (!square) {
            std::fprintf(stderr, "make_icon: %s\n", SDL_GetError());
            return 1;
        }
        SDL_FillRect(square.get(), nullptr, SDL_MapRGBA(square->format, r, g, b, 255));
        SDL_Rect at{(size - pictureSize) / 2, (size - pictureSize) / 2, pictureSize, pictureSize};
        SDL_BlitSurface(picture.get(), nullptr, square.get(), &at);
        picture = std::move(square);
    }
    const std::filesystem::path out(argv[3]);
    std::error_code error;
    std::filesystem::create_directories(out.parent_path(), error);
    const bool ico = out.extension() == ".ico";
    const std::filesystem::path png = ico ? std::filesystem::path(out).replace_extension(".ico.png") : out;
    if (IMG_SavePNG(picture.get(), png.string().c_str()) != 0 || (ico && !writeIco(png, size, argv[3]))) {
        std::fprintf(stderr, "make_icon: cannot write %s: %s\n", argv[3], IMG_GetError());
        return 1;
    }
    if (ico) std::filesystem::remove(png, error);
    return 0;
}
