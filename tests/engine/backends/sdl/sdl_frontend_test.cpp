/*
 * Drives a whole SdlFrontend through World steps of 1/60 s and checks what comes out: button
 * clicks, frame statistics and a screenshot file. The front end is opened first, then attached to
 * the world, and detached again before either goes away. Where no OpenGL 3.3 context can be had,
 * the tests are skipped and not failed.
 */
#include "engine/backends/sdl/sdl_frontend.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "engine/input/input.h"
#include "engine/object/object.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen.h"
#include "engine/ui/ui_events.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets.h"
#include "tests/engine/backends/offscreen_config.h"

namespace engine::sdl {
namespace {

class SdlFrontendTest : public ::testing::Test {
protected:
    void SetUp() override {
        FrontendConfig config = test::offscreenConfig();
        if (!front.open(config)) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
        // input() is shared by the whole process, so keys or touches left by an earlier test are
        // dropped before this one starts.
        input().clear();
        front.attach(world);
    }
    // gtest calls this after a skip in SetUp as well, so detach also runs for a front end that was
    // never attached.
    void TearDown() override { front.detach(world); }

    // Only queues the event; the front end hears it in the next world step. The coordinates are
    // window pixels, with y counted from the top.
    void click(int x, int y, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }

    World world;
    SdlFrontend front;
};

TEST_F(SdlFrontendTest, AClickOnTheScreenPressesTheButtonUnderIt) {
    // The runners' order: the front end reads the devices, the pointer path after it presses buttons.
    UiEvents pointer(input());
    // Added after SetUp attached the front end, which gives the order the test needs.
    world.addSystem(pointer);
    Object& canvas = world.createObject("Canvas");
    canvas.addComponent<Canvas>();
    Object& start = world.createObject("start", &canvas);
    // Bottom-left quarter of the screen: window rows 90..180 from the top.
    start.addComponent<engine::UiRect>(engine::UiRect::anchored({0, 0}, {0, 0}, {640, 360}));
    start.addComponent<Image>();
    int clicks = 0;
    start.addComponent<Button>().onClick = [&] { ++clicks; };

    // A first step before any click, so the screen size is known by the time the pointer is
    // tested.
    world.step(1.0 / 60);
    EXPECT_EQ(Screen::height(), 180);
    click(40, 150, true);
    world.step(1.0 / 60);
    EXPECT_TRUE(start.getComponent<Button>()->pressed());
    // Released two pixels from where it was pressed but still over the button, so it counts as a
    // click.
    click(42, 150, false);
    world.step(1.0 / 60);
    EXPECT_EQ(clicks, 1);

    // Press and release are both queued before one step, so the pair is handled within a single
    // frame.
    click(300, 20, true);  // top right: no button there
    click(300, 20, false);
    world.step(1.0 / 60);
    EXPECT_EQ(clicks, 1);
    // pointer is a local and the world belongs to the fixture, so it has to leave the world before
    // it is destroyed.
    world.removeSystem(pointer);
}

TEST_F(SdlFrontendTest, DrawsTheWorldAndTakesTheRequestedScreenshotOnce) {
    Object& cam = world.createObject("cam");
    cam.addComponent<Camera>();
    Object& box = world.createObject("box");
    box.setPosition({0, 0, 5});
    box.addComponent<MeshRenderer>(engine::MeshKind::Box, Color{1, 0, 0, 1});
    // The process id keeps test runs going on at the same time from sharing a file.
    const std::string path = ::testing::TempDir() + "deadlane_frontend_" + std::to_string(getpid()) + ".png";
    std::remove(path.c_str());
    // Due after 0.05 s, which is three steps of 1/60 s. One step gives about 0.017 s, so no file
    // may exist yet; the three further steps reach about 0.067 s.
    front.requestScreenshot(path, 0.05);

    world.step(1.0 / 60);
    EXPECT_EQ(front.lastFrame().meshes.size(), 1u);
    EXPECT_GE(front.stats().drawCalls, 2);
    EXPECT_FALSE(std::ifstream(path).good()) << "not yet due";
    for (int i = 0; i < 3; ++i) world.step(1.0 / 60);
    EXPECT_TRUE(std::ifstream(path).good());
    EXPECT_FALSE(front.screenshotPending());
    std::remove(path.c_str());
}

TEST(SdlFrontendScaleTest, AFixedRenderScaleHoldsWhateverTheFrameRate) {
    FrontendConfig config = test::offscreenConfig();
    // Has to be set before open, so this test builds its own front end instead of using the
    // fixture. Half of the 320 by 180 window is the 160 by 90 view expected below.
    config.renderScale = 0.5f;
    SdlFrontend front;
    if (!front.open(config)) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
    World world;
    world.createObject("cam").addComponent<Camera>();
    front.attach(world);
    for (int i = 0; i < 3; ++i) world.step(1.0 / 60);
    EXPECT_EQ(front.stats().viewWidth, 160);
    EXPECT_EQ(front.stats().viewHeight, 90);
    EXPECT_EQ(front.renderScale(), 0.5f);
    front.detach(world);
}

}  // namespace
}  // namespace engine::sdl
