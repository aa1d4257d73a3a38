/*
 * Feeds lists of interface elements to the UI builder and checks the batches, quads and vertices
 * that come out. Elements may be regrouped to save batches only where this cannot change what
 * covers what, and several tests pin down both sides of that rule. The others cover the choice of
 * pipeline, text quads, skipped elements and rotation. Each build replaces the previous result, so
 * batches and counts must be read before the next one.
 */
#include "engine/backends/gl/ui_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine::gl {
namespace {

class UiGeometryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Tests that need glyphs skip themselves if this fails. The shape tests run either way,
        // which is why the fixture does not skip them all.
        if (!atlas_.loaded()) atlas_.load();
    }
    // Returns the pipelines in drawing order and leaves the result in the builder, so callers can
    // go on to inspect its batches.
    std::vector<UiPipeline> pipelines(const std::vector<UiElement>& elements) {
        builder.build(elements, &atlas_);
        std::vector<UiPipeline> out;
        for (const UiBatch& b : builder.batches()) out.push_back(b.pipeline);
        return out;
    }
    static UiElement panel(float x, float y) { return UiElement::makeShape({x, y, 50, 20}, {0, 0, 0, 0.5f}); }
    static UiElement label(float x, float y) {
        return UiElement::makeText({x, y, 50, 20}, "42", TextStyle{});
    }

    UiBuilder builder;
    static FontAtlas atlas_;
};

FontAtlas UiGeometryTest::atlas_;

TEST_F(UiGeometryTest, ElementsThatDoNotOverlapShareBatchesWhateverTheirOrder) {
    if (!atlas_.loaded()) GTEST_SKIP() << "no font";
    std::vector<UiElement> hud;
    for (int i = 0; i < 10; ++i) {
        // Panels are 50 wide and 60 apart, so neighbours never touch. Each label covers only its
        // own panel.
        hud.push_back(panel(float(i) * 60, 0));
        hud.push_back(label(float(i) * 60, 0));
    }
    // Twenty alternating elements shrink to two batches, with the text second because each label
    // must stay above its panel.
    EXPECT_EQ(pipelines(hud), (std::vector<UiPipeline>{UiPipeline::PlainShape, UiPipeline::Text}));
    EXPECT_EQ(builder.batches()[0].quadCount, 10u);
}

TEST_F(UiGeometryTest, OverlappingElementsKeepTheirOrder) {
    if (!atlas_.loaded()) GTEST_SKIP() << "no font";
    // A label, then a panel over it, then an unrelated panel elsewhere.
    const auto order = pipelines({label(0, 0), panel(10, 5), panel(300, 0)});
    // The panel at (10, 5) overlaps the label and has to come after it, so the text cannot move
    // behind the shapes.
    EXPECT_EQ(order, (std::vector<UiPipeline>{UiPipeline::Text, UiPipeline::PlainShape}));
    ASSERT_EQ(builder.batches().size(), 2u);
    EXPECT_EQ(builder.batches()[1].quadCount, 2u) << "the far panel joins the covering one";

    UiElement image = panel(0, 0);
    // A texture moves the shape to the image pipeline. Since it lies between two panels in the
    // same place, those cannot merge across it.
    image.texture = 7;
    EXPECT_EQ(pipelines({panel(0, 0), image, panel(0, 0)}),
              (std::vector<UiPipeline>{UiPipeline::PlainShape, UiPipeline::Image, UiPipeline::PlainShape}));
    EXPECT_EQ(builder.batches()[1].texture, 7u);
}

TEST_F(UiGeometryTest, EachFrameIsBatchedAfreshWhateverTheFrameBeforeHeld) {
    if (!atlas_.loaded()) GTEST_SKIP() << "no font";
    // a frame of overlapping layers, then one of side-by-side elements and a changed text: what the
    // builder keeps from frame to frame for its room must not shape the next frame
    const std::vector<UiElement> layered = {panel(0, 0), label(0, 0),
                                            UiElement::makeShape({0, 0, 1000, 100}, {0, 0, 0, 1})};
    std::vector<UiElement> hud;
    for (int i = 0; i < 4; ++i) hud.push_back(i % 2 ? label(float(i) * 60, 0) : panel(float(i) * 60, 0));
    // This builder never sees the layered frame, so its counts show what the elements give without
    // any earlier frame.
    UiBuilder fresh;
    fresh.build(hud, &atlas_);
    ASSERT_EQ(pipelines(layered).size(), 3u);
    EXPECT_EQ(pipelines(hud), (std::vector<UiPipeline>{UiPipeline::PlainShape, UiPipeline::Text}));
    EXPECT_EQ(builder.quadCount(), fresh.quadCount());

    // The same element now has four glyphs where it had two, so a layout kept from the old text
    // would give too few quads.
    hud[1].text = "1234";
    fresh.build(hud, &atlas_);
    builder.build(hud, &atlas_);
    EXPECT_EQ(builder.quadCount(), fresh.quadCount()) << "a changed text is laid out again";
    EXPECT_EQ(builder.vertices().size(), fresh.vertices().size());
}

TEST_F(UiGeometryTest, OnlyRingsGlowsAndPartFilledShapesTakeTheGeneralProgram) {
    struct Case {
        UiShape shape;
        FillMethod fill;
        float amount;
        UiPipeline expected;
    };
    // A fill method alone does not force the general program: a radial fill at 1.0 stays plain,
    // while 0.99 is already partial.
    const Case cases[] = {
        {UiShape::Rect, FillMethod::None, 1.0f, UiPipeline::PlainShape},
        {UiShape::RoundedRect, FillMethod::None, 1.0f, UiPipeline::PlainShape},
        {UiShape::Ellipse, FillMethod::Radial, 1.0f, UiPipeline::PlainShape},
        {UiShape::Ellipse, FillMethod::Radial, 0.5f, UiPipeline::Shape},
        {UiShape::Rect, FillMethod::Vertical, 0.99f, UiPipeline::Shape},
        {UiShape::Ring, FillMethod::None, 1.0f, UiPipeline::Shape},
        {UiShape::Glow, FillMethod::None, 1.0f, UiPipeline::Shape},
    };
    for (const Case& c : cases) {
        UiElement e = panel(0, 0);
        e.shape = c.shape;
        e.fill = c.fill;
        e.fillAmount = c.amount;
        EXPECT_EQ(pipelines({e}), std::vector<UiPipeline>{c.expected}) << int(c.shape) << " " << c.amount;
    }
}

TEST_F(UiGeometryTest, TextBecomesOneQuadAGlyphPlusItsShadow) {
    if (!atlas_.loaded()) GTEST_SKIP() << "no font";
    UiElement e = label(0, 0);
    e.text = "A B";
    builder.build({e}, &atlas_);
    EXPECT_EQ(builder.quadCount(), 2u) << "spaces draw nothing";
    // Any visible shadow doubles the glyph quads: A and B twice makes 4.
    e.style.shadowColor.a = 0.5f;
    builder.build({e}, &atlas_);
    EXPECT_EQ(builder.quadCount(), 4u);
    builder.build({e}, nullptr);
    EXPECT_EQ(builder.quadCount(), 0u) << "no font, no text, no crash";
}

// Each element is an otherwise valid panel with a single defect, so every reason for skipping is
// tested by itself. A NaN position must be caught explicitly, as comparisons with NaN are false.
TEST_F(UiGeometryTest, UnusableElementsAreSkipped) {
    UiElement empty = panel(0, 0);
    empty.rect.width = 0;
    UiElement nan = panel(0, 0);
    nan.rect.x = NAN;
    UiElement clear = panel(0, 0);
    clear.color.a = 0;
    UiElement unfilled = panel(0, 0);
    unfilled.fill = FillMethod::Radial;
    unfilled.fillAmount = 0;
    // Shapes need no glyphs, so a null atlas is a valid argument here.
    builder.build({empty, nan, clear, unfilled}, nullptr);
    EXPECT_EQ(builder.quadCount(), 0u);
    EXPECT_TRUE(builder.batches().empty());
}

TEST_F(UiGeometryTest, RotationTurnsTheQuadAboutItsCentre) {
    // The centre is (100 + 40 / 2, 100 + 10 / 2) = (120, 105). A quarter turn about it swaps the
    // extents to 10 wide and 40 high and leaves the centre in place.
    UiElement bar = UiElement::makeShape({100, 100, 40, 10}, glm::vec4(1));
    bar.rotation = 90;
    builder.build({bar}, nullptr);
    const auto& v = builder.vertices();
    // A quad has four vertices, not the six of two separate triangles.
    ASSERT_EQ(v.size(), 4u);
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (const UiVertex& x : v)
        x0 = std::min(x0, x.position.x), x1 = std::max(x1, x.position.x), y0 = std::min(y0, x.position.y),
        y1 = std::max(y1, x.position.y);
    EXPECT_NEAR(x1 - x0, 10.0f, 1e-3f);
    EXPECT_NEAR(y1 - y0, 40.0f, 1e-3f);
    EXPECT_NEAR((x0 + x1) * 0.5f, 120.0f, 1e-3f);
    EXPECT_NEAR((y0 + y1) * 0.5f, 105.0f, 1e-3f);
}

}  // namespace
}  // namespace engine::gl
