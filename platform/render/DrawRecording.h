#pragma once
#include <string>
#include <vector>

#include "platform/ui/UICanvas.h"

// A canvas that writes down every call drawn on it, with its arguments, to draw them later
// on another canvas: a frame whose recording equals the last one's draws the same picture.
// Text is measured by the canvas drawn on later, so that widgets lay out as they will be
// drawn. A recording used again keeps its calls' memory, so a frame like the last one
// allocates nothing.
class DrawRecording final : public UICanvas {
public:
    explicit DrawRecording(UICanvas& target) : target_(target) {}

    // Starts a new recording, for an output of this many pixels.
    void Restart(int outputWidth, int outputHeight);
    // The calls, in order, onto the canvas given at construction.
    void Replay() const;
    bool operator==(const DrawRecording& other) const;

    UIRect visibleRect() const override { return target_.visibleRect(); }
    void ClipToLayout(bool clip) override;
    void FillQuad(const UIQuad& quad, Color color) override;
    void DrawSprite(const UIAtlas& atlas, const std::string& name, const UIQuad& quad, const UIRect& uv,
                    Color color) override;
    void DrawText(const std::string& text, int fontSize, const UIBasis& basis, const UIRect& box,
                  TextAlignment alignment, Color color) override;
    std::optional<float> TextWidth(const std::string& text, int fontSize, const UIBasis& basis) override {
        return target_.TextWidth(text, fontSize, basis);
    }

private:
    enum class Kind { Clip, Fill, Sprite, Text };
    struct Call {
        Kind kind = Kind::Clip;
        bool clip = false;
        const UIAtlas* atlas = nullptr;
        std::string text;  // a sprite's name or a text
        UIQuad quad;
        UIRect uv;  // a text's box
        Color color;
        int fontSize = 0;
        UIBasis basis;
        TextAlignment alignment{};
        bool operator==(const Call& other) const;
    };
    Call& next(Kind kind);

    UICanvas& target_;
    int width_ = 0, height_ = 0;
    std::vector<Call> calls_;  // the first used_ are this recording's
    size_t used_ = 0;
};
