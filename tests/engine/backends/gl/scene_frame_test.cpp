/*
 * Builds small worlds of objects and components, has the scene frame builder turn them into a
 * FrameDesc, and checks the lists it fills: meshes, sprites, trails, flares, particles and
 * interface elements. The checks read plain values, so no drawing takes part. The fixture holds
 * one world and one builder for a test, and a test usually changes a component and builds again to
 * see what follows. Flare keys, tuning and the single warning for an unknown icon are checked
 * across several builds by that same builder.
 */
#include "engine/backends/gl/scene_frame.h"

#include <gtest/gtest.h>

#include "engine/object/object.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/render/trail_renderer.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets.h"
#include "tests/engine/core/log_capture.h"

namespace engine::gl {
namespace {

// At a height of 720 one interface unit comes out as one pixel, so tests at this size can compare
// rects with the numbers they put in.
constexpr glm::vec2 kScreen{1280, 720};

class SceneFrameTest : public ::testing::Test {
protected:
    // Each call fills a new FrameDesc, so a difference between two frames can come only from the
    // world or the builder.
    FrameDesc frame(glm::vec2 screen = kScreen) {
        FrameDesc f;
        builder.build(world, screen, f);
        return f;
    }
    // Give each camera its own position: the tests tell from the position in the frame which
    // camera was chosen.
    Object& withCamera(const char* name, Vec3 position, float depth) {
        Object& o = world.createObject(name);
        o.setPosition(position);
        o.addComponent<Camera>().depth = depth;
        return o;
    }
    // The qualified name is needed because engine::gl has a UiRect of its own, a resolved x, y,
    // width and height. This one holds the anchoring from which such a rect is worked out.
    Object& uiObject(const char* name, Object& parent, engine::UiRect rect) {
        Object& o = world.createObject(name, &parent);
        o.addComponent<engine::UiRect>(rect);
        return o;
    }

    // Members are destroyed in reverse order, so the world outlives the builder that reads it.
    World world;
    SceneFrameBuilder builder;
};

TEST_F(SceneFrameTest, TheEnabledCameraWithTheHighestDepthFilms) {
    withCamera("main", {0, 2, -5}, 0);
    Object& slowMotion = withCamera("bullet", {1, 1, 1}, 5);
    // Depth 9 would win if inactive objects were considered, so the result below depends on the
    // object being parked.
    Object& parked = withCamera("parked", {9, 9, 9}, 9);
    parked.setActive(false);
    slowMotion.getComponent<Camera>()->fieldOfView = 30;
    EXPECT_EQ(frame().camera.position, Vec3(1, 1, 1));
    EXPECT_EQ(frame().camera.fieldOfView, 30.0f);

    // Here the component is disabled while its object stays active. That too takes the camera out
    // of the choice, and depth 0 is the highest left.
    slowMotion.getComponent<Camera>()->setEnabled(false);
    EXPECT_EQ(frame().camera.position, Vec3(0, 2, -5));
}

TEST_F(SceneFrameTest, WithoutACameraOnlyTheInterfaceShows) {
    // This renderer is enabled on an active object, so the mesh list below can be empty only for
    // want of a camera.
    world.createObject("box").addComponent<MeshRenderer>();
    Object& canvas = world.createObject("Canvas");
    canvas.addComponent<Canvas>();
    uiObject("panel", canvas, engine::UiRect::stretch()).addComponent<Image>();
    const FrameDesc f = frame();
    EXPECT_FALSE(f.drawSky);
    EXPECT_TRUE(f.meshes.empty());
    EXPECT_EQ(f.ui.size(), 1u);
}

TEST_F(SceneFrameTest, OnlyEnabledRenderersOfActiveObjectsAreDrawn) {
    withCamera("cam", {0, 0, 0}, 0);
    Object& car = world.createObject("car");
    car.setPosition({3, 0, 10});
    car.setLocalScale({2, 1, 4});
    auto& body = car.addComponent<MeshRenderer>(engine::MeshKind::Capsule, Color{0, 1, 1, 1});
    body.material.emission = 0.25f;
    Object& wheel = world.createObject("wheel", &car);
    // The offset is local to the car, whose x scale of 2 doubles it: 3 + 0.5 * 2 = 4, the x
    // expected below.
    wheel.setLocalPosition({0.5f, 0, 0});
    wheel.addComponent<MeshRenderer>(engine::MeshKind::Cylinder, Color{0, 0, 0, 1}).material.unlit = true;
    // Two separate ways to be left out: an inactive object with an enabled renderer, then an
    // active object with a disabled one.
    Object& hidden = world.createObject("hidden");
    hidden.addComponent<MeshRenderer>();
    hidden.setActive(false);
    world.createObject("off").addComponent<MeshRenderer>().setEnabled(false);

    FrameDesc f = frame();
    ASSERT_EQ(f.meshes.size(), 2u);
    EXPECT_EQ(f.meshes[0].mesh, MeshKind::Capsule);
    EXPECT_EQ(f.meshes[0].model, car.localToWorld());
    EXPECT_EQ(f.meshes[0].color, glm::vec4(0, 1, 1, 1));
    EXPECT_FLOAT_EQ(f.meshes[0].emissive, 0.25f);
    EXPECT_EQ(f.meshes[1].mesh, MeshKind::Cylinder);
    EXPECT_EQ(glm::vec3(f.meshes[1].model[3]), Vec3(4, 0, 10)) << "through the parent's scale";
    // An unlit material arrives as full emission, while the lit body above passes on its own 0.25.
    EXPECT_FLOAT_EQ(f.meshes[1].emissive, 1.0f);

    // Tuning is read at each build and looked up by mesh kind. The car's y scale is 1, so the y
    // column of its model shrinks to a length of 1 * 0.5.
    builder.tuning.primitiveScale[size_t(MeshKind::Capsule)] = {1, 0.5f, 1};
    f = frame();
    EXPECT_FLOAT_EQ(glm::length(glm::vec3(f.meshes[0].model[1])), 0.5f);
}

TEST_F(SceneFrameTest, ShadowCastersGetABlobOnTheGroundThatFadesWithHeight) {
    withCamera("cam", {0, 5, -10}, 0);
    Object& barrel = world.createObject("barrel");
    barrel.setPosition({2, 1, 5});
    barrel.setLocalScale({1, 2, 1});
    barrel.addComponent<MeshRenderer>().castShadow = true;
    FrameDesc f = frame();
    ASSERT_EQ(f.sprites.size(), 1u);
    const SpriteDesc& blob = f.sprites[0];
    EXPECT_FALSE(blob.billboard);
    EXPECT_FLOAT_EQ(blob.position.y, builder.tuning.shadowGroundY);
    EXPECT_FLOAT_EQ(blob.position.x, 2.0f);
    // The quad's z axis has to end up vertical. The absolute value lets it point up or down, as
    // both lie flat.
    EXPECT_NEAR(std::abs((blob.rotation * glm::vec3(0, 0, 1)).y), 1.0f, 1e-5f) << "lies flat";
    // With its centre at height 1 the barrel already loses part of the full shadow strength.
    EXPECT_LT(blob.color.a, builder.tuning.shadowAlpha);

    // High enough up, the blob is left out of the list altogether, not sent as an invisible
    // sprite.
    barrel.setPosition({2, 50, 5});
    EXPECT_TRUE(frame().sprites.empty());
}

TEST_F(SceneFrameTest, EffectsBecomeSpritesRibbonsGlowsAndParticles) {
    withCamera("cam", {0, 0, 0}, 0);
    Object& marker = world.createObject("marker");
    // The object's scale multiplies the sprite's size: 0.5 * 2 = 1.0 wide and 0.5 * 3 = 1.5 high.
    marker.setLocalScale({2, 3, 1});
    auto& sprite = marker.addComponent<SpriteRenderer>();
    sprite.size = {0.5f, 0.5f};
    sprite.shape = SpriteRenderer::Shape::SoftCircle;
    sprite.additive = true;
    sprite.billboard = true;

    Object& gun = world.createObject("gun");
    gun.setPosition({0, 1, 0});
    auto& laser = gun.addComponent<LineRenderer>();
    // In local space the points go through the gun's transform, so (0, 0, 10) on a gun at (0, 1,
    // 0) ends at (0, 1, 10).
    laser.useWorldSpace = false;
    laser.positions = {Vec3(0), Vec3(0, 0, 10)};
    gun.addComponent<LensFlare>().brightness = 0.5f;

    Object& fire = world.createObject("fire");
    auto& fx = fire.addComponent<ParticleEffect>();
    // No time is advanced between play and the build, so the burst of five must exist at once and
    // each particle still has its starting size.
    fx.settings.burst = 5;
    fx.settings.additive = false;
    fx.settings.stretch = 8.f;  // rain streaks
    fx.play();

    const FrameDesc f = frame();
    ASSERT_EQ(f.sprites.size(), 1u);
    EXPECT_EQ(f.sprites[0].size, glm::vec2(1.0f, 1.5f));
    EXPECT_EQ(f.sprites[0].shape, QuadShape::Soft);
    EXPECT_EQ(f.sprites[0].blend, BlendMode::Additive);
    ASSERT_EQ(f.trails.size(), 1u);
    EXPECT_EQ(f.trails[0].points.back(), glm::vec3(0, 1, 10)) << "local points through the object";
    ASSERT_EQ(f.flares.size(), 1u);
    EXPECT_FLOAT_EQ(f.flares[0].brightness, 0.5f);
    ASSERT_EQ(f.particles.size(), 1u);
    EXPECT_EQ(f.particles[0].particles.size(), 5u);
    EXPECT_EQ(f.particles[0].blend, BlendMode::Alpha);
    const ParticleSettings& st = fx.settings;
    EXPECT_FLOAT_EQ(f.particles[0].particles[0].size, st.sizeStart) << "a newborn particle";
    EXPECT_FLOAT_EQ(f.particles[0].particles[0].stretch, 8.f);
}

TEST_F(SceneFrameTest, EachFlareKeepsAKeyOfItsOwnWhileItLives) {
    withCamera("cam", {0, 0, 0}, 0);
    Object& left = world.createObject("left");
    left.addComponent<LensFlare>();
    Object& right = world.createObject("right");
    right.addComponent<LensFlare>();
    const FrameDesc first = frame();
    ASSERT_EQ(first.flares.size(), 2u);
    // Zero is never a valid key for a flare, so both live ones must differ from it as well as from
    // each other.
    EXPECT_NE(first.flares[0].key, 0u);
    EXPECT_NE(first.flares[1].key, 0u);
    EXPECT_NE(first.flares[0].key, first.flares[1].key);
    EXPECT_EQ(frame().flares[1].key, first.flares[1].key) << "the same flare the next frame";

    // A new flare in the slot of a destroyed one must not take over the old one's fade.
    world.destroyImmediate(right);
    Object& again = world.createObject("again");
    again.addComponent<LensFlare>();
    const FrameDesc later = frame();
    ASSERT_EQ(later.flares.size(), 2u);
    // The surviving flare keeps its key although its neighbour was replaced. The new one sits at
    // the same list index as the destroyed one, so an index could not serve as the key.
    EXPECT_EQ(later.flares[0].key, first.flares[0].key);
    EXPECT_NE(later.flares[1].key, first.flares[1].key);
}

TEST_F(SceneFrameTest, InterfaceScalesWithScreenHeightAndDrawsInHierarchyOrder) {
    Object& canvas = world.createObject("Canvas");
    canvas.addComponent<Canvas>();
    // The screen below is 1440 high, twice 720, so position (10, 20) becomes (20, 40) and the
    // width of 200 becomes 400.
    Object& panel = uiObject("panel", canvas, engine::UiRect::anchored({0, 0}, {10, 20}, {200, 100}));
    panel.addComponent<Image>().color = Color{0, 0, 0, 0.5f};
    auto& label = uiObject("label", panel, engine::UiRect::stretch()).addComponent<TextLabel>();
    label.setText("Kills");
    label.fontSize = 30;
    label.alignment = TextAlign::BottomRight;
    label.bold = true;
    Object& gone = uiObject("gone", canvas, engine::UiRect::stretch());
    gone.addComponent<Image>();
    gone.setActive(false);
    Object& overlay = world.createObject("Overlay");
    overlay.addComponent<Canvas>().sortOrder = -1;  // drawn first despite coming later
    uiObject("fade", overlay, engine::UiRect::stretch()).addComponent<Image>();

    const FrameDesc f = frame({2560, 1440});
    // The order is fade, panel, label: canvases by sort order, then parents before children. The
    // inactive element adds nothing.
    ASSERT_EQ(f.ui.size(), 3u);
    EXPECT_EQ(f.ui[0].rect.width, 2560.0f) << "the overlay canvas, stretched";
    const UiElement& p = f.ui[1];
    EXPECT_EQ(p.kind, UiElement::Kind::Shape);
    EXPECT_FLOAT_EQ(p.rect.x, 20.0f);
    EXPECT_FLOAT_EQ(p.rect.y, 40.0f);
    EXPECT_FLOAT_EQ(p.rect.width, 400.0f);
    EXPECT_FLOAT_EQ(p.color.a, 0.5f);
    const UiElement& t = f.ui[2];
    EXPECT_EQ(t.kind, UiElement::Kind::Text);
    EXPECT_EQ(t.text, "Kills");
    // Font size follows the same factor as the rects: 30 * 2 = 60.
    EXPECT_FLOAT_EQ(t.style.size, 60.0f);
    EXPECT_EQ(t.style.face, FontFace::Bold);
    EXPECT_EQ(t.style.hAlign, HAlign::Right);
    EXPECT_EQ(t.style.vAlign, VAlign::Bottom);
    // The test sets no outline on the label, yet the text must arrive with one.
    EXPECT_GT(t.style.outlineWidth, 0.0f);
}

TEST_F(SceneFrameTest, ImagesCarryShapeFillPressedStateAndOwnScale) {
    Object& canvas = world.createObject("Canvas");
    canvas.addComponent<Canvas>();
    Object& button = uiObject("shoot", canvas, engine::UiRect::anchored({0, 0}, {100, 100}, {100, 50}));
    auto& img = button.addComponent<Image>();
    img.shape = Image::Shape::Circle;
    img.fill = Image::Fill::Radial;
    img.fillAmount = 0.3f;
    img.color = Color{1, 1, 1, 1};
    auto& b = button.addComponent<Button>();

    // Using at() makes an empty list throw instead of reading past its end.
    UiElement e = frame().ui.at(0);
    EXPECT_EQ(e.shape, UiShape::Ellipse);
    EXPECT_EQ(e.fill, FillMethod::Radial);
    EXPECT_FLOAT_EQ(e.fillAmount, 0.3f);
    EXPECT_EQ(e.color, glm::vec4(1));

    b.pointerDown();
    // White is the image's own colour, as checked above, so a red below 1 can come only from the
    // pressed button.
    EXPECT_LT(frame().ui.at(0).color.r, 1.0f);
    b.pointerUp(false);

    button.setLocalScale({0.5f, 0.5f, 1});  // shrinks about its pivot, the bottom-left anchor
    e = frame().ui.at(0);
    // The left edge stays at 100 because the pivot lies on it, while 100 by 50 halves to 50 by 25.
    EXPECT_FLOAT_EQ(e.rect.x, 100.0f);
    EXPECT_FLOAT_EQ(e.rect.width, 50.0f);
    EXPECT_FLOAT_EQ(e.rect.height, 25.0f);
}

TEST_F(SceneFrameTest, IconsAreBuiltFromShapesAndUnknownOnesWarnOnce) {
    Object& canvas = world.createObject("Canvas");
    canvas.addComponent<Canvas>();
    auto& rocket =
        uiObject("rocket", canvas, engine::UiRect::centered({0, 0}, {64, 64})).addComponent<Image>();
    rocket.shape = Image::Shape::Icon;
    rocket.icon = "rocket";
    EXPECT_GT(frame().ui.size(), 2u);
    // The loop binds to a member of the temporary frame, which keeps the whole frame alive until
    // the loop ends.
    for (const UiElement& e : frame().ui) {
        // A 64 wide icon centred on a 1280 wide screen spans 608 to 672. No part may stick out,
        // apart from rounding.
        EXPECT_GE(e.rect.x, 640.0f - 32.0f - 1e-3f);
        EXPECT_LE(e.rect.x + e.rect.width, 640.0f + 32.0f + 1e-3f);
    }

    test::LogLines log;
    rocket.icon = "unicorn-for-this-test";
    // An unknown icon still yields one element, so the image does not vanish from the interface.
    EXPECT_EQ(frame().ui.size(), 1u);
    // This further build meets the same unknown name again and must not log a second line.
    frame();
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(SceneFrameTest, BareSlidersGetATrackAFillAndAHandle) {
    Object& canvas = world.createObject("Canvas");
    canvas.addComponent<Canvas>();
    auto& slider = uiObject("sensitivity", canvas, engine::UiRect::anchored({0, 0}, {0, 0}, {300, 40}))
                       .addComponent<Slider>();
    slider.minValue = 1;
    slider.maxValue = 3;
    // The fill is the value's place within the range, not the value itself: (2.5 - 1) / (3 - 1) =
    // 0.75.
    slider.setValueWithoutNotify(2.5f);
    const FrameDesc f = frame();
    ASSERT_EQ(f.ui.size(), 3u);
    EXPECT_FLOAT_EQ(f.ui[1].fillAmount, 0.75f);
    // Elements come as track, fill, handle. It is the handle's centre, not its left edge, that
    // sits at 75% of the track's width.
    const float handleCentre = f.ui[2].rect.x + f.ui[2].rect.width * 0.5f;
    EXPECT_NEAR(handleCentre, f.ui[0].rect.x + f.ui[0].rect.width * 0.75f, 1e-3f);
}

}  // namespace
}  // namespace engine::gl
