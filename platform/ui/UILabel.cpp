#include "platform/ui/UILabel.h"

#include <algorithm>

#include "platform/ui/UICanvas.h"

namespace {
// The text's words between spaces, in order; runs of spaces count as one.
std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words;
    for (std::size_t at = 0; (at = text.find_first_not_of(' ', at)) != std::string::npos;) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        words.push_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

// How many bytes of `word` (wider than a line) go on a line: the longest start that fits,
// ending after its last '/' when it has one, and at least one character; never inside a
// character's UTF-8 sequence.
template <class Fits>
std::size_t widestPiece(const std::string& word, const Fits& fits) {
    const auto isContinuation = [&](std::size_t at) {
        return (static_cast<unsigned char>(word[at]) & 0xC0) == 0x80;
    };
    std::size_t cut = 1;
    while (cut < word.size() && isContinuation(cut)) ++cut;
    for (std::size_t next = cut + 1; next < word.size(); ++next) {
        if (isContinuation(next)) continue;
        if (!fits(word.substr(0, next))) break;
        cut = next;
    }
    if (const std::size_t slash = word.rfind('/', cut - 1); slash != std::string::npos && slash > 0)
        return slash + 1;
    return cut;
}
}  // namespace

std::vector<UILabel::Line> UILabel::Lines(UICanvas& canvas, const UIBasis& basis) const {
    const UIRect box = localRect();
    if (!wrapsUpwards) return {{text, box}};
    const auto fits = [&](const std::string& line) {
        const auto width = canvas.TextWidth(line, fontSize, basis);
        return !width || *width <= box.xMax - box.xMin;
    };
    std::vector<std::string> texts;
    for (std::string word : wordsOf(text)) {
        if (!texts.empty() && fits(texts.back() + ' ' + word)) {
            texts.back() += ' ' + word;
            continue;
        }
        // A word too wide for a line of its own (a path, say) is broken where it fills one.
        while (!fits(word)) {
            const std::size_t cut = widestPiece(word, fits);
            texts.push_back(word.substr(0, cut));
            word.erase(0, cut);
        }
        texts.push_back(word);
    }
    std::vector<Line> lines;
    const float spacing = static_cast<float>(fontSize) * kLineSpacing;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const float bottom = box.yMin + spacing * static_cast<float>(texts.size() - 1 - i);
        lines.push_back({texts[i], {box.xMin, bottom, box.xMax, bottom + spacing}});
    }
    return lines;
}

void UILabel::Draw(UICanvas& canvas, const UIBasis& basis) const {
    if (text.empty() || fontSize <= 0) return;
    for (const Line& line : Lines(canvas, basis)) DrawLine(canvas, basis, line);
}

void UILabel::DrawLine(UICanvas& canvas, const UIBasis& basis, const Line& line) const {
    const Color fill = drawColor();
    if (outlineWidth > 0) {
        // The text again under itself, moved round it in eight directions.
        Color edge = outlineColor;
        edge.a *= fill.a;
        constexpr float kDiagonal = 0.7071f;
        const Vector2 offsets[] = {{1, 0},
                                   {-1, 0},
                                   {0, 1},
                                   {0, -1},
                                   {kDiagonal, kDiagonal},
                                   {-kDiagonal, kDiagonal},
                                   {kDiagonal, -kDiagonal},
                                   {-kDiagonal, -kDiagonal}};
        for (const Vector2 d : offsets) {
            UIBasis moved = basis;
            moved.origin = basis.Map(d.x * outlineWidth, d.y * outlineWidth);
            canvas.DrawText(line.text, fontSize, moved, line.box, alignment, edge);
        }
    }
    canvas.DrawText(line.text, fontSize, basis, line.box, alignment, fill);
}
