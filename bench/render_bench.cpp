// The renderer under the game's load: about 2000 primitives along a road, 60 sprites, 20 labels and four
// particle effects at 1280x720, drawn offscreen by whatever OpenGL the machine has (llvmpipe on CI; set
// LP_NUM_THREADS to choose its threads, 2 by default here).

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "app/autoplay/autoplay.h"
#include "app/runners/game_session.h"
#include "app/services/game_hooks.h"
#include "engine/backends/gl/fx_geometry.h"
#include "engine/backends/gl/gl_renderer.h"
#include "engine/backends/gl/scene_frame.h"
#include "engine/backends/gl/ui_geometry.h"
#include "engine/backends/sdl/sdl_window.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/object/object.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen.h"
#include "engine/ui/ui_events.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets.h"

namespace {

using namespace engine::gl;
using engine::Mat4;
using engine::Vec3;
using engine::Vec4;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

MeshInstance part(MeshKind kind, Vec3 at, Vec3 size, Vec4 color, float yaw = 0.f) {
    MeshInstance m;
    m.mesh = kind;
    m.model = glm::scale(glm::rotate(glm::translate(Mat4(1.f), at), glm::radians(yaw), {0, 1, 0}), size);
    m.color = color;
    return m;
}

// A deterministic stand-in for the game's scene: road pieces, railings, buildings, zombies, barrels.
FrameDesc gameLikeFrame() {
    FrameDesc f;
    f.camera.position = {0, 6, -12};
    f.camera.rotation = engine::quatFromEuler({14, 0, 0});
    f.camera.farClip = 400;
    const Vec4 asphalt{0.18f, 0.18f, 0.2f, 1}, sand{0.76f, 0.62f, 0.42f, 1}, grey{0.55f, 0.55f, 0.57f, 1};
    for (int piece = 0; piece < 8; ++piece) {
        const float z = float(piece) * 40.f - 40.f;
        f.meshes.push_back(part(MeshKind::Box, {0, -0.05f, z + 20}, {24, 0.1f, 40}, asphalt));
        f.meshes.push_back(part(MeshKind::Box, {-32, -0.1f, z + 20}, {40, 0.1f, 40}, sand));
        f.meshes.push_back(part(MeshKind::Box, {32, -0.1f, z + 20}, {40, 0.1f, 40}, sand));
        for (int i = 0; i < 20; ++i) {
            if (i % 2 == 0)
                f.meshes.push_back(part(MeshKind::Box, {0, 0.01f, z + float(i) * 2}, {0.3f, 0.02f, 2},
                                        {0.9f, 0.9f, 0.8f, 1}));
            for (float side : {-12.5f, 12.5f})
                f.meshes.push_back(
                    part(MeshKind::Box, {side, 0.5f, z + float(i) * 2}, {0.15f, 1, 0.15f}, grey));
        }
        for (int d = 0; d < 30; ++d) {  // slabs and tyres on and beside the road
            const float x = float((d * 37) % 60) - 30.f, dz = float((d * 23) % 40);
            if (d % 3)
                f.meshes.push_back(
                    part(MeshKind::Box, {x, 0.2f, z + dz}, {1.5f, 0.4f, 1}, grey, float(d * 29)));
            else
                f.meshes.push_back(part(MeshKind::Cylinder, {x, 0.2f, z + dz}, {0.8f, 0.2f, 0.8f},
                                        {0.08f, 0.08f, 0.08f, 1}));
        }
        for (int b = 0; b < 4; ++b) {
            const float side = b % 2 ? 26.f : -26.f;
            f.meshes.push_back(
                part(MeshKind::Box, {side, 6, z + float(b) * 10}, {8, 12, 8}, grey, float(b * 7)));
            for (int w = 0; w < 24; ++w)  // window holes
                f.meshes.push_back(part(MeshKind::Box,
                                        {side - glm::sign(side) * 4.05f, 2.f + float(w / 4) * 1.8f,
                                         z + float(b) * 10 - 3 + float(w % 4) * 2},
                                        {0.1f, 1, 1}, {0.08f, 0.08f, 0.1f, 1}));
        }
        for (int zombie = 0; zombie < 8; ++zombie) {
            const Vec3 at(float(zombie * 3 - 10), 0, z + 8 + float(zombie) * 3);
            const Vec4 skin{0.45f, 0.55f, 0.4f, 1}, cloth{0.4f, 0.12f, 0.1f, 1};
            f.meshes.push_back(part(MeshKind::Box, at + Vec3(0, 1.3f, 0), {0.6f, 0.7f, 0.35f}, cloth));
            f.meshes.push_back(part(MeshKind::Sphere, at + Vec3(0, 1.9f, 0.1f), {0.4f, 0.4f, 0.4f}, skin));
            for (float s : {-1.f, 1.f}) {
                f.meshes.push_back(
                    part(MeshKind::Capsule, at + Vec3(s * 0.4f, 1.4f, 0.3f), {0.15f, 0.35f, 0.15f}, skin));
                f.meshes.push_back(
                    part(MeshKind::Capsule, at + Vec3(s * 0.15f, 0.5f, 0), {0.18f, 0.45f, 0.18f}, cloth));
            }
        }
        for (int barrel = 0; barrel < 3; ++barrel)
            f.meshes.push_back(part(MeshKind::Cylinder, {float(barrel * 6 - 6), 0.6f, z + 30},
                                    {0.6f, 0.6f, 0.6f}, {0.8f, 0.1f, 0.1f, 1}));
    }
    // The car.
    f.meshes.push_back(part(MeshKind::Box, {0, 0.9f, 0}, {2.2f, 1.f, 4.5f}, {0.95f, 0.8f, 0.1f, 1}));
    for (float x : {-1.1f, 1.1f})
        for (float z : {-1.5f, 1.5f}) {
            MeshInstance wheel = part(MeshKind::Cylinder, {x, 0.45f, z}, Vec3(1.f), {0.05f, 0.05f, 0.05f, 1});
            wheel.model =
                glm::scale(glm::rotate(wheel.model, glm::radians(90.f), {0, 0, 1}), {0.9f, 0.15f, 0.9f});
            f.meshes.push_back(wheel);
        }
    for (int i = 0; i < 60; ++i) {
        SpriteDesc s;
        s.position = {float(i % 12) * 2 - 11, 0.02f, float(i / 12) * 9 + 5};
        s.rotation = engine::quatFromEuler({90, 0, 0});
        s.billboard = false;
        s.size = {1.5f, 1.5f};
        s.color = {0, 0, 0, 0.45f};
        s.shape = QuadShape::Soft;
        f.sprites.push_back(s);
    }
    LineDesc laser;
    laser.from = {0, 2, 0};
    laser.to = {1, 1.5f, 60};
    laser.startColor = laser.endColor = {1, 0.1f, 0.1f, 1};
    f.lines.push_back(laser);
    for (int fx = 0; fx < 4; ++fx) {
        ParticleBatch batch;
        batch.blend = fx % 2 ? BlendMode::Alpha : BlendMode::Additive;
        for (int p = 0; p < 60; ++p)
            batch.particles.push_back({{float(fx * 5 - 8) + float(p % 6) * 0.3f, 1 + float(p / 6) * 0.3f, 20},
                                       0.6f,
                                       float(p * 13),
                                       {1, 0.5f, 0.1f, 0.7f}});
        f.particles.push_back(std::move(batch));
    }
    for (float x : {-0.8f, 0.8f})  // the head lights, each with its occlusion test
        f.flares.push_back({x < 0 ? 1u : 2u, {x, 0.9f, 2.3f}, {1, 0.9f, 0.7f}, 1, 1.5f});
    TextStyle style;
    style.size = 28;
    for (int i = 0; i < 20; ++i) {
        const UiRect r{float(i % 5) * 250 + 20, float(i / 5) * 150 + 40, 220, 60};
        UiElement panel = UiElement::makeShape(r, {0, 0, 0, 0.5f}, UiShape::RoundedRect);
        f.ui.push_back(panel);
        f.ui.push_back(UiElement::makeText(r, "Kills " + std::to_string(i * 37), style));
    }
    return f;
}

struct Gl {
    engine::sdl::SdlWindow window;
    GlRenderer renderer;
    bool ok = false;
    Gl() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("LP_NUM_THREADS", "2", 0);
        engine::sdl::WindowConfig config;
        config.width = kWidth;
        config.height = kHeight;
        config.hidden = true;
        config.vsync = false;
        ok = window.open(config) && renderer.init();
        if (ok) renderer.warmUp();  // as the game does after its first frame: every benchmark draws warm
    }
};

/// One window and renderer for every benchmark: with one each, a renderer was torn down at exit after
/// another window had taken the GL context away, and libepoxy aborted.
Gl& sharedGl() {
    static Gl gl;
    return gl;
}

/// GPU milliseconds of each pass, as counters named after the passes.
void reportPasses(benchmark::State& state, const PassTimes& times) {
    for (int p = 0; p < kRenderPassCount; ++p) {
        std::string name = std::string("ms_") + renderPassName(RenderPass(p));
        std::replace(name.begin(), name.end(), ' ', '_');
        state.counters[name] = times.milliseconds[size_t(p)];
    }
    state.counters["ms_gpu"] = times.total();
}

/// Draws the frame once per iteration, to the screen and waited for; timed, it reports each pass too.
void drawFrames(benchmark::State& state, Gl& gl, const FrameDesc& frame, bool timed) {
    gl.renderer.setPassTiming(timed);
    gl.renderer.resetPassTimes();
    for (auto _ : state) {
        gl.renderer.render(frame, kWidth, kHeight);
        gl.window.swap();
        glFinish();
    }
    if (timed) reportPasses(state, gl.renderer.passTimes());
    gl.renderer.setPassTiming(false);
}

void BM_RenderGameFrame(benchmark::State& state) {
    Gl& gl = sharedGl();
    if (!gl.ok) {
        state.SkipWithError("no OpenGL 3.3 context");
        return;
    }
    const FrameDesc frame = gameLikeFrame();
    const bool timed = state.range(0) != 0;
    drawFrames(state, gl, frame, timed);
    const RenderStats& s = gl.renderer.statsLastFrame();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["triangles"] = double(s.triangles);
    state.counters["instances"] = double(frame.meshes.size());
    state.counters["culled"] = s.culledInstances;
    state.counters["flare_tests"] = s.flareTests;
}
// Argument 1 turns the pass timer on: its figures are pass by pass, its frame time is longer.
BENCHMARK(BM_RenderGameFrame)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// The same frame with one part left out (0 sky, 1 meshes, 2 world effects and flares, 3 overlay, 4 all of
// them, 5 none): the difference from the whole frame is that part's cost, queries and their flushes aside.
void BM_RenderGameFrameWithout(benchmark::State& state) {
    Gl& gl = sharedGl();
    if (!gl.ok) {
        state.SkipWithError("no OpenGL 3.3 context");
        return;
    }
    FrameDesc frame = gameLikeFrame();
    switch (state.range(0)) {
        case 0:
            frame.drawSky = false;
            break;
        case 1:
            frame.meshes.clear();
            break;
        case 2:
            frame.sprites.clear();
            frame.lines.clear();
            frame.particles.clear();
            frame.flares.clear();
            break;
        case 3:
            frame.ui.clear();
            break;
        case 4:
            frame = FrameDesc{};
            break;
        default:
            break;
    }
    const int div = state.range(1);
    for (auto _ : state) {
        gl.renderer.render(frame, kWidth / div, kHeight / div);
        gl.window.swap();
        glFinish();
    }
}
BENCHMARK(BM_RenderGameFrameWithout)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// The game's own frame: the built-in scene after `seconds` of autoplay (a run on the road, zombies,
// barrels, the HUD), read by the scene adapter as the window reads it, then drawn again and again.
FrameDesc builtInSceneFrame(double seconds) {
    content::resetProcessState(1, {kWidth, kHeight});
    app::GameSession session;
    session.build();
    app::Autoplay bot(session.refs, engine::input(), 1);
    engine::UiEvents pointer(engine::input());
    session.world.addSystem(bot);
    session.world.addSystem(pointer);
    while (session.world.time().realTime() < seconds) session.world.step(1.0 / 60.0);
    SceneFrameBuilder builder;
    FrameDesc frame;
    builder.build(session.world, {float(kWidth), float(kHeight)}, frame);
    session.world.removeSystem(pointer);
    session.world.removeSystem(bot);
    return frame;
}

void BM_RenderBuiltInScene(benchmark::State& state) {
    Gl& gl = sharedGl();
    if (!gl.ok) {
        state.SkipWithError("no OpenGL 3.3 context");
        return;
    }
    const FrameDesc frame = builtInSceneFrame(double(state.range(0)));
    const bool timed = state.range(1) != 0;
    gl.renderer.setRenderScale(float(state.range(2)) / 100.f);
    drawFrames(state, gl, frame, timed);
    gl.renderer.setRenderScale(1.f);
    const RenderStats& s = gl.renderer.statsLastFrame();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["triangles"] = double(s.triangles);
    state.counters["instances"] = s.meshInstances;
    state.counters["fx_quads"] = s.fxQuads;
    state.counters["ui_quads"] = s.uiQuads;
}
// {seconds of autoplay, pass timing on, render scale in percent}: 20 s is a run on the road, 5 s the
// training's first message over it. Timed rows give the passes' GPU times; their frames take longer.
BENCHMARK(BM_RenderBuiltInScene)
    ->Args({20, 0, 100})
    ->Args({20, 1, 100})
    ->Args({20, 0, 75})
    ->Args({20, 0, 50})
    ->Args({5, 0, 100})
    ->Args({5, 1, 100})
    ->Args({5, 0, 75})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// The CPU side alone: effect quads and overlay vertices, which run every frame before any drawing.
void BM_BuildEffectsAndOverlay(benchmark::State& state) {
    static FontAtlas fonts;
    if (!fonts.loaded() && !fonts.load()) {
        state.SkipWithError("no font");
        return;
    }
    const FrameDesc frame = gameLikeFrame();
    FxBuilder fx;
    UiBuilder ui;
    for (auto _ : state) {
        fx.build(frame);
        ui.build(frame.ui, &fonts);
        benchmark::DoNotOptimize(fx.quadCount() + ui.quadCount());
    }
}
BENCHMARK(BM_BuildEffectsAndOverlay)->Unit(benchmark::kMicrosecond);

// Reading the scene each frame: 200 models of 10 parts, a few hundred pooled (inactive) copies, a HUD.
void BM_SceneToFrame(benchmark::State& state) {
    engine::World world;
    world.createObject("camera").addComponent<engine::Camera>();
    for (int m = 0; m < 200; ++m) {
        engine::Object& model = world.createObject("model");
        model.setPosition({float(m % 20) * 3 - 30, 0, float(m / 20) * 10});
        for (int p = 0; p < 10; ++p) {
            engine::Object& piece = world.createObject("part", &model);
            piece.setLocalPosition({0, float(p) * 0.3f, 0});
            piece.addComponent<engine::MeshRenderer>(engine::MeshKind(p % 4),
                                                     engine::Color{0.5f, 0.5f, 0.5f, 1});
        }
    }
    for (int i = 0; i < 300; ++i) {
        engine::Object& pooled = world.createObject("pooled");
        pooled.addComponent<engine::MeshRenderer>();
        pooled.setActive(false);
    }
    engine::Object& canvas = world.createObject("Canvas");
    canvas.addComponent<engine::Canvas>();
    for (int i = 0; i < 20; ++i) {
        engine::Object& label = world.createObject("label", &canvas);
        label.addComponent<engine::UiRect>(engine::UiRect::anchored({0, 0}, {float(i) * 60, 0}, {50, 30}));
        label.addComponent<engine::Image>();
        label.addComponent<engine::TextLabel>().setText("123");
    }
    SceneFrameBuilder builder;
    FrameDesc frame;
    for (auto _ : state) {
        builder.build(world, {kWidth, kHeight}, frame);
        benchmark::DoNotOptimize(frame.meshes.data());
    }
    state.counters["meshes"] = double(frame.meshes.size());
}
BENCHMARK(BM_SceneToFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
