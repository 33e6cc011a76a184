/*
 * Turns each draw call into a Call entry in place of pixels, so that a test can check what was
 * drawn, where and in what colour.
 */
#pragma once
#include <string>
#include <vector>

#include "platform/ui/UICanvas.h"
#include "platform/ui/UIViewport.h"

// A canvas that writes down what is drawn on it, in order.
class RecordingCanvas : public UICanvas {
public:
    struct Call {
        std::string what;  // "fill", a sprite's name or a text
        UIQuad quad;
        UIRect uv;
        Color color;
    };
    std::vector<Call> calls;
    // A test may set another area here, which visibleRect then reports to the drawing code.
    UIRect visible = UIViewport::layoutRect();

    UIRect visibleRect() const override { return visible; }
    void FillQuad(const UIQuad& quad, Color color) override { calls.push_back({"fill", quad, {}, color}); }
    void DrawSprite(const UIAtlas&, const std::string& name, const UIQuad& quad, const UIRect& uv,
                    Color color) override {
        calls.push_back({name, quad, uv, color});
    }
    // The box is mapped through its basis, so texts are stored as quads like fills and sprites.
    // The int and the alignment are not kept.
    void DrawText(const std::string& text, int, const UIBasis& basis, const UIRect& box, TextAlignment,
                  Color color) override {
        calls.push_back({text, basis.Map(box), {}, color});
    }

    std::vector<std::string> order() const {
        std::vector<std::string> names;
        for (const Call& c : calls) names.push_back(c.what);
        return names;
    }
};
