// The run's HUD and the training screen of the built-in scene on every screen of screen_sizes.h: every
// control lies inside the screen's safe area and off the car and the road just ahead of it, in the chase
// view and in the rotated-camera view, and on the training ground.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/scene.h"
#include "engine/input/input.h"
#include "engine/object/object.h"
#include "engine/object/world.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/settings_store.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets.h"
#include "game/flow/manager.h"
#include "game/flow/scenes.h"
#include "game/flow/training_system.h"
#include "game/vehicle/car_controller.h"
#include "game/weapons/gun_rotater.h"
#include "tests/game/flow/screen_sizes.h"

namespace {

constexpr double kDt = 1.0 / 60.0;

engine::Object* findBelow(engine::Object& root, std::string_view name) {
    for (engine::Object* c : root.children()) {
        if (c->name() == name) return c;
        if (engine::Object* found = findBelow(*c, name)) return found;
    }
    return nullptr;
}

void collect(engine::Object& o, std::vector<engine::Object*>& out) {
    if (!o.activeInHierarchy()) return;
    if (o.getComponent<engine::Button>()) out.push_back(&o);
    for (engine::Object* c : o.children()) collect(*c, out);
}

class LayoutTest : public ::testing::Test {
protected:
    ~LayoutTest() override {
        engine::Screen::set(1280, 720);
        engine::Screen::setPixelRatio(1.f);
        engine::Screen::setSafeArea({});
    }
    LayoutTest() {
        engine::input().clear();
        engine::settings().deleteAll();
        refs = content::buildScene(world);
        step(1);
    }
    void step(int frames) {
        while (frames-- > 0) world.step(kDt);
    }

    /// Screen rect around the car's parts and the road 3 to 12 units ahead of it, half a lane each side.
    engine::Rect carRect(engine::Vec2 screen, bool road) const {
        const engine::Camera* cam = engine::Camera::active(world);
        engine::Vec2 lo(1e9f), hi(-1e9f);
        auto add = [&](const engine::Vec3& p) {
            const engine::Vec3 s = cam->worldToScreenPoint(p, screen);
            if (s.z <= 0.f) return;
            lo = glm::min(lo, engine::Vec2(s.x, s.y));
            hi = glm::max(hi, engine::Vec2(s.x, s.y));
        };
        engine::Object& car = refs.car->object();
        std::vector<engine::MeshRenderer*> parts;
        car.getComponentsInChildren(parts);
        for (const engine::MeshRenderer* m : parts) {
            const engine::Object& o = m->object();
            if (!o.activeInHierarchy()) continue;
            const engine::Vec3 half = o.lossyScale() * 0.5f;
            for (int i = 0; i < 8; ++i)
                add(o.position() + o.rotation() * engine::Vec3(i & 1 ? half.x : -half.x,
                                                               i & 2 ? half.y : -half.y,
                                                               i & 4 ? half.z : -half.z));
        }
        const engine::Vec3 c = car.position();
        if (road)
            for (float dz : {3.f, 12.f})
                for (float dx : {-4.f, 4.f}) add(c + engine::Vec3(dx, 0.f, dz));
        lo = glm::max(lo, engine::Vec2(0.f));
        hi = glm::min(hi, screen);
        return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }

    /// Every control shown below `root` at each screen: inside the safe area, off the car.
    void expectClear(engine::Object& root, std::size_t fewest, const char* view, bool road = true) {
        std::vector<engine::Object*> controls;
        collect(root, controls);
        ASSERT_GE(controls.size(), fewest);
        for (const test_screens::ScreenSize& s : test_screens::kScreenSizes) {
            SCOPED_TRACE(std::string(view) + " on a " + s.name);
            s.apply();
            step(1);
            const engine::Vec2 size = s.pixels();
            const engine::Rect car = carRect(size, road);
            ASSERT_GT(car.w, 0.f);
            // the safe area, and a margin inside it of at least 16 reference pixels
            const engine::Vec4 safe = test_screens::safePixels(s);
            const float margin = 16.f * size.y / 720.f - 0.01f;
            for (const engine::Object* c : controls) {
                const engine::Rect r = engine::screenRect(*c, size);
                EXPECT_GE(r.x, safe.x + margin) << c->name();
                EXPECT_LE(r.x + r.w, safe.z - margin) << c->name();
                EXPECT_GE(r.y, safe.y + margin) << c->name();
                EXPECT_LE(r.y + r.h, safe.w - margin) << c->name();
                EXPECT_FALSE(r.overlaps(car)) << c->name() << " covers the car at " << car.x << ", " << car.y
                                              << " size " << car.w << " x " << car.h;
            }
        }
    }

    engine::World world;
    engine::PhysicsWorld physics{world};
    content::SceneRefs refs;
};

class HudLayoutTest : public LayoutTest {
protected:
    HudLayoutTest() {
        refs.manager->StartGame();
        step(240);
    }
    void expectClear(const char* view, bool road = true) {
        engine::Object* hud = findBelow(*refs.gameScreen, "controllerCanvas");
        ASSERT_NE(hud, nullptr);
        // shoot, bazooka, flame, rotate camera, gear up and down
        LayoutTest::expectClear(*hud, 6u, view, road);
    }
};

TEST_F(HudLayoutTest, ControlsStayInTheSafeAreaAndOffTheCarInTheChaseView) {
    expectClear("chase view");
}

TEST_F(HudLayoutTest, ControlsStayOffTheCarInTheRotatedView) {
    auto* aim = world.findComponent<game::GunRotater>();
    ASSERT_NE(aim, nullptr);
    engine::Object& gun = aim->rotateObject ? *aim->rotateObject : aim->object();
    for (float yaw : {-15.f, 15.f}) {  // the aim of a player who tracks zombies on the road
        gun.setEulerAngles(engine::Vec3(5.f, yaw, 0.f));
        aim->toggleCamSensitivity();
        step(30);
        expectClear(yaw < 0 ? "rotated left" : "rotated right", false);
        aim->toggleCamSensitivity();
        step(30);
    }
}

using TrainingLayoutTest = LayoutTest;

TEST_F(TrainingLayoutTest, ControlsStayInTheSafeAreaAndOffTheStandingCar) {
    refs.scenes->TrainingSeason();
    step(150);
    game::TrainingSystem* training = refs.training.get();
    ASSERT_NE(training, nullptr);
    ASSERT_TRUE(training->isActiveAndEnabled());
    // the message panel, fire, bazooka, flame, gear up and down
    expectClear(*refs.trainingScreen, 6u, "training");
    // and where the player has steered the car to, either side
    for (float x : {-7.f, 7.f}) {
        engine::Object& car = refs.car->object();
        const engine::Vec3 p = car.position();
        car.setPosition(engine::Vec3(x, p.y, p.z));
        step(1);
        expectClear(*refs.trainingScreen, 6u, x < 0 ? "training, steered left" : "training, steered right");
    }
}

}  // namespace
