#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "platform/render/DrawRecording.h"
#include "platform/render/SdlSpriteAtlas.h"
#include "platform/render/SdlTextureCache.h"
#include "platform/render/StartRasterCache.h"
#include "platform/ui/UICanvas.h"
#include "platform/ui/UIViewport.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;
class UIDrawList;

// Draws the UI with an SDL renderer: the layout area letterboxed into the output (nothing
// drawn outside it but the backdrops, UIWidget::fillsWindow, which fill the bars too), sprites rasterised
// from their SVG files at the size they are drawn and packed into atlas pages, text through SDL_ttf.
// Rasterised sprites and text are cached by content and size, so unchanged widgets cost no new textures; a
// sprite or text not drawn for a few seconds is dropped. Sizes of text, and of sprites that keep changing
// size, go in steps (about 9 % for text, 19 % for sprites), so a growing or shrinking widget reuses a handful
// of textures. Numbers are drawn digit by digit from a strip of the ten digits a size, so a counting number
// makes no texture.
class SdlCanvas final : public UICanvas {
public:
    // A sprite drawn upright is rasterised at exactly its drawn size and tint, at up to this
    // many variants at once, and up to kVariantsPerSprite of those it keeps for
    // kSteadyFrames frames in a row; a sprite whose size or tint keeps changing gets the
    // sizes in steps beyond them, tinted as it is copied.
    static constexpr size_t kExactSizesPerSprite = 4;
    static constexpr size_t kVariantsPerSprite = 24;
    static constexpr long kSteadyFrames = 8;

    // `startRasters`: the file of the first frame's rasters (StartRasterCache); none, no file.
    SdlCanvas(SDL_Renderer* renderer, std::filesystem::path fontFile,
              std::filesystem::path startRasters = {});
    ~SdlCanvas() override;
    SdlCanvas(const SdlCanvas&) = delete;
    SdlCanvas& operator=(const SdlCanvas&) = delete;

    // The list, then `over` (if any) on top of it, both inside the layout area; true when it
    // drew. Without `redraw`, a frame that would draw the very picture of the last one (the
    // same calls with the same arguments, at the same output size) draws nothing: the last
    // one is still there to show.
    bool DrawFrame(const UIDrawList& list, const std::function<void(UICanvas&)>& over = {},
                   bool redraw = false);
    const UIViewport& viewport() const { return viewport_; }
    // Rasterised sprites and texts held now.
    size_t cachedTextures() const {
        return sprites_.size() + exactSprites_.size() + texts_.size() + digitStrips_.size();
    }
    // Frames drawn so far; one that would draw the last picture again is not drawn.
    long framesDrawn() const { return frame_; }
    // Atlas pages the rasterised sprites lie in now.
    size_t spritePages() const { return atlas_.pages(); }
    // Text textures made so far: a label whose text changes every frame should make none.
    long textTexturesMade() const { return textTexturesMade_; }
    // Fonts open now: the one font, resized for each pixel size it renders at.
    size_t openFonts() const { return font_ ? 1 : 0; }
    // Strips of the ten digits made so far, one a text size.
    long digitStripsMade() const { return digitStripsMade_; }

    // Where DrawText puts `text` inside `box`, in the local units of `basis`: the size of
    // its rendering at the pixel size it is drawn at, scaled back; none when it is too small
    // to be drawn or the font cannot measure it.
    std::optional<UIRect> TextRect(const std::string& text, int fontSize, const UIBasis& basis,
                                   const UIRect& box, TextAlignment alignment);

    UIRect visibleRect() const override;  // the whole window, in layout units
    void ClipToLayout(bool clip) override;
    void FillQuad(const UIQuad& quad, Color color) override;
    void DrawSprite(const UIAtlas& atlas, const std::string& name, const UIQuad& quad, const UIRect& uv,
                    Color color) override;
    void DrawText(const std::string& text, int fontSize, const UIBasis& basis, const UIRect& box,
                  TextAlignment alignment, Color color) override;
    std::optional<float> TextWidth(const std::string& text, int fontSize, const UIBasis& basis) override;

private:
    // A quad of layout space in the output's pixels: its corners, whether it is an upright
    // rectangle (mirrored at most) and, if so, that rectangle with its edges on whole pixels.
    struct PixelQuad {
        Vector2 bl, br, tr, tl;
        bool upright = false;
        struct {
            float x, y, w, h;
        } rect{};
    };
    PixelQuad ToPixels(const UIQuad& quad) const;
    // An image (or, without a texture, the colour alone) onto the quad; `oneToOne`: the
    // image was made at the size the quad is drawn.
    void DrawQuad(const SdlTextureCache::Entry& image, const PixelQuad& pixels, const UIRect& uv, Color color,
                  bool oneToOne = false);
    SdlTextureCache::Entry RasteriseSvg(const std::filesystem::path& file, int width, int height,
                                        std::uint32_t tint = SdlSpriteAtlas::kUntinted);
    SdlTextureCache::Entry RenderText(const std::string& text, int pixelSize);
    // The ten digits side by side, each in a cell of the same width; none if the font's
    // digits do not fit such cells.
    SdlTextureCache::Entry RenderDigitStrip(int pixelSize);
    TTF_Font* Font(int pixelSize);
    // The font's pixel size for text `fontSize` layout units tall under `basis`; 0 when too
    // small to draw.
    int TextPixelSize(int fontSize, const UIBasis& basis) const;
    static UIRect PlaceText(int pixelWidth, int pixelHeight, int fontSize, int pixelSize, const UIRect& box,
                            TextAlignment alignment);
    // What the text is rendered from, for the start's raster cache: the font file's path,
    // size and time.
    const std::string& FontIdentity();
    void ReportOnce(const std::string& problem);

    SDL_Renderer* renderer_;
    std::filesystem::path fontFile_;
    std::string fontIdentity_;
    UIViewport viewport_{UIViewport::kLayoutWidth, UIViewport::kLayoutHeight};
    UIRect windowRect_ = UIViewport::layoutRect();
    struct PixelRect {
        int x, y, w, h;
    };
    PixelRect layoutArea_{};  // in the output's pixels
    StartRasterCache startCache_;
    SdlSpriteAtlas atlas_;
    SdlTextureCache sprites_;       // in the atlas, sizes in steps
    SdlTextureCache exactSprites_;  // in the atlas, at the size and tint drawn
    // The sizes and tints drawn lately that have no exact raster, and when.
    SdlTextureCache steadyVariants_;
    SdlTextureCache texts_;
    SdlTextureCache digitStrips_;
    // One face for every pixel size: a face of its own a size costs some 0.2 to 0.5 MiB with
    // its shaping tables, and a scaling label passes through a dozen sizes or more. Only a
    // text texture's miss renders, so the resizing (which empties the glyph cache) is rare.
    TTF_Font* font_ = nullptr;
    int fontPixelSize_ = 0;
    // Each sprite file's text, read once; absent when it could not be read (reported then).
    std::map<std::string, std::optional<std::string>, std::less<>> svgSources_;
    std::set<std::string, std::less<>> reported_;
    long frame_ = 0;
    // The frame being drawn and the one shown, in turn.
    DrawRecording recordings_[2]{DrawRecording(*this), DrawRecording(*this)};
    int recording_ = 0;
    long textTexturesMade_ = 0;
    long digitStripsMade_ = 0;
};
