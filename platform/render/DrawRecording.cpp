/*
 * Stores draw calls in an array of reusable slots and sends them to the target canvas on request.
 * A frame begins with Restart(), each drawing method then fills the slot that next() hands out,
 * and the finished recording can be compared with another or replayed. Slots are not cleared
 * between frames, so each drawing method must set every field that the comparison and Replay()
 * read for its kind.
 */
#include "platform/render/DrawRecording.h"

namespace {
// Exact comparison without a tolerance: the smallest move makes two recordings differ.
bool same(Vector2 a, Vector2 b) {
    return a.x == b.x && a.y == b.y;
}
bool same(const UIQuad& a, const UIQuad& b) {
    return same(a.bl, b.bl) && same(a.br, b.br) && same(a.tr, b.tr) && same(a.tl, b.tl);
}
bool same(const UIRect& a, const UIRect& b) {
    return a.xMin == b.xMin && a.yMin == b.yMin && a.xMax == b.xMax && a.yMax == b.yMax;
}
bool same(const UIBasis& a, const UIBasis& b) {
    return same(a.origin, b.origin) && same(a.axisX, b.axisX) && same(a.axisY, b.axisY);
}
}  // namespace

// A call's own arguments only: a slot keeps those of an earlier call of another kind.
bool DrawRecording::Call::operator==(const Call& o) const {
    if (kind != o.kind) return false;
    switch (kind) {
        case Kind::Clip:
            return clip == o.clip;
        case Kind::Fill:
            return same(quad, o.quad) && color == o.color;
        case Kind::Sprite:
            // The atlas is compared by address, so a change of its contents behind the same
            // address goes unnoticed.
            return atlas == o.atlas && text == o.text && same(quad, o.quad) && same(uv, o.uv) &&
                   color == o.color;
        case Kind::Text:
            return text == o.text && fontSize == o.fontSize && same(basis, o.basis) && same(uv, o.uv) &&
                   alignment == o.alignment && color == o.color;
    }
    return false;
}

void DrawRecording::Restart(int outputWidth, int outputHeight) {
    width_ = outputWidth;
    height_ = outputHeight;
    // Only the count goes back to zero; the slots and their strings stay allocated.
    used_ = 0;
}

bool DrawRecording::operator==(const DrawRecording& other) const {
    if (width_ != other.width_ || height_ != other.height_ || used_ != other.used_) return false;
    // Counts to used_, not to the array's size: after a frame of 8 calls, one of 5 still has 8
    // slots, and the last 3 are leftovers.
    for (size_t i = 0; i < used_; ++i)
        if (!(calls_[i] == other.calls_[i])) return false;
    return true;
}

// The array grows only when all slots are in use. Growing can move it, so the returned reference
// must be filled before the next call.
DrawRecording::Call& DrawRecording::next(Kind kind) {
    if (used_ == calls_.size()) calls_.emplace_back();
    Call& call = calls_[used_++];
    call.kind = kind;
    return call;
}

void DrawRecording::ClipToLayout(bool clip) {
    Call& call = next(Kind::Clip);
    call.clip = clip;
}

void DrawRecording::FillQuad(const UIQuad& quad, Color color) {
    Call& call = next(Kind::Fill);
    call.quad = quad;
    call.color = color;
}

void DrawRecording::DrawSprite(const UIAtlas& atlas, const std::string& name, const UIQuad& quad,
                               const UIRect& uv, Color color) {
    Call& call = next(Kind::Sprite);
    // Only the address is kept, so the atlas must outlive every replay and comparison of this
    // recording; the name is copied.
    call.atlas = &atlas;
    call.text = name;
    call.quad = quad;
    call.uv = uv;
    call.color = color;
}

void DrawRecording::DrawText(const std::string& text, int fontSize, const UIBasis& basis, const UIRect& box,
                             TextAlignment alignment, Color color) {
    Call& call = next(Kind::Text);
    call.text = text;
    call.fontSize = fontSize;
    call.basis = basis;
    call.uv = box;
    call.alignment = alignment;
    call.color = color;
}

// Leaves the recording unchanged, so it can be replayed repeatedly. The order is kept because a
// clip call affects the calls after it.
void DrawRecording::Replay() const {
    for (size_t i = 0; i < used_; ++i) {
        const Call& c = calls_[i];
        switch (c.kind) {
            case Kind::Clip:
                target_.ClipToLayout(c.clip);
                break;
            case Kind::Fill:
                target_.FillQuad(c.quad, c.color);
                break;
            case Kind::Sprite:
                target_.DrawSprite(*c.atlas, c.text, c.quad, c.uv, c.color);
                break;
            case Kind::Text:
                target_.DrawText(c.text, c.fontSize, c.basis, c.uv, c.alignment, c.color);
                break;
        }
    }
}
