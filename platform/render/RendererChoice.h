#pragma once
#include <string_view>

struct SDL_Window;
struct SDL_Renderer;

// Picks the window's renderer for the machine. A GL driver that rasterises on the CPU
// (Mesa's llvmpipe or softpipe: no GPU, or a virtual X server) costs several times the CPU
// of SDL's own software renderer drawing straight into the X window, and ~100 ms more to
// start; so without a GPU, or when the GL driver names itself a software rasteriser, the
// window draws with SDL's software renderer. SDL_RENDER_DRIVER (software, opengl,
// opengles2, ...) forces a renderer as SDL defines it; the software one then also draws
// straight into the window (unless SDL_FRAMEBUFFER_ACCELERATION says otherwise).
class RendererChoice {
public:
    // The renderer for the window, vsynced when asked and the renderer can; null (with
    // SDL_GetError) when none can be made.
    static SDL_Renderer* Create(SDL_Window* window, bool vsync);
    // Whether a GL_RENDERER string names a rasteriser that runs on the CPU.
    static bool IsSoftwareRasteriser(std::string_view glRenderer);
};
