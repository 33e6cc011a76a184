// make_icon SVG SIZE PNG: rasterises an SVG picture into a SIZE x SIZE PNG file, with the
// same SVG renderer that draws the game's sprites.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_icon SVG SIZE PNG\n");
        return 2;
    }
    const int size = std::atoi(argv[2]);
    if (size <= 0) {
        std::fprintf(stderr, "make_icon: bad size %s\n", argv[2]);
        return 2;
    }
    SDL_RWops* in = SDL_RWFromFile(argv[1], "rb");
    if (!in) {
        std::fprintf(stderr, "make_icon: cannot open %s: %s\n", argv[1], SDL_GetError());
        return 1;
    }
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> picture(IMG_LoadSizedSVG_RW(in, size, size),
                                                                     &SDL_FreeSurface);
    SDL_RWclose(in);
    if (!picture) {
        std::fprintf(stderr, "make_icon: cannot read %s: %s\n", argv[1], IMG_GetError());
        return 1;
    }
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(argv[3]).parent_path(), error);
    if (IMG_SavePNG(picture.get(), argv[3]) != 0) {
        std::fprintf(stderr, "make_icon: cannot write %s: %s\n", argv[3], IMG_GetError());
        return 1;
    }
    return 0;
}
