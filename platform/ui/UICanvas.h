#pragma once
#include <optional>
#include <string>

#include "platform/core/Math.h"
#include "platform/ui/UIGeometry.h"

class UIAtlas;

// Where widgets draw themselves. The window backend implements it with its renderer;
// tests record the calls. Everything is given in layout space.
class UICanvas {
public:
    virtual ~UICanvas() = default;

    // The part of layout space that reaches the screen; drawing outside it may be skipped.
    // A window of another shape than the layout shows more than the layout area.
    virtual UIRect visibleRect() const = 0;
    // Whether what follows is cut to the layout area (everything but the backdrops,
    // UIWidget::fillsWindow) or may fill the whole window.
    virtual void ClipToLayout(bool /*clip*/) {}

    virtual void FillQuad(const UIQuad& quad, Color color) = 0;

    // Draws the part `uv` of a sprite (fractions of its width and height, measured from its
    // top-left corner) onto `quad`, tinted by `color`.
    virtual void DrawSprite(const UIAtlas& atlas, const std::string& name, const UIQuad& quad,
                            const UIRect& uv, Color color) = 0;

    // Draws `text` at `fontSize` layout units inside the local `box` of `basis`: aligned
    // horizontally as asked, centred vertically.
    virtual void DrawText(const std::string& text, int fontSize, const UIBasis& basis, const UIRect& box,
                          TextAlignment alignment, Color color) = 0;
    // How wide DrawText draws `text` in the local units of `basis`; none where the canvas
    // has no font to measure it with.
    virtual std::optional<float> TextWidth(const std::string& /*text*/, int /*fontSize*/,
                                           const UIBasis& /*basis*/) {
        return std::nullopt;
    }
};
