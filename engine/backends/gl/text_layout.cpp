/*
 * Turns UTF-8 text into positioned glyph quads in three steps: decode to code points, break into
 * lines, then align each line inside a rect. Measuring and layout share one line breaker and one
 * width function, so a measured size matches the laid-out block when the parameters and wrap width
 * agree. Layout works in a TextScratch whose strings outlive the call; the first lineCount of its
 * lines belong to the current text, and later ones may hold stale content.
 */
#include "engine/backends/gl/text_layout.h"

#include <algorithm>
#include <cmath>

namespace engine::gl {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isSpace(char32_t c) {
    return c == U' ' || c == 0x00A0;
}

}  // namespace

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    decodeUtf8(text, out);
    return out;
}

void decodeUtf8(std::string_view text, std::u32string& out) {
    out.clear();
    // Each code point written uses up at least one byte, so this room is enough for the whole
    // text.
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t cp = 0;
        // Smallest code point that needs this sequence length. C1 81 decodes to 0x41, below the
        // two-byte minimum 0x80, so that overlong form becomes U+FFFD.
        char32_t minimum = 0;
        if (b0 < 0x80) {
            cp = b0;
        } else if ((b0 & 0xE0) == 0xC0) {
            extra = 1, cp = b0 & 0x1F, minimum = 0x80;
        } else if ((b0 & 0xF0) == 0xE0) {
            extra = 2, cp = b0 & 0x0F, minimum = 0x800;
        } else if ((b0 & 0xF8) == 0xF0) {
            extra = 3, cp = b0 & 0x07, minimum = 0x10000;
        } else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        size_t j = 1;
        for (; j <= size_t(extra); ++j) {
            if (i + j >= text.size()) break;
            const auto b = static_cast<unsigned char>(text[i + j]);
            if ((b & 0xC0) != 0x80) break;
            cp = (cp << 6) | (b & 0x3F);
        }
        if (j <= size_t(extra)) {  // truncated: resynchronise at the byte that broke the sequence
            out.push_back(kReplacement);
            // j is at least 1, so the loop moves on. E2 82 41 gives one U+FFFD for the first two
            // bytes, then "A".
            i += j;
            continue;
        }
        i += j;
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
        if (cp == U'\r') continue;
        out.push_back(cp == U'\t' ? U' ' : cp);
    }
}

// Sums in units of the font size and scales once at the end. Trailing spaces count, so callers
// that want them ignored must trim first.
float lineWidth(const FontAtlas& atlas, std::u32string_view line, float size, FontFace face) {
    float width = 0.f;
    for (size_t i = 0; i < line.size(); ++i) {
        width += atlas.glyph(face, line[i]).advance;
        if (i + 1 < line.size()) width += atlas.kerning(face, line[i], line[i + 1]);
    }
    return width * size;
}

namespace {

// Hands out the next line slot, cleared but with its room kept. Growing the list can move the
// strings, so the reference holds only until the next call.
std::u32string& nextLine(TextScratch& s) {
    if (s.lineCount == s.lines.size()) s.lines.emplace_back();
    std::u32string& line = s.lines[s.lineCount++];
    line.clear();
    return line;
}

void trimBack(std::u32string& text) {
    while (!text.empty() && isSpace(text.back())) text.pop_back();
}

/// Breaks `text` into s.lines[0, s.lineCount).
void breakLinesInto(const FontAtlas& atlas, std::u32string_view text, float size, FontFace face,
                    float wrapWidth, TextScratch& s) {
    s.lineCount = 0;
    size_t start = 0;
    // Runs at least once, so empty text gives one empty line, and "a\n" gives "a" and an empty
    // line.
    while (true) {
        const size_t end = text.find(U'\n', start);
        const std::u32string_view paragraph =
            text.substr(start, end == std::u32string::npos ? std::u32string::npos : end - start);
        // A paragraph that fits is copied whole, including its leading and trailing spaces.
        if (wrapWidth <= 0.f || lineWidth(atlas, paragraph, size, face) <= wrapWidth) {
            nextLine(s).assign(paragraph);
        } else {
            // Greedy: take words while they fit. A word wider than the rect keeps a line of its own and
            // overflows, as a number cut in two would misread.
            const size_t before = s.lineCount;
            s.current.clear();
            size_t i = 0;
            while (i < paragraph.size()) {
                // A chunk is a word plus the spaces after it. Spaces at the start of a paragraph
                // form a chunk of their own, so wordEnd always passes i.
                size_t wordEnd = i;
                while (wordEnd < paragraph.size() && !isSpace(paragraph[wordEnd])) ++wordEnd;
                while (wordEnd < paragraph.size() && isSpace(paragraph[wordEnd])) ++wordEnd;
                s.candidate.assign(s.current);
                s.candidate.append(paragraph.substr(i, wordEnd - i));
                // Measured without trailing spaces, so a space hanging over the edge does not push
                // its word to the next line.
                size_t trimmed = s.candidate.size();
                while (trimmed > 0 && isSpace(s.candidate[trimmed - 1])) --trimmed;
                // An empty line accepts a chunk of any width. This guarantees progress: a chunk
                // refused below leaves i where it is and is taken on the next pass.
                if (s.current.empty() || lineWidth(atlas, std::u32string_view(s.candidate).substr(0, trimmed),
                                                   size, face) <= wrapWidth) {
                    s.current.swap(s.candidate);
                    i = wordEnd;
                    continue;
                }
                trimBack(s.current);
                nextLine(s).assign(s.current);
                s.current.clear();
            }
            trimBack(s.current);
            // An overwide paragraph of nothing but spaces trims to nothing; it still gets an empty
            // line, so the lines after it keep their place.
            if (!s.current.empty() || s.lineCount == before) nextLine(s).assign(s.current);
        }
        if (end == std::u32string::npos) break;
        start = end + 1;
    }
}

}  // namespace

std::vector<std::u32string> breakLines(const FontAtlas& atlas, const std::u32string& text, float size,
                                       FontFace face, float wrapWidth) {
    TextScratch s;
    breakLinesInto(atlas, text, size, face, wrapWidth, s);
    s.lines.resize(s.lineCount);
    // The move is spelled out because returning a member of a local would otherwise copy it.
    return std::move(s.lines);
}

Vec2 measureText(const FontAtlas& atlas, std::string_view utf8, const TextParams& params, float wrapWidth) {
    const std::vector<std::u32string> lines =
        breakLines(atlas, decodeUtf8(utf8), params.size, params.face, params.wrap ? wrapWidth : 0.f);
    float width = 0.f;
    for (const auto& line : lines) width = std::max(width, lineWidth(atlas, line, params.size, params.face));
    const float lineHeight = atlas.metrics(params.face).lineHeight() * params.size * params.lineSpacing;
    return {width, lineHeight * float(lines.size())};
}

TextBlock layoutText(const FontAtlas& atlas, std::string_view utf8, const UiRect& rect,
                     const TextParams& params) {
    TextBlock block;
    TextScratch scratch;
    layoutText(atlas, utf8, rect, params, block, scratch);
    return block;
}

void layoutText(const FontAtlas& atlas, std::string_view utf8, const UiRect& rect, const TextParams& params,
                TextBlock& block, TextScratch& scratch) {
    block.glyphs.clear();
    block.lineWidths.clear();
    block.width = 0.f;
    const FaceMetrics& m = atlas.metrics(params.face);
    const float size = params.size;
    decodeUtf8(utf8, scratch.decoded);
    breakLinesInto(atlas, scratch.decoded, size, params.face, params.wrap ? rect.width : 0.f, scratch);
    const size_t lineCount = scratch.lineCount;
    const float lineHeight = m.lineHeight() * size * params.lineSpacing;
    block.height = lineHeight * float(lineCount);
    for (size_t l = 0; l < lineCount; ++l) {
        block.lineWidths.push_back(lineWidth(atlas, scratch.lines[l], size, params.face));
        block.width = std::max(block.width, block.lineWidths.back());
    }

    // y points up, so the block's top is the larger y. For Middle, a 40-pixel block in a rect 100
    // high at y 0 has its top at 70, leaving 30 on either side.
    float top = rect.y + rect.height;
    if (params.vAlign == VAlign::Middle) top = rect.y + (rect.height + block.height) * 0.5f;
    if (params.vAlign == VAlign::Bottom) top = rect.y + block.height;
    // The first baseline sits one ascent (plus half the extra spacing) below the block's top.
    float baseline = top - (m.ascent * size + (lineHeight - (m.ascent - m.descent) * size) * 0.5f);

    for (size_t l = 0; l < lineCount; ++l) {
        const std::u32string& line = scratch.lines[l];
        float pen = rect.x;
        if (params.hAlign == HAlign::Center) pen = rect.x + (rect.width - block.lineWidths[l]) * 0.5f;
        if (params.hAlign == HAlign::Right) pen = rect.x + rect.width - block.lineWidths[l];
        pen = std::round(pen);
        // Only the drawn position is rounded, while baseline keeps its fraction so errors do not
        // add up: from 100 with a line height of 28.4, lines land on 100, 72 and 43.
        const float y = std::round(baseline);
        for (size_t i = 0; i < line.size(); ++i) {
            const Glyph& g = atlas.glyph(params.face, line[i]);
            // An invisible glyph, such as a space may be, adds no quad but still advances the pen,
            // so quads need not match characters one to one.
            if (g.visible)
                block.glyphs.push_back({pen + g.x0 * size, y + g.y0 * size, pen + g.x1 * size,
                                        y + g.y1 * size, g.u0, g.v0, g.u1, g.v1});
            pen += g.advance * size;
            if (i + 1 < line.size()) pen += atlas.kerning(params.face, line[i], line[i + 1]) * size;
        }
        baseline -= lineHeight;
    }
}

}  // namespace engine::gl
