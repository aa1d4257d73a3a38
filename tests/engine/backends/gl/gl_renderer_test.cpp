/*
 * Draws small frames into an offscreen target and judges the renderer by the pixels read back and
 * by its frame statistics. A test builds a FrameDesc, usually from plainFrame(), passes it to
 * gl.draw() and samples the returned Pixels, whose row 0 is the bottom of the picture. Strong red
 * marks the objects to look for: reddish() picks their pixels, centroid() locates them, and
 * test::project() tells where a world point should land. The renderer keeps state between frames,
 * such as render scale, pass timing and flare visibility, so the order of draws within a test
 * matters.
 */
#include "engine/backends/gl/gl_renderer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "engine/backends/gl/png_writer.h"
#include "engine/core/math.h"
#include "tests/engine/backends/offscreen_support.h"
#include "tests/engine/core/log_capture.h"

namespace engine {
namespace {

using gl::BlendMode;
using gl::FrameDesc;
using gl::MeshKind;
using test::mesh;
using test::Pixels;

constexpr int kW = 160;
constexpr int kH = 90;
// Green and blue are an eighteenth of red, well below the quarter that reddish() allows, which
// leaves room for shading to shift the colour.
const glm::vec4 kRed{0.9f, 0.05f, 0.05f, 1.0f};

// Strong red only: no blend of the dusk sky's orange and violet gets there.
bool reddish(glm::ivec3 c) {
    // Multiplying instead of dividing keeps the test in whole numbers. With r = 200, a green of 49
    // passes (196 < 200) and a green of 50 does not.
    return c.r > 120 && c.g * 4 < c.r && c.b * 4 < c.r;
}

// A frame lit from the camera with the fog pushed far away, so colours read plainly.
FrameDesc plainFrame() {
    FrameDesc f;
    // This is the viewing direction of a camera that has not been turned. A test that turns the
    // camera and needs its object lit has to set the light again.
    f.environment.lightDirection = {0, 0, 1};
    f.environment.fogStart = 900;
    f.environment.fogEnd = 1000;
    return f;
}

/// Centre of the pixels that pass `pick`, or (-1, -1) when none do.
template <class Pick>
glm::vec2 centroid(const Pixels& p, Pick pick) {
    glm::vec2 sum(0.0f);
    int n = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (pick(p.at(x, y))) sum += glm::vec2(x, y), ++n;
    // Pixel indices are never negative, so callers can take a negative x as "no pixel matched".
    // The guard also avoids dividing by zero.
    return n ? sum / float(n) : glm::vec2(-1.0f);
}

class GlRendererTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so each one gets its own Offscreen. The
    // member shares its name with the namespace gl, yet gl::Name still works in the tests, because
    // the lookup of a name before :: ignores variables.
    test::Offscreen gl{kW, kH};
};

TEST_F(GlRendererTest, SkyRunsFromOrangeAtTheHorizonToVioletOverhead) {
    DEADLANE_REQUIRE_GL(gl);
    FrameDesc f = plainFrame();
    f.camera.rotation = quatFromEuler({-30, 0, 0});  // looking up a little: horizon low in the frame
    const Pixels p = gl.draw(f);
    ASSERT_EQ(p.width, kW);
    ASSERT_EQ(p.height, kH);
    EXPECT_FALSE(p.allSame());
    // The bottom row is 0, so kH - 1 is the highest row, and row 1 lies just above the lower edge.
    const glm::ivec3 top = p.at(kW / 2, kH - 1), low = p.at(kW / 2, 1);
    EXPECT_GT(low.r, top.r + 60) << "the horizon is brighter orange";
    EXPECT_GT(top.b, top.g) << "overhead leans violet";
    EXPECT_GT(low.r, low.b * 2);
}

TEST_F(GlRendererTest, ObjectsAppearWhereALeftHandedCameraSeesThem) {
    DEADLANE_REQUIRE_GL(gl);
    struct Case {
        const char* what;
        glm::vec3 cameraEuler;
        glm::vec3 box;
        glm::ivec2 side;  // which side of the frame's centre the box must land on (0: on the centre)
    };
    const Case cases[] = {
        {"+x is right", {0, 0, 0}, {2, 0, 8}, {1, 0}},
        {"+y is up", {0, 0, 0}, {0, 1.5f, 8}, {0, 1}},
        {"turning right faces +x", {0, 90, 0}, {8, 0, 0}, {0, 0}},
        {"tilting down faces the ground", {90, 0, 0}, {0, -8, 0}, {0, 0}},
        {"turned right, +z is on the left", {0, 90, 0}, {8, 0, 2}, {-1, 0}},
    };
    for (const Case& c : cases) {
        FrameDesc f = plainFrame();
        f.drawSky = false;
        f.camera.rotation = quatFromEuler(c.cameraEuler);
        // Turns the light with the camera, so that the face it looks at is lit in every case and
        // comes out red enough for reddish().
        f.environment.lightDirection = f.camera.rotation * glm::vec3(0, 0, 1);
        f.meshes.push_back(mesh(MeshKind::Box, c.box, glm::vec3(1.0f), kRed));
        const glm::vec2 at = centroid(gl.draw(f), reddish);
        for (int axis = 0; axis < 2; ++axis) {
            // The centre is (80, 45). If no red was drawn, centroid() gives (-1, -1) and the
            // offsets are -81 and -46. The x check of the case expecting the left side would
            // accept that, but its y check, which wants 0, fails.
            const float offset = at[axis] - float(axis ? kH : kW) * 0.5f;
            if (c.side[axis] == 0) {
                EXPECT_NEAR(offset, 0.0f, 2.0f) << c.what;
            } else {
                // Multiplying by the expected side turns both directions into one check: an offset
                // of -14 with side -1 gives 14, which is more than 10.
                EXPECT_GT(offset * float(c.side[axis]), 10.0f) << c.what;
            }
        }
        // Where the camera's own projection puts the box, worked out independently of the drawing.
        const glm::vec2 expected = test::project(f.camera, c.box, kW, kH);
        EXPECT_NEAR(at.x, expected.x, 3.0f) << c.what;  // a side face seen in perspective shifts it
        EXPECT_NEAR(at.y, expected.y, 3.0f) << c.what;
    }
}

TEST_F(GlRendererTest, ClosedShapesShowTheirOutsideOnly) {
    DEADLANE_REQUIRE_GL(gl);
    for (MeshKind kind :
         {MeshKind::Box, MeshKind::Sphere, MeshKind::Capsule, MeshKind::Cylinder, MeshKind::Cone}) {
        FrameDesc outside = plainFrame();
        outside.meshes.push_back(mesh(kind, {0, 0, 5}, glm::vec3(1.5f), kRed));
        EXPECT_TRUE(reddish(gl.draw(outside).at(kW / 2, kH / 2))) << "kind " << int(kind);

        FrameDesc inside = plainFrame();  // back faces all round: nothing drawn
        // The shape is scaled up around the camera at the origin, so only its inner faces could be
        // seen. The sky is still drawn, which is why the check looks for red and not for an empty
        // picture.
        inside.meshes.push_back(mesh(kind, {0, 0, 0}, glm::vec3(8.0f), kRed));
        const Pixels p = gl.draw(inside);
        EXPECT_LT(centroid(p, reddish).x, 0.0f) << "kind " << int(kind);
    }
}

TEST_F(GlRendererTest, FogTurnsFarObjectsIntoTheHorizon) {
    DEADLANE_REQUIRE_GL(gl);
    FrameDesc f;
    f.drawSky = false;
    f.environment.fogStart = 20;
    f.environment.fogEnd = 60;
    f.meshes.push_back(mesh(MeshKind::Box, {0, 0, 100}, glm::vec3(30.0f), kRed));
    // At distance 100 the box lies far beyond the fog's end at 60, so nothing of its red may be
    // left. The tolerance of 2 covers rounding to whole colour steps.
    const glm::ivec3 far = gl.draw(f).at(kW / 2, kH / 2);
    const glm::vec3 horizon = f.environment.skyHorizon * 255.0f;
    EXPECT_NEAR(far.r, horizon.r, 2);
    EXPECT_NEAR(far.g, horizon.g, 2);
    EXPECT_NEAR(far.b, horizon.b, 2);

    // Distance 10 is nearer than the fog's start at 20, so the same fog must leave this box red.
    f.meshes[0] = mesh(MeshKind::Box, {0, 0, 10}, glm::vec3(2.0f), kRed);
    EXPECT_TRUE(reddish(gl.draw(f).at(kW / 2, kH / 2)));
}

TEST_F(GlRendererTest, BlendedMeshesSpritesAndGlowsMixWithWhatIsBehind) {
    DEADLANE_REQUIRE_GL(gl);
    FrameDesc f = plainFrame();
    f.drawSky = false;  // black behind
    gl::MeshInstance glass = mesh(MeshKind::Quad, {-1.5f, 0, 5}, glm::vec3(2.0f), {1, 1, 1, 0.5f});
    // The expected value below is white times alpha with no shading in it, 0.5 * 255 = 127.5, so
    // the quad is made to give its own colour whatever the light does.
    glass.emissive = 1;
    f.meshes.push_back(glass);
    gl::SpriteDesc sprite;
    sprite.position = {1.5f, 0, 5};
    sprite.size = {2, 2};
    sprite.color = {1, 1, 1, 0.5f};
    f.sprites.push_back(sprite);
    gl::FlareDesc flare;
    flare.position = {0, 1.2f, 5};
    flare.size = 1;
    f.flares.push_back(flare);
    const Pixels p = gl.draw(f);

    const auto at = [&](glm::vec3 world) {
        // project() gives a position in pixels, which is cut down to whole indices. The points
        // asked for have to lie inside the frame.
        const glm::vec2 q = test::project(f.camera, world, kW, kH);
        return p.at(int(q.x), int(q.y));
    };
    EXPECT_NEAR(at({-1.5f, 0, 5}).r, 128, 3) << "half of the white glass over black";
    EXPECT_NEAR(at({1.5f, 0, 5}).g, 128, 3) << "half of the white sprite over black";
    // Only one frame has been drawn here, so a flare with its key left at the default must shine
    // at once.
    EXPECT_GT(at(flare.position).r, 150) << "the glow adds light";
    EXPECT_EQ(p.at(kW / 2, 2), glm::ivec3(0)) << "nothing where nothing is";
}

TEST_F(GlRendererTest, AFlareBehindAWallFadesOutAndFadesBackInOnceTheWallGoes) {
    DEADLANE_REQUIRE_GL(gl);
    FrameDesc f = plainFrame();
    f.drawSky = false;
    f.deltaSeconds = 0.02f;  // a sixth of the fade a frame
    // Seen from the origin, the left flare at x = -1.5, z = 8 crosses the wall's depth at -1.5 * 5
    // / 8 = -0.94, inside the wall's span of -2.75 to -0.25. The right one crosses at +0.94 and
    // stays in view.
    f.meshes.push_back(mesh(MeshKind::Box, {-1.5f, 0, 5}, {2.5f, 3, 0.2f}, kRed));  // hides the left one
    for (float x : {-1.5f, 1.5f}) {
        gl::FlareDesc flare;
        // The flares get distinct keys that stay the same from frame to frame, so that a late
        // answer can be matched to the flare it was asked for.
        flare.key = x < 0 ? 1 : 2;
        flare.position = {x, 0, 8};
        flare.size = 2;
        f.flares.push_back(flare);
    }
    // The glow adds green; the red wall has next to none.
    const auto green = [&](const Pixels& p, int flare) {
        const glm::vec2 q = test::project(f.camera, f.flares[size_t(flare)].position, kW, kH);
        return p.at(int(q.x), int(q.y)).g;
    };
    gl.draw(f);  // the tests go out; their answers come with the next frame
    // Two frames cover only a third of the fade, yet the left flare must already be dark. So the
    // first answer for a flare has to count at once, not be faded towards.
    Pixels p = gl.draw(f);
    EXPECT_LT(green(p, 0), 40) << "hidden behind the wall";
    EXPECT_GT(green(p, 1), 150) << "in full view";
    EXPECT_EQ(gl.renderer().statsLastFrame().flareTests, 2);

    f.meshes.clear();
    std::vector<int> shown;
    // One frame still uses the old answer and the fade takes about six more, so ten frames reach
    // the end with some to spare.
    for (int frame = 0; frame < 10; ++frame) shown.push_back(green(gl.draw(f), 0));
    // is_sorted accepts equal neighbours, so the wait at the start and the steady end pass. Only a
    // step back to darker fails.
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << ::testing::PrintToString(shown);
    EXPECT_LT(shown.front(), 40) << "the answer of the frame with the wall comes first";
    EXPECT_GT(shown.back(), 150);
    // At least one frame must show a value strictly between hidden and full. A flare switched on
    // in one go would pass the checks above but not this one.
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](int g) { return g > 40 && g < 200; }))
        << "it fades in, it does not blink: " << ::testing::PrintToString(shown);
}

TEST_F(GlRendererTest, AFlareIsNotHiddenByWhatStandsWithinItsClearance) {
    DEADLANE_REQUIRE_GL(gl);
    FrameDesc f = plainFrame();
    f.drawSky = false;
    // one wall 3 units in front of both flares, as a car's body stands in front of its head lights
    f.meshes.push_back(mesh(MeshKind::Box, {0, 0, 5}, {6, 3, 0.2f}, kRed));
    for (float x : {-1.5f, 1.5f}) {
        gl::FlareDesc flare;
        flare.key = x < 0 ? 1 : 2;
        flare.position = {x, 0, 8};
        flare.size = 2;
        // The wall is 8 - 5 = 3 units in front of the flares. A clearance of 2 falls short of it,
        // so the wall hides that flare, while 4 reaches past it and the wall is disregarded.
        flare.clearance = x < 0 ? 2.f : 4.f;
        f.flares.push_back(flare);
    }
    const auto green = [&](const Pixels& p, int flare) {
        const glm::vec2 q = test::project(f.camera, f.flares[size_t(flare)].position, kW, kH);
        return p.at(int(q.x), int(q.y)).g;
    };
    // Gives the visibility answers time to arrive and any fade time to finish before the frame
    // that is judged.
    for (int frame = 0; frame < 12; ++frame) gl.draw(f);
    const Pixels p = gl.draw(f);
    EXPECT_LT(green(p, 0), 40) << "the wall stands beyond its clearance";
    EXPECT_GT(green(p, 1), 150) << "the wall stands within its clearance";
}

TEST_F(GlRendererTest, OverlayFillsClipShapesAlongTheirFillMethod) {
    DEADLANE_REQUIRE_GL(gl);
    using gl::FillMethod;
    struct Case {
        FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        // Fractions count from the lower left corner. With clockwise radial fills, origin 0 starts
        // at the top and a quarter lights the upper right. Origin 2 starts at the bottom and
        // lights the lower left. A negative lit point means that nothing is lit, as with an amount
        // of 0.
        glm::vec2 lit, dark;  // sample points as fractions of the 80x80 rect
    };
    const Case cases[] = {
        {FillMethod::Horizontal, 0, true, 0.5f, {0.25f, 0.5f}, {0.75f, 0.5f}},
        {FillMethod::Horizontal, 1, true, 0.5f, {0.75f, 0.5f}, {0.25f, 0.5f}},
        {FillMethod::Vertical, 0, true, 0.3f, {0.5f, 0.15f}, {0.5f, 0.6f}},
        {FillMethod::Vertical, 1, true, 0.3f, {0.5f, 0.85f}, {0.5f, 0.4f}},
        {FillMethod::Radial, 0, true, 0.25f, {0.75f, 0.75f}, {0.25f, 0.75f}},
        {FillMethod::Radial, 0, false, 0.25f, {0.25f, 0.75f}, {0.75f, 0.75f}},
        {FillMethod::Radial, 2, true, 0.25f, {0.25f, 0.25f}, {0.75f, 0.25f}},
        {FillMethod::Radial, 0, true, 0.0f, {-1, -1}, {0.75f, 0.75f}},
    };
    for (const Case& c : cases) {
        FrameDesc f;
        f.drawSky = false;
        gl::UiElement e = gl::UiElement::makeShape({40, 5, 80, 80}, {0, 1, 0, 1});
        e.fill = c.method;
        e.fillOrigin = c.origin;
        e.fillClockwise = c.clockwise;
        e.fillAmount = c.amount;
        f.ui.push_back(e);
        const Pixels p = gl.draw(f);
        // Scales a fraction to the rect at (40, 5): (0.25, 0.75) becomes pixel (40 + 20, 5 + 60) =
        // (60, 65).
        const auto sample = [&](glm::vec2 k) { return p.at(40 + int(k.x * 80), 5 + int(k.y * 80)); };
        if (c.lit.x >= 0) {
            EXPECT_GT(sample(c.lit).g, 200) << int(c.method) << " " << c.amount;
        }
        EXPECT_LT(sample(c.dark).g, 20) << int(c.method) << " " << c.amount;
    }
}

TEST_F(GlRendererTest, OverlayDrawsInOrderWithRoundedCornersAndRotation) {
    DEADLANE_REQUIRE_GL(gl);
    FrameDesc f;
    f.drawSky = false;
    gl::UiElement panel = gl::UiElement::makeShape({10, 10, 60, 60}, {0, 0, 1, 1}, gl::UiShape::RoundedRect);
    panel.cornerRadius = 20;
    f.ui.push_back(panel);
    f.ui.push_back(gl::UiElement::makeShape({30, 30, 20, 20}, {1, 0, 0, 1}));  // on top of the panel
    gl::UiElement bar = gl::UiElement::makeShape({90, 40, 60, 10}, {0, 1, 0, 1});
    // The centre is (120, 45), so the turned bar covers x from 115 to 125 and y from 15 to 75.
    // That puts (120, 65) inside, and (95, 45), which the unturned bar would cover, outside.
    bar.rotation = 90;  // stands upright about its centre
    f.ui.push_back(bar);
    const Pixels p = gl.draw(f);
    EXPECT_EQ(p.at(40, 40), glm::ivec3(255, 0, 0));
    EXPECT_GT(p.at(40, 15).b, 200);
    // The corner's circle has its centre at (30, 30) and radius 20. The point (12, 12) is 18 away
    // on both axes, about 25.5 in all, so it falls outside the rounded panel.
    EXPECT_LT(p.at(12, 12).b, 20) << "the corner is cut round";
    EXPECT_GT(p.at(120, 65).g, 200);
    EXPECT_LT(p.at(95, 45).g, 20);
}

TEST_F(GlRendererTest, APanelOverEarlierTextHidesIt) {
    DEADLANE_REQUIRE_GL(gl);
    gl::TextStyle style;
    style.size = 40;
    style.outlineWidth = 0;
    FrameDesc f;
    f.drawSky = false;
    f.ui.push_back(gl::UiElement::makeText({0, 0, kW, kH}, "WWWW", style));
    // Added after the text, so it must be drawn over it. Drawing all shapes first and all text
    // afterwards would save calls but let the letters show through here.
    f.ui.push_back(gl::UiElement::makeShape({0, 0, kW / 2, kH}, {0, 0, 1, 1}));
    const Pixels p = gl.draw(f);
    int whiteLeft = 0, whiteRight = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (p.at(x, y).r > 200) (x < kW / 2 ? whiteLeft : whiteRight)++;
    EXPECT_EQ(whiteLeft, 0) << "the later panel covers the text";
    // Text must remain on the uncovered half. Without this check a renderer that draws no text at
    // all would pass.
    EXPECT_GT(whiteRight, 50);
}

TEST_F(GlRendererTest, TextDrawsInsideTheBoxItsLayoutMeasures) {
    DEADLANE_REQUIRE_GL(gl);
    for (gl::HAlign align : {gl::HAlign::Left, gl::HAlign::Center, gl::HAlign::Right}) {
        gl::TextStyle style;
        style.size = 20;
        style.hAlign = align;
        style.vAlign = gl::VAlign::Middle;
        style.outlineWidth = 0;
        const gl::UiRect rect{10, 10, 140, 70};
        gl::FrameDesc f;
        f.drawSky = false;
        f.ui.push_back(gl::UiElement::makeText(rect, "Kills 42", style));
        const Pixels p = gl.draw(f);
        // Repeats the layout with the renderer's own fonts and the same rect and style, so the box
        // measured here belongs to the text just drawn.
        const gl::TextBlock block = gl::layoutText(gl.renderer().fonts(), "Kills 42", rect, style);
        ASSERT_FALSE(block.glyphs.empty());
        // The extremes start inside out, so the first glyph replaces all four. The assertion above
        // makes sure that there is one.
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const auto& g : block.glyphs)
            x0 = std::min(x0, g.x0), y0 = std::min(y0, g.y0), x1 = std::max(x1, g.x1),
            y1 = std::max(y1, g.y1);
        int lit = 0, stray = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                // Skips the background and the faint half of the smoothed edges, so only clearly
                // lit pixels can count as stray.
                if (p.at(x, y).r < 128) continue;
                ++lit;
                stray += x < x0 || x > x1 || y < y0 || y > y1;
            }
        EXPECT_GT(lit, 60) << int(align);
        EXPECT_EQ(stray, 0) << int(align);
    }
}

TEST_F(GlRendererTest, TextStillDrawsAfterTheRendererStartsAgain) {
    DEADLANE_REQUIRE_GL(gl);
    gl::TextStyle style;
    style.size = 24;
    gl::FrameDesc f;
    f.drawSky = false;
    f.ui.push_back(gl::UiElement::makeText({10, 10, 140, 70}, "Kills 42", style));
    const auto lit = [](const Pixels& p) {
        int n = 0;
        for (size_t i = 0; i < p.rgba.size(); i += 4) n += p.rgba[i] > 128;  // red: over black
        return n;
    };
    const auto first = lit(gl.draw(f));
    // Shuts down and starts the same renderer object again. Anything it remembers as already
    // uploaded must be forgotten on the way, or the second drawing lacks its glyphs.
    gl.renderer().shutdown();
    ASSERT_TRUE(gl.renderer().init());
    // Without a lower bound, two empty pictures would count as equal in the next check.
    EXPECT_GT(first, 100);
    EXPECT_EQ(lit(gl.draw(f)), first) << "the glyph atlas is uploaded again";
}

TEST_F(GlRendererTest, ManyObjectsDrawInAFewBatches) {
    DEADLANE_REQUIRE_GL(gl);
    FrameDesc f = plainFrame();
    for (int i = 0; i < 300; ++i) {
        const glm::vec3 at(float(i % 20) - 10.0f, float(i / 20) * 0.5f - 3.0f, 20.0f);
        // Every third object is a sphere, giving 100 spheres and 200 boxes in mixed order. They
        // fit in two draw calls only if the renderer groups them by kind.
        f.meshes.push_back(mesh(i % 3 ? MeshKind::Box : MeshKind::Sphere, at, glm::vec3(0.4f), kRed));
    }
    f.meshes.push_back(mesh(MeshKind::Box, {0, 0, -20}, glm::vec3(1.0f), kRed));  // behind the camera
    for (int i = 0; i < 60; ++i) {
        gl::SpriteDesc s;
        s.position = {float(i % 10), 1.0f, 10.0f};
        s.blend = i % 2 ? BlendMode::Additive : BlendMode::Alpha;
        f.sprites.push_back(s);
    }
    gl::TextStyle style;
    style.size = 10;
    for (int i = 0; i < 20; ++i) {  // a HUD: labels on panels, side by side
        // Cells are 32 by 22 pixels and panels 30 by 20, so no panel touches another label. That
        // is what allows all shapes to go into one call and all texts into another without
        // changing the picture.
        const gl::UiRect r{float(i % 5) * 32, float(i / 5) * 22, 30, 20};
        f.ui.push_back(gl::UiElement::makeShape(r, {0, 0, 0, 0.5f}));
        f.ui.push_back(gl::UiElement::makeText(r, "99", style));
    }
    gl.draw(f);
    const gl::RenderStats& s = gl.renderer().statsLastFrame();
    // Sky, boxes, spheres, blended sprites, additive sprites, overlay shapes, overlay text.
    EXPECT_EQ(s.drawCalls, 7);
    EXPECT_EQ(s.meshInstances, 300);
    EXPECT_EQ(s.culledInstances, 1);
    EXPECT_EQ(s.fxQuads, 60);
}

TEST_F(GlRendererTest, TheSameFrameDrawsTheSamePixelsAgain) {
    DEADLANE_REQUIRE_GL(gl);
    FrameDesc f = plainFrame();
    f.meshes.push_back(mesh(MeshKind::Capsule, {0, 0, 6}, glm::vec3(1.0f), kRed));
    gl::SpriteDesc s;
    s.position = {1, 0, 5};
    s.blend = BlendMode::Additive;
    f.sprites.push_back(s);
    f.ui.push_back(gl::UiElement::makeText({0, 0, kW, 40}, "Again", gl::TextStyle{}));
    const Pixels first = gl.draw(f);
    // Compares every byte, so anything the first frame leaves behind that alters the second shows
    // up.
    EXPECT_EQ(gl.draw(f).rgba, first.rgba);
}

TEST_F(GlRendererTest, PassTimesComeInFramesLaterWithoutWaiting) {
    DEADLANE_REQUIRE_GL(gl);
    FrameDesc f = plainFrame();
    f.meshes.push_back(mesh(MeshKind::Box, {0, 0, 6}, glm::vec3(1.0f), kRed));
    f.ui.push_back(gl::UiElement::makeShape({10, 10, 20, 20}, {0, 1, 0, 1}));
    gl.renderer().setPassTiming(true);
    const Pixels timed = gl.draw(f);
    for (int i = 0; i < 5; ++i) gl.draw(f);  // each read-back finishes the frame: answers are in by now
    // The times are gathered from frames already finished, so they lag behind the drawing. At
    // least one frame must have been measured by now.
    const gl::PassTimes t = gl.renderer().passTimes();
    EXPECT_GE(t.frames, 1u);
    for (double ms : t.milliseconds) EXPECT_GE(ms, 0.0);
    // The view is drawn at full size here, so there is no stretching pass to measure and its entry
    // must stay exactly zero.
    EXPECT_EQ(t.milliseconds[size_t(gl::RenderPass::Upscale)], 0.0) << "nothing was stretched";
    gl.renderer().setPassTiming(false);
    EXPECT_EQ(gl.draw(f).rgba, timed.rgba) << "measuring changes no pixel";
}

TEST_F(GlRendererTest, ALowerRenderScaleStretchesTheViewButKeepsTheOverlaySharp) {
    DEADLANE_REQUIRE_GL(gl);
    FrameDesc f = plainFrame();
    f.meshes.push_back(mesh(MeshKind::Box, {1.5f, 0, 8}, glm::vec3(1.0f), kRed));
    f.ui.push_back(gl::UiElement::makeShape({20, 10, 1, 30}, {0, 1, 0, 1}));  // one pixel wide
    const glm::vec2 full = centroid(gl.draw(f), reddish);
    for (float scale : {0.75f, 0.5f}) {
        gl.renderer().setRenderScale(scale);
        const Pixels p = gl.draw(f);
        const gl::RenderStats& s = gl.renderer().statsLastFrame();
        // At 0.75 the view is 120 wide, and its height of 67.5 rounds up to 68. At 0.5 it is 80 by
        // 45.
        EXPECT_EQ(s.viewWidth, int(std::lround(kW * scale))) << scale;
        EXPECT_EQ(s.viewHeight, int(std::lround(kH * scale))) << scale;
        const glm::vec2 at = centroid(p, reddish);
        EXPECT_NEAR(at.x, full.x, 1.5f) << scale;
        EXPECT_NEAR(at.y, full.y, 1.5f) << scale;
        EXPECT_EQ(p.at(20, 20), glm::ivec3(0, 255, 0)) << scale;
        // A bar drawn before the stretch would spill into columns 19 and 21. The sky is behind
        // them, so they are held below a limit and not to zero.
        EXPECT_LT(p.at(21, 20).g, 200) << "the overlay is not stretched at " << scale;
        EXPECT_LT(p.at(19, 20).g, 200) << scale;
    }
    gl.renderer().setRenderScale(1.0f);
    // The statistics describe the last frame drawn, so a frame has to follow the change of scale
    // before the width can be checked.
    gl.draw(f);
    EXPECT_EQ(gl.renderer().statsLastFrame().viewWidth, kW);
}

TEST_F(GlRendererTest, ScreenshotsAreWrittenAsPng) {
    DEADLANE_REQUIRE_GL(gl);
    const Pixels p = gl.draw(plainFrame());
    const std::string path = ::testing::TempDir() + "deadlane_shot_" + std::to_string(getpid()) + ".png";
    ASSERT_TRUE(gl::writePng(path, p.width, p.height, p.rgba));
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in),
                                           std::istreambuf_iterator<char>()};
    // The height field ends at byte 23, so more than 24 bytes make every index read below valid.
    ASSERT_GT(bytes.size(), 24u);
    EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4), "PNG");
    // PNG stores numbers with the highest byte first. The width starts at byte 16, after the
    // 8-byte signature and the length and type of the first chunk, 4 bytes each, and the height
    // follows at 20.
    const auto be32 = [&](size_t i) {
        return int(bytes[i]) << 24 | int(bytes[i + 1]) << 16 | int(bytes[i + 2]) << 8 | int(bytes[i + 3]);
    };
    EXPECT_EQ(be32(16), kW);
    EXPECT_EQ(be32(20), kH);
    std::remove(path.c_str());

    test::LogLines log;
    // 91 rows would need 160 * 91 * 4 = 58240 bytes, but the picture holds 57600. The mismatch
    // must be refused with one log line.
    EXPECT_FALSE(gl::writePng(path, kW, kH + 1, p.rgba));
    EXPECT_EQ(log.lines.size(), 1u);
}

}  // namespace
}  // namespace engine
