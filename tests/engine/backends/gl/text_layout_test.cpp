/*
 * Checks the path from UTF-8 bytes to placed glyphs: decoding, measuring, breaking into lines and
 * aligning a block inside a rect. The layout tests share one font atlas, loaded once for the
 * suite, and are skipped when the font cannot be loaded. Decoding and the failed load use plain
 * tests outside the fixture, so they run without a font. Expected sizes are mostly derived from
 * other measurements, not written as fixed pixel values, because they depend on the font.
 */
#include "engine/backends/gl/text_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace engine::gl {
namespace {

class TextLayoutTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        atlas_ = std::make_unique<FontAtlas>();
        // A failed load leaves the pointer null, and SetUp takes that null as the sign to skip.
        if (!atlas_->load()) atlas_.reset();
    }
    static void TearDownTestSuite() { atlas_.reset(); }
    // A skip here keeps the test body from running, which is what lets atlas() dereference the
    // pointer unchecked.
    void SetUp() override {
        if (!atlas_) GTEST_SKIP() << "DejaVu Sans is not installed";
    }
    const FontAtlas& atlas() const { return *atlas_; }

    float width(std::string_view text, float size = 20.0f, FontFace face = FontFace::Regular) const {
        TextParams p;
        p.size = size;
        p.face = face;
        return measureText(atlas(), text, p).x;
    }
    // Encodes up to three bytes a character, enough for code points to U+FFFF; larger ones would
    // need a fourth byte.
    static std::string utf8(const std::u32string& s) {
        std::string out;
        for (char32_t c : s) {
            if (c < 0x80) {
                out += char(c);
            } else if (c < 0x800) {
                // For U+00E9 the top bits give 0xC0 | 3 = C3 and the low six give 0x80 | 0x29 =
                // A9.
                out += char(0xC0 | (c >> 6)), out += char(0x80 | (c & 0x3F));
            } else {
                // For U+20AC the three parts are 2, 2 and 0x2C, which gives E2 82 AC.
                out += char(0xE0 | (c >> 12)), out += char(0x80 | ((c >> 6) & 0x3F)),
                    out += char(0x80 | (c & 0x3F));
            }
        }
        return out;
    }

    static std::unique_ptr<FontAtlas> atlas_;
};

std::unique_ptr<FontAtlas> TextLayoutTest::atlas_;

TEST(Utf8Test, DecodesValidTextAndReplacesWhatIsBroken) {
    struct Case {
        const char* what;
        std::string bytes;
        std::u32string expected;
    };
    // A broken sequence becomes one replacement mark however many bytes it has: the three bytes of
    // the surrogate half give one. A letter after a broken sequence survives. Some literals are
    // split after a hex escape because a following a or b would be read as another hex digit.
    const Case cases[] = {
        {"ascii", "Go!", U"Go!"},
        {"two bytes", "caf\xC3\xA9", U"caf\u00E9"},
        {"three bytes", "5 \xE2\x82\xAC", U"5 \u20AC"},
        {"four bytes", "\xF0\x9F\x98\x80", U"\U0001F600"},
        {"truncated, then a letter",
         "\xE2\x82"
         "a",
         U"\uFFFD"
         "a"},
        {"lone continuation",
         "a\x80"
         "b",
         U"a\uFFFDb"},
        {"overlong slash", "\xC0\xAF", U"\uFFFD"},
        {"surrogate half", "\xED\xA0\x80", U"\uFFFD"},
        {"invalid lead byte",
         "\xFF"
         "x",
         U"\uFFFDx"},
        {"CR dropped, tab as space", "a\r\nb\tc", U"a\nb c"},
    };
    for (const Case& c : cases) EXPECT_EQ(decodeUtf8(c.bytes), c.expected) << c.what;
}

TEST_F(TextLayoutTest, WidthScalesWithSizeKernsAndThickensInBold) {
    EXPECT_EQ(width(""), 0.0f);
    // Widths are linear in size, with no rounding to whole pixels, so a label scaled with the
    // screen keeps its proportions.
    EXPECT_NEAR(width("Deadlane", 40), 2.0f * width("Deadlane", 20), 0.01f);
    EXPECT_GT(width("WWW"), width("iii"));
    EXPECT_GT(width("Deadlane", 20, FontFace::Bold), width("Deadlane", 20));
    // DejaVu pulls A and V together.
    EXPECT_LT(width("AV"), width("A") + width("V") - 0.5f);
}

TEST_F(TextLayoutTest, NewlinesStartLinesAndEachLineHasTheFaceHeight) {
    TextParams p;
    p.size = 30;
    const float lineHeight = atlas().metrics(FontFace::Regular).lineHeight() * p.size;
    EXPECT_NEAR(measureText(atlas(), "one", p).y, lineHeight, 1e-3f);
    // The empty line between the two newlines counts: a, bb, nothing, ccc.
    EXPECT_NEAR(measureText(atlas(), "a\nbb\n\nccc", p).y, 4 * lineHeight, 1e-3f);
    // A newline at the end opens another line, although it holds no text.
    EXPECT_NEAR(measureText(atlas(), "trailing\n", p).y, 2 * lineHeight, 1e-3f);
    EXPECT_NEAR(measureText(atlas(), "wide line\nx", p).x, width("wide line", 30), 1e-3f);
    p.lineSpacing = 1.5f;
    // The spacing applies to both lines, 2 * 1.5 = 3. Applied only to the gap between them it
    // would give 2.5.
    EXPECT_NEAR(measureText(atlas(), "a\nb", p).y, 3 * lineHeight, 1e-3f);
}

TEST_F(TextLayoutTest, WrappingBreaksBetweenWordsOnly) {
    const float size = 20;
    // Wide enough for either pair of words with a pixel to spare. The assertion after it makes
    // sure that three words do not fit, so exactly one break is due.
    const float limit = std::max(width("the quick", size), width("brown fox", size)) + 1.0f;
    ASSERT_GT(width("the quick brown", size), limit);
    const auto lines = breakLines(atlas(), U"the quick brown fox", size, FontFace::Regular, limit);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], U"the quick");
    EXPECT_EQ(lines[1], U"brown fox");

    // The seven digits are wider than this limit and contain no space, so they get a line to
    // themselves and overflow it.
    const float narrow = width("aaa", size) + 0.5f;
    const auto pieces = breakLines(atlas(), U"ab 1234567 cd", size, FontFace::Regular, narrow);
    EXPECT_EQ(pieces, (std::vector<std::u32string>{U"ab", U"1234567", U"cd"})) << "a long word is never cut";

    // A limit of 0 turns wrapping off, and only the newline splits the text.
    EXPECT_EQ(breakLines(atlas(), U"no wrap\nhere", size, FontFace::Regular, 0).size(), 2u);
    EXPECT_EQ(breakLines(atlas(), U"", size, FontFace::Regular, 50).size(), 1u);
}

TEST_F(TextLayoutTest, AlignmentPlacesTheBlockInsideTheRect) {
    // Spans x from 100 to 400 and y from 50 to 170. Y grows upwards, so the top is rect.y +
    // rect.height.
    const UiRect rect{100, 50, 300, 120};
    for (HAlign h : {HAlign::Left, HAlign::Center, HAlign::Right}) {
        for (VAlign v : {VAlign::Top, VAlign::Middle, VAlign::Bottom}) {
            TextParams p;
            p.size = 24;
            p.hAlign = h;
            p.vAlign = v;
            const TextBlock block = layoutText(atlas(), "Hi there\nxy", rect, p);
            ASSERT_EQ(block.lineWidths.size(), 2u);
            float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
            for (const auto& g : block.glyphs) {
                x0 = std::min(x0, g.x0), x1 = std::max(x1, g.x1);
                y0 = std::min(y0, g.y0), y1 = std::max(y1, g.y1);
            }
            // Glyph quads carry the distance-field margin: allow it at the edges.
            const float pad = float(FontAtlas::kPadding) / FontAtlas::kBakeSize * p.size + 1.0f;
            // With a block 60 wide, the left edge would be 100, 340 or 220 for left, right and
            // centre.
            const float left = h == HAlign::Left    ? rect.x
                               : h == HAlign::Right ? rect.x + rect.width - block.width
                                                    : rect.x + (rect.width - block.width) * 0.5f;
            EXPECT_NEAR(x0, left, pad + 2.0f) << int(h) << int(v);
            EXPECT_NEAR(x1, left + block.width, pad + 2.0f) << int(h) << int(v);
            const float top = v == VAlign::Top      ? rect.y + rect.height
                              : v == VAlign::Bottom ? rect.y + block.height
                                                    : rect.y + (rect.height + block.height) * 0.5f;
            // Vertically only the bounds are checked, since glyphs need not fill the full height
            // of their line.
            EXPECT_LE(y1, top + pad) << int(h) << int(v);
            EXPECT_GE(y0, top - block.height - pad) << int(h) << int(v);
        }
    }
}

TEST_F(TextLayoutTest, CharactersOutsideTheAtlasShowAsAQuestionMark) {
    TextParams p;
    const TextBlock unknown = layoutText(atlas(), utf8(U"\u4E2D"), {0, 0, 100, 40}, p);
    const TextBlock question = layoutText(atlas(), "?", {0, 0, 100, 40}, p);
    // The character takes three bytes in UTF-8 but must give one glyph, not one for each byte.
    ASSERT_EQ(unknown.glyphs.size(), 1u);
    EXPECT_FLOAT_EQ(unknown.width, question.width);
    // The same texture coordinate means the same baked glyph, not merely one of equal width.
    EXPECT_FLOAT_EQ(unknown.glyphs[0].u0, question.glyphs[0].u0);
    // Latin-1 and the euro sign are baked for real.
    const TextBlock euro = layoutText(atlas(), utf8(U"\u20AC\u00E9"), {0, 0, 100, 40}, p);
    EXPECT_EQ(euro.glyphs.size(), 2u);
    EXPECT_NE(euro.glyphs[0].u0, question.glyphs[0].u0);
}

TEST(FontAtlasTest, AMissingFontIsReportedNotFatal) {
    FontAtlas atlas;
    EXPECT_FALSE(atlas.load("/nonexistent/font.ttf", "/nonexistent/bold.ttf"));
    EXPECT_FALSE(atlas.loaded());
    // Lookups still work after a failed load and return zero, so measuring does not need a loaded
    // font.
    EXPECT_EQ(atlas.glyph(FontFace::Regular, 'A').advance, 0.0f);
    EXPECT_EQ(atlas.kerning(FontFace::Regular, 'A', 'V'), 0.0f);
}

}  // namespace
}  // namespace engine::gl
