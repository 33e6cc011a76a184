#include "platform/render/SdlCanvas.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <system_error>

#include "platform/system/FileText.h"
#include "platform/system/PlatformLog.h"
#include "platform/ui/UIAtlas.h"
#include "platform/ui/UIDrawList.h"

namespace {
// Rasters, text renderings and atlas pages (tens of KiB to a MiB each) come and go as the
// screens change. glibc moves blocks that large into its heap once the first of them is
// freed (its threshold for a mapping of their own follows the largest block freed), and
// there a freed one leaves a hole the process keeps: each save-me offer's rasters kept
// some 4 MiB more. At a fixed threshold such a block is a mapping of its own, given back
// to the system when it is freed. The threshold lies above the blocks SDL gets and gives
// back within each frame's copies (some 136 KiB): as mappings of their own those cost a
// mapping and 34 page faults each, every frame; atlas pages (1 MiB) still go beyond it.
void keepLargeBlocksInMappingsOfTheirOwn() {
#ifdef __GLIBC__
    constexpr int kLargeBlock = 512 * 1024;
    mallopt(M_MMAP_THRESHOLD, kLargeBlock);
#endif
}

constexpr long kEvictEvery = 60;       // frames
constexpr long kKeepUnusedFor = 240;   // frames
constexpr int kMaxTextureSide = 2048;  // pixels

// The size at or above `pixels` in steps of 2^(1/steps).
float stepUp(float pixels, int stepsPerOctave) {
    if (pixels <= 1) return 1;
    return std::exp2(std::ceil(std::log2(pixels) * stepsPerOctave - 1e-4f) / stepsPerOctave);
}

SDL_Color toSdl(Color c) {
    auto channel = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

float distance(Vector2 a, Vector2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

constexpr std::array<int, 6> kQuadIndices{0, 1, 2, 0, 2, 3};
constexpr const char* kDigits = "0123456789";
}  // namespace

SdlCanvas::SdlCanvas(SDL_Renderer* renderer, std::filesystem::path fontFile,
                     std::filesystem::path startRasters)
    : renderer_(renderer),
      fontFile_(std::move(fontFile)),
      startCache_(std::move(startRasters)),
      atlas_(renderer),
      sprites_([this](const SdlTextureCache::Entry& entry) { atlas_.Release(entry); }),
      exactSprites_([this](const SdlTextureCache::Entry& entry) { atlas_.Release(entry); }) {
    keepLargeBlocksInMappingsOfTheirOwn();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SdlCanvas::~SdlCanvas() {
    startCache_.Save();  // a run of one frame
    sprites_.Clear();
    exactSprites_.Clear();
    texts_.Clear();
    digitStrips_.Clear();
    if (font_) TTF_CloseFont(font_);
}

bool SdlCanvas::DrawFrame(const UIDrawList& list, const std::function<void(UICanvas&)>& over, bool redraw) {
    if (frame_ == 1) startCache_.Save();  // after the first frame is shown
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    viewport_ = UIViewport(w, h);
    const Vector2 bottomLeft = viewport_.ToLayout({0, static_cast<float>(h)});
    const Vector2 topRight = viewport_.ToLayout({static_cast<float>(w), 0});
    windowRect_ = {bottomLeft.x, bottomLeft.y, topRight.x, topRight.y};
    layoutArea_ = {
        static_cast<int>(std::lround(viewport_.left())), static_cast<int>(std::lround(viewport_.top())),
        static_cast<int>(std::lround(viewport_.width())), static_cast<int>(std::lround(viewport_.height()))};
    DrawRecording& recording = recordings_[recording_];
    recording.Restart(w, h);
    list.Draw(recording);
    recording.ClipToLayout(true);
    if (over) over(recording);
    if (!redraw && recording == recordings_[recording_ ^ 1]) return false;
    recording_ ^= 1;  // the one shown now, to compare the next frame with
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    ClipToLayout(true);
    recording.Replay();
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (++frame_ % kEvictEvery == 0) {
        sprites_.EvictUnusedSince(frame_ - kKeepUnusedFor);
        exactSprites_.EvictUnusedSince(frame_ - kKeepUnusedFor);
        steadyVariants_.EvictUnusedSince(frame_ - kKeepUnusedFor);
        texts_.EvictUnusedSince(frame_ - kKeepUnusedFor);
        digitStrips_.EvictUnusedSince(frame_ - kKeepUnusedFor);
    }
    return true;
}

UIRect SdlCanvas::visibleRect() const {
    return windowRect_;
}

void SdlCanvas::ClipToLayout(bool clip) {
    const SDL_Rect area{layoutArea_.x, layoutArea_.y, layoutArea_.w, layoutArea_.h};
    SDL_RenderSetClipRect(renderer_, clip ? &area : nullptr);
}

SdlCanvas::PixelQuad SdlCanvas::ToPixels(const UIQuad& quad) const {
    PixelQuad p{viewport_.ToPixels(quad.bl), viewport_.ToPixels(quad.br), viewport_.ToPixels(quad.tr),
                viewport_.ToPixels(quad.tl)};
    constexpr float kSnug = 0.01f;  // pixels
    p.upright = std::fabs(p.bl.y - p.br.y) < kSnug && std::fabs(p.tl.y - p.tr.y) < kSnug &&
                std::fabs(p.bl.x - p.tl.x) < kSnug && std::fabs(p.br.x - p.tr.x) < kSnug;
    // Edges go to the nearest pixel boundary, so quads that share an edge in layout space
    // share it on the screen (a renderer that cuts position and size apart to whole pixels
    // would leave a column or row unpainted between them); what is thinner than a pixel
    // still covers one.
    const auto snap = [](float from, float to, float& start, float& size) {
        start = std::round(from);
        size = std::round(to) - start;
        if (size < 1 && to > from) size = 1;
    };
    snap(std::min(p.bl.x, p.br.x), std::max(p.bl.x, p.br.x), p.rect.x, p.rect.w);
    snap(std::min(p.bl.y, p.tl.y), std::max(p.bl.y, p.tl.y), p.rect.y, p.rect.h);
    return p;
}

void SdlCanvas::FillQuad(const UIQuad& quad, Color color) {
    DrawQuad({}, ToPixels(quad), {0, 0, 1, 1}, color);
}

void SdlCanvas::DrawQuad(const SdlTextureCache::Entry& image, const PixelQuad& pixels, const UIRect& uv,
                         Color color, bool oneToOne) {
    SDL_Texture* texture = image.texture;
    const SDL_Color c = toSdl(color);
    if (c.a == 0) return;
    const auto& [bl, br, tr, tl, upright, rect] = pixels;
    const SDL_FRect target{rect.x, rect.y, rect.w, rect.h};
    if (upright) {
        // Most widgets: a plain rectangle, mirrored at most, which renderers copy fastest.
        if (!texture) {
            SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
            SDL_RenderFillRectF(renderer_, &target);
            return;
        }
        const int left = static_cast<int>(std::lround(uv.xMin * image.width));
        const int top = static_cast<int>(std::lround(uv.yMin * image.height));
        SDL_Rect source{image.x + left, image.y + top,
                        static_cast<int>(std::lround((uv.xMax - uv.xMin) * image.width)),
                        static_cast<int>(std::lround((uv.yMax - uv.yMin) * image.height))};
        if (oneToOne) {
            // The part as many pixels as the renderer fills (a rounding apart), so it copies
            // them without scaling.
            source.w = std::min(static_cast<int>(target.w), image.width - left);
            source.h = std::min(static_cast<int>(target.h), image.height - top);
        }
        const int flip = (br.x < bl.x ? SDL_FLIP_HORIZONTAL : 0) | (bl.y < tl.y ? SDL_FLIP_VERTICAL : 0);
        SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(texture, c.a);
        // An opaque image needs no blending: a plain copy costs the software renderer far less.
        SDL_SetTextureBlendMode(texture,
                                image.opaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_RenderCopyExF(renderer_, texture, &source, &target, 0, nullptr,
                          static_cast<SDL_RendererFlip>(flip));
        return;
    }
    if (texture) {
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
    }
    // The image's fractions as fractions of the texture it lies in.
    const float tw = static_cast<float>(std::max(image.textureWidth, 1));
    const float th = static_cast<float>(std::max(image.textureHeight, 1));
    auto vertex = [&](Vector2 p, float u, float v) {
        return SDL_Vertex{
            {p.x, p.y}, c, {(image.x + u * image.width) / tw, (image.y + v * image.height) / th}};
    };
    const std::array<SDL_Vertex, 4> vertices{vertex(bl, uv.xMin, uv.yMax), vertex(br, uv.xMax, uv.yMax),
                                             vertex(tr, uv.xMax, uv.yMin), vertex(tl, uv.xMin, uv.yMin)};
    SDL_RenderGeometry(renderer_, texture, vertices.data(), 4, kQuadIndices.data(), 6);
}

void SdlCanvas::DrawSprite(const UIAtlas& atlas, const std::string& name, const UIQuad& quad,
                           const UIRect& uv, Color color) {
    const UIAtlas::Sprite* sprite = atlas.Find(name);
    if (!sprite) {
        ReportOnce("no sprite \"" + name + "\" in " + atlas.folder().string());
        return;
    }
    if (sprite->width <= 0 || sprite->height <= 0) return;
    // Rasterise with the sprite's own proportions, sharp along the side drawn larger.
    const float ppu = viewport_.pixelsPerUnit();
    const float drawnWidth = distance(quad.bl, quad.br) * ppu / std::max(uv.xMax - uv.xMin, 1e-3f);
    const float drawnHeight = distance(quad.bl, quad.tl) * ppu / std::max(uv.yMax - uv.yMin, 1e-3f);
    const float scale = std::max(drawnWidth / sprite->width, drawnHeight / sprite->height);
    if (!(scale > 0)) return;
    const PixelQuad pixels = ToPixels(quad);
    const std::string& file = sprite->file.native();
    // Drawn upright at a size it keeps: rasterised at exactly the pixels it covers (as the
    // renderer rounds them), so the copy is one to one. A software renderer copies that
    // several times faster than a scaled image, and the picture is sharper.
    const float partW = uv.xMax - uv.xMin, partH = uv.yMax - uv.yMin;
    const int exactW = partW > 0 ? static_cast<int>(pixels.rect.w / partW) : 0;
    const int exactH = partH > 0 ? static_cast<int>(pixels.rect.h / partH) : 0;
    if (pixels.upright && exactW >= 1 && exactH >= 1 && exactW <= kMaxTextureSide &&
        exactH <= kMaxTextureSide) {
        // The tint is in the raster's pixels too, so the copy modulates nothing.
        const SDL_Color c = toSdl(color);
        if (c.a == 0) return;
        const std::uint32_t tint =
            std::uint32_t{c.a} << 24 | std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
        const std::int64_t variant = (std::int64_t{exactW} << 44) | (std::int64_t{exactH} << 32) | tint;
        const SdlTextureCache::Entry* exact = exactSprites_.Find(file, variant, frame_);
        if (!exact) {
            // The first few variants at once; more of them only for a size and tint drawn in
            // kSteadyFrames frames in a row: a pulse or a fade, which changes them every
            // frame or two, goes in steps below instead.
            const size_t held = exactSprites_.CountNamed(file);
            const long steadyFor =
                held < kVariantsPerSprite ? steadyVariants_.Touch(file, variant, frame_) : 0;
            if (held < kExactSizesPerSprite || steadyFor >= kSteadyFrames)
                exact = &exactSprites_.Get(file, variant, frame_,
                                           [&] { return RasteriseSvg(sprite->file, exactW, exactH, tint); });
        }
        if (exact) {
            if (exact->texture) DrawQuad(*exact, pixels, uv, Color{}, true);
            return;
        }
    }
    const float stepped = std::min(stepUp(scale * 64, 4) / 64, static_cast<float>(kMaxTextureSide) /
                                                                   std::max(sprite->width, sprite->height));
    const int w = std::max(1, static_cast<int>(std::lround(sprite->width * stepped)));
    const int h = std::max(1, static_cast<int>(std::lround(sprite->height * stepped)));
    const auto& entry = sprites_.Get(file, (std::int64_t{w} << 32) | h, frame_,
                                     [&] { return RasteriseSvg(sprite->file, w, h); });
    if (entry.texture) DrawQuad(entry, pixels, uv, color);
}

SdlTextureCache::Entry SdlCanvas::RasteriseSvg(const std::filesystem::path& file, int width, int height,
                                               std::uint32_t tint) {
    auto source = svgSources_.find(file.native());
    if (source == svgSources_.end()) {
        std::optional<std::string> text;
        try {
            text = FileText::Read(file);
        } catch (const std::system_error& e) {
            ReportOnce("cannot draw the sprite " + file.string() + ": " + e.code().message());
        }
        source = svgSources_.emplace(file.native(), std::move(text)).first;
    }
    if (!source->second) return {};
    const std::string& svg = *source->second;
    const std::string key =
        file.filename().string() + " " + std::to_string(width) + "x" + std::to_string(height);
    SDL_Surface* surface = frame_ == 0 ? startCache_.Find(key, svg) : nullptr;
    if (!surface) {
        surface =
            IMG_LoadSizedSVG_RW(SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size())), width, height);
        if (surface && frame_ == 0) startCache_.Add(key, svg, surface);
    }
    if (!surface) {
        ReportOnce("cannot draw the sprite " + file.string() + ": " + IMG_GetError());
        return {};
    }
    const SdlTextureCache::Entry entry = atlas_.Add(surface, frame_, tint);
    SDL_FreeSurface(surface);
    if (!entry.texture) ReportOnce("cannot draw the sprite " + file.string() + ": " + SDL_GetError());
    return entry;
}

int SdlCanvas::TextPixelSize(int fontSize, const UIBasis& basis) const {
    const float unitsToPixels = std::hypot(basis.axisY.x, basis.axisY.y) * viewport_.pixelsPerUnit();
    const float wanted = static_cast<float>(fontSize) * unitsToPixels;
    if (wanted < 2) return 0;
    return static_cast<int>(std::lround(std::min(stepUp(wanted, 8), 512.f)));
}

UIRect SdlCanvas::PlaceText(int pixelWidth, int pixelHeight, int fontSize, int pixelSize, const UIRect& box,
                            TextAlignment alignment) {
    // The rendering's pixels back in the label's local units.
    const float toLocal = static_cast<float>(fontSize) / static_cast<float>(pixelSize);
    const float w = static_cast<float>(pixelWidth) * toLocal;
    const float h = static_cast<float>(pixelHeight) * toLocal;
    float x = box.xMin;
    if (alignment == TextAlignment::Center) x = (box.xMin + box.xMax - w) * 0.5f;
    if (alignment == TextAlignment::Right) x = box.xMax - w;
    const float y = (box.yMin + box.yMax - h) * 0.5f;
    return UIRect{x, y, x + w, y + h};
}

std::optional<UIRect> SdlCanvas::TextRect(const std::string& text, int fontSize, const UIBasis& basis,
                                          const UIRect& box, TextAlignment alignment) {
    const int pixelSize = TextPixelSize(fontSize, basis);
    TTF_Font* font = pixelSize > 0 ? Font(pixelSize) : nullptr;
    int w = 0, h = 0;
    if (!font || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return std::nullopt;
    return PlaceText(w, h, fontSize, pixelSize, box, alignment);
}

std::optional<float> SdlCanvas::TextWidth(const std::string& text, int fontSize, const UIBasis& basis) {
    const auto rect = TextRect(text, fontSize, basis, {}, TextAlignment::Left);
    if (!rect) return std::nullopt;
    return rect->xMax - rect->xMin;
}

void SdlCanvas::DrawText(const std::string& text, int fontSize, const UIBasis& basis, const UIRect& box,
                         TextAlignment alignment, Color color) {
    const int pixelSize = TextPixelSize(fontSize, basis);
    if (pixelSize == 0) return;
    const float toLocal = static_cast<float>(fontSize) / static_cast<float>(pixelSize);
    auto place = [&](int pixelWidth, int pixelHeight) {
        return PlaceText(pixelWidth, pixelHeight, fontSize, pixelSize, box, alignment);
    };
    if (text.find_first_not_of(kDigits) == std::string::npos) {
        const auto& strip =
            digitStrips_.Get(kDigits, pixelSize, frame_, [&] { return RenderDigitStrip(pixelSize); });
        if (strip.texture) {
            // Counting numbers change every frame: cells of one strip, in the places the
            // text's own rendering gives them, instead of a texture for each number.
            const int advance = strip.width / 10, count = static_cast<int>(text.size());
            const UIRect at = place(advance * count, strip.height);
            const float cell = static_cast<float>(advance) * toLocal;
            for (int i = 0; i < count; ++i) {
                const float digit = static_cast<float>(text[i] - '0');
                DrawQuad(strip,
                         ToPixels(basis.Map(
                             UIRect{at.xMin + cell * i, at.yMin, at.xMin + cell * (i + 1), at.yMax})),
                         {digit / 10, 0, (digit + 1) / 10, 1}, color);
            }
            return;
        }
    }
    const auto& entry = texts_.Get(text, pixelSize, frame_, [&] {
        ++textTexturesMade_;
        return RenderText(text, pixelSize);
    });
    if (!entry.texture) return;
    DrawQuad(entry, ToPixels(basis.Map(place(entry.width, entry.height))), {0, 0, 1, 1}, color);
}

SdlTextureCache::Entry SdlCanvas::RenderDigitStrip(int pixelSize) {
    // Cells of the strip stand for the number's own rendering only if every digit is as
    // wide as the next (tabular figures), stays inside its cell and no pair is kerned; so
    // it is with the DejaVu fonts. Otherwise, numbers are drawn as any other text.
    TTF_Font* font = Font(pixelSize);
    if (!font) return {};
    int advance = -1;
    for (Uint32 d = '0'; d <= '9'; ++d) {
        int minX = 0, maxX = 0, minY = 0, maxY = 0, a = 0;
        if (TTF_GlyphMetrics32(font, d, &minX, &maxX, &minY, &maxY, &a) != 0) return {};
        if (advance < 0) advance = a;
        if (a != advance || minX < 0 || maxX > advance) return {};
        for (Uint32 e = '0'; e <= '9'; ++e)
            if (TTF_GetFontKerningSizeGlyphs32(font, d, e) != 0) return {};
    }
    SdlTextureCache::Entry strip = RenderText(kDigits, pixelSize);
    ++digitStripsMade_;
    if (strip.texture && strip.width != 10 * advance) {
        SDL_DestroyTexture(strip.texture);
        return {};
    }
    return strip;
}

SdlTextureCache::Entry SdlCanvas::RenderText(const std::string& text, int pixelSize) {
    const std::string key = "text " + std::to_string(pixelSize) + " " + text;
    SDL_Surface* surface = frame_ == 0 ? startCache_.Find(key, FontIdentity()) : nullptr;
    if (!surface) {
        TTF_Font* font = Font(pixelSize);
        if (!font) return {};
        surface = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
        if (!surface) {
            ReportOnce(std::string("cannot draw text: ") + TTF_GetError());
            return {};
        }
        if (frame_ == 0) startCache_.Add(key, FontIdentity(), surface);
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    const auto entry = SdlTextureCache::Entry::Whole(texture, surface->w, surface->h, frame_);
    SDL_FreeSurface(surface);
    if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return entry;
}

const std::string& SdlCanvas::FontIdentity() {
    if (fontIdentity_.empty()) {
        // The file as it is now: an updated font renders text afresh.
        std::error_code ec;
        const auto size = std::filesystem::file_size(fontFile_, ec);
        const auto time = std::filesystem::last_write_time(fontFile_, ec).time_since_epoch().count();
        fontIdentity_ = fontFile_.string() + " " + std::to_string(size) + " " +
                        std::to_string(static_cast<long long>(time));
    }
    return fontIdentity_;
}

TTF_Font* SdlCanvas::Font(int pixelSize) {
    if (!font_) {
        font_ = TTF_OpenFont(fontFile_.c_str(), pixelSize);
        if (!font_) {
            ReportOnce("cannot open the font " + fontFile_.string() + ": " + TTF_GetError());
            return nullptr;
        }
    } else if (pixelSize != fontPixelSize_ && TTF_SetFontSize(font_, pixelSize) != 0) {
        ReportOnce("cannot size the font " + fontFile_.string() + ": " + TTF_GetError());
        fontPixelSize_ = 0;  // unknown now: the next use sizes it again
        return nullptr;
    }
    fontPixelSize_ = pixelSize;
    return font_;
}

void SdlCanvas::ReportOnce(const std::string& problem) {
    if (reported_.insert(problem).second) PlatformLog::Error(problem);
}
