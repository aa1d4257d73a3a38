#pragma once
// Text layout in screen pixels (origin bottom-left, y up): UTF-8 decoding, line breaks, alignment in a rect.
// Pure arithmetic over the atlas metrics, so it is measured and tested without a GL context.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

#include "engine/backends/gl/font_atlas.h"

namespace engine::gl {

struct UiRect {
    float x = 0.f;  /// pixels, left edge
    float y = 0.f;  /// pixels, bottom edge
    float width = 0.f;
    float height = 0.f;
};

enum class HAlign : uint8_t { Left, Center, Right };
enum class VAlign : uint8_t { Top, Middle, Bottom };

struct TextParams {
    float size = 24.f;  /// pixels per em
    FontFace face = FontFace::Regular;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wrap = false;        // also break at the rect's width, between words where possible
    float lineSpacing = 1.f;  // multiplies the face's line height
};

struct PlacedGlyph {
    float x0, y0, x1, y1;  // pixels
    float u0, v0, u1, v1;
};

struct TextBlock {
    std::vector<PlacedGlyph> glyphs;
    std::vector<float> lineWidths;  // pixels, one a line
    float width = 0.f;              // pixels, the widest line
    float height = 0.f;             // pixels, every line's height
};

/// Room a layout works in, kept between layouts so that laying out text again allocates nothing.
struct TextScratch {
    std::u32string decoded;
    std::vector<std::u32string> lines;  // the first lineCount are the text's lines
    size_t lineCount = 0;
    std::u32string current, candidate;
};

/// Invalid or truncated sequences decode as U+FFFD; "\r" is dropped and a tab reads as a space.
std::u32string decodeUtf8(std::string_view text);
void decodeUtf8(std::string_view text, std::u32string& out);

/// Width in pixels of one line (no breaks inside), with kerning.
float lineWidth(const FontAtlas& atlas, std::u32string_view line, float size, FontFace face);

/// Splits at "\n", and when wrapWidth > 0 also between words where a line would overflow it (a single word
/// wider than that overflows on its own line). Spaces at a wrap are dropped.
std::vector<std::u32string> breakLines(const FontAtlas& atlas, const std::u32string& text, float size,
                                       FontFace face, float wrapWidth);

/// Size in pixels of the laid-out text (width of the widest line, height of all lines).
Vec2 measureText(const FontAtlas& atlas, std::string_view utf8, const TextParams& params,
                 float wrapWidth = 0.f);

/// Glyph quads placed and aligned inside `rect`; text may overflow the rect, it is never clipped here.
TextBlock layoutText(const FontAtlas& atlas, std::string_view utf8, const UiRect& rect,
                     const TextParams& params);
/// The same into `block`, reusing its room and the scratch's.
void layoutText(const FontAtlas& atlas, std::string_view utf8, const UiRect& rect, const TextParams& params,
                TextBlock& block, TextScratch& scratch);

}  // namespace engine::gl
