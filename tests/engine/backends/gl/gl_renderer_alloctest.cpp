// Once the renderer is up, drawing takes nothing from the heap: not the lists a frame fills, not the
// driver building what it builds lazily (llvmpipe compiles a program's variant for each new combination of
// state it meets, with LLVM, on the heap). Its own executable, as it replaces the global operator new.

#include <gtest/gtest.h>

#include "engine/backends/gl/gl_renderer.h"
#include "tests/engine/backends/offscreen_support.h"
#include "tests/engine/core/counting_new.h"

namespace engine {
namespace {

using gl::BlendMode;
using gl::FrameDesc;
using gl::MeshKind;
using gl::QuadShape;

constexpr int kW = 640;
constexpr int kH = 360;

/// Every kind of thing play draws, `copies` times over, in front of a camera at the origin looking +z.
FrameDesc busyFrame(int copies) {
    FrameDesc f;
    for (int c = 0; c < copies; ++c) {
        const float z = 6.f + float(c);
        for (int kind = 0; kind < gl::kMeshKindCount; ++kind)
            for (float alpha : {1.f, 0.4f})
                f.meshes.push_back(test::mesh(MeshKind(kind), {float(kind) - 3.f, -1.f, z}, Vec3(0.6f),
                                              {0.5f, 0.6f, 0.7f, alpha}));
        for (BlendMode blend : {BlendMode::Alpha, BlendMode::Additive})
            for (bool depthTest : {true, false})
                for (QuadShape shape : {QuadShape::Soft, QuadShape::Disc, QuadShape::Star}) {
                    gl::SpriteDesc& s = f.sprites.emplace_back();
                    s.position = {float(c % 5) - 2.f, 1.f, z};
                    s.blend = blend;
                    s.depthTest = depthTest;
                    s.shape = shape;
                }
        gl::TrailDesc& trail = f.trails.emplace_back();
        for (int p = 0; p < 12; ++p) trail.points.push_back({float(p) * 0.2f, 0.f, z});
        gl::ParticleBatch& batch = f.particles.emplace_back();
        batch.particles.resize(40, gl::ParticleDesc{{0.f, 0.5f, z}});
        if (c < 3) {  // play shows a few
            gl::FlareDesc& flare = f.flares.emplace_back();
            flare.key = uint64_t(c + 1);
            flare.position = {float(c), 2.f, z + 4.f};
        }
        // a row of labels on panels, each in a ring, as a screen's corners hold them
        const gl::UiRect rect{float(c % 8) * 80.f, float(c / 8) * 30.f, 76.f, 26.f};
        f.ui.push_back(gl::UiElement::makeShape(rect, {0.1f, 0.1f, 0.1f, 0.8f}, gl::UiShape::RoundedRect));
        f.ui.push_back(gl::UiElement::makeShape(rect, {1.f, 0.6f, 0.1f, 1.f}, gl::UiShape::Ring));
        gl::TextStyle style;
        style.size = 14.f;
        f.ui.push_back(gl::UiElement::makeText(rect, "Kills " + std::to_string(c * 37), style));
    }
    return f;
}

TEST(GlRendererAllocTest, BusyFramesDrawWithoutTheHeapFromTheFirstOn) {
    test::Offscreen gl(kW, kH);
    DEADLANE_REQUIRE_GL(gl);
    gl.renderer().warmUp();
    const FrameDesc quiet = busyFrame(2), busy = busyFrame(40);
    // straight and through the lower render scale's target, each frame busier than any before it
    const struct {
        float renderScale;
        const FrameDesc& frame;
    } steps[] = {{1.f, quiet}, {1.f, busy}, {0.5f, quiet}, {0.5f, busy}, {1.f, busy}};
    for (const auto& step : steps) {
        gl.renderer().setRenderScale(step.renderScale);
        test::takeAllocations();
        gl.renderer().render(step.frame, kW, kH);
        EXPECT_EQ(test::takeAllocations(), 0u)
            << step.frame.meshes.size() << " meshes at render scale " << step.renderScale;
        EXPECT_GT(gl.renderer().statsLastFrame().fxQuads, 0);
    }
}

}  // namespace
}  // namespace engine
