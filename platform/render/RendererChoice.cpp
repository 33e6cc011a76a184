#include "platform/render/RendererChoice.h"

#include <SDL.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <string>

namespace {
// A GPU driver shows as a device node: a direct-rendering one (Mesa, and NVIDIA's with
// its kernel mode setting) or NVIDIA's own. Without any, Mesa can only rasterise on the CPU.
bool gpuDevicePresent() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
        if (entry.path().filename().string().starts_with("renderD")) return true;
    return std::filesystem::exists("/dev/nvidia0", ec);
}

SDL_Renderer* create(SDL_Window* window, const char* driver, bool vsync) {
    int index = -1;
    for (int i = 0; driver && i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, driver) == 0) index = i;
    }
    if (driver && index < 0) return nullptr;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, index, vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    if (!renderer && vsync) renderer = SDL_CreateRenderer(window, index, 0);
    return renderer;
}

SDL_Renderer* createSoftware(SDL_Window* window, bool vsync) {
    // SDL would put the software renderer's frame through a GL texture of its own, the very
    // cost avoided here: it goes to the X window as an image.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return create(window, "software", vsync);
}

// The GL_RENDERER string of the renderer's context; empty if it has none.
std::string glRendererName(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return {};
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned kGlRenderer = 0x1F01;
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}
}  // namespace

bool RendererChoice::IsSoftwareRasteriser(std::string_view glRenderer) {
    constexpr std::array<std::string_view, 5> kCpuRasterisers{"llvmpipe", "softpipe", "Software Rasterizer",
                                                              "SWR", "swrast"};
    for (std::string_view name : kCpuRasterisers)
        if (glRenderer.find(name) != std::string_view::npos) return true;
    return false;
}

SDL_Renderer* RendererChoice::Create(SDL_Window* window, bool vsync) {
#ifdef __EMSCRIPTEN__
    // A browser page draws through the browser's WebGL, however the browser rasterises it;
    // SDL's software renderer there would copy each frame to the canvas as an image.
    return create(window, nullptr, vsync);
#endif
    if (const char* forced = SDL_GetHint(SDL_HINT_RENDER_DRIVER)) {
        if (std::strcmp(forced, "software") == 0) return createSoftware(window, vsync);
        return create(window, nullptr, vsync);
    }
    if (!gpuDevicePresent()) return createSoftware(window, vsync);
    SDL_Renderer* renderer = create(window, nullptr, vsync);
    if (renderer && IsSoftwareRasteriser(glRendererName(renderer))) {
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
    }
    return renderer ? renderer : createSoftware(window, vsync);
}
