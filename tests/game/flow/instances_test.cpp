// The once-per-scene components publish themselves while the built-in scene lives and clear their
// pointer when it goes, so a later scene (or a test after this one) never reaches a destroyed one.

#include <gtest/gtest.h>

#include "content/scene.h"
#include "engine/object/world.h"
#include "engine/physics/physics_world.h"
#include "game/ads/corvan_add_ons.h"
#include "game/anim/transform_animations.h"
#include "game/flow/manager.h"
#include "game/flow/scenes.h"
#include "game/hud/ui_stuff.h"
#include "game/pool/pool.h"
#include "game/score/points_counter.h"
#include "game/vehicle/speed_changer.h"
#include "tests/game/flow/flow_fixture.h"

namespace game::test {
namespace {

struct Published {
    const char* name;
    const void* (*get)();
};

const Published kPublished[] = {
    {"Manager", []() -> const void* { return Manager::ins; }},
    {"Scenes", []() -> const void* { return Scenes::ins; }},
    {"UiStuff", []() -> const void* { return UiStuff::ins; }},
    {"CorvanAddOns", []() -> const void* { return CorvanAddOns::ins; }},
    {"TransformAnimations", []() -> const void* { return TransformAnimations::ins; }},
    {"Pool", []() -> const void* { return Pool::ins; }},
    {"PointsCounter", []() -> const void* { return PointsCounter::ins; }},
    {"SpeedChanger", []() -> const void* { return SpeedChanger::ins; }},
};

TEST(Instances, EachIsSetWhileTheSceneLivesAndClearedWhenItIsDestroyed) {
    Services services;
    resetProgramState();
    {
        engine::World world;
        engine::PhysicsWorld physics{world};
        content::buildScene(world);
        world.step(kDt);
        for (const auto& p : kPublished) EXPECT_NE(p.get(), nullptr) << p.name;
    }
    for (const auto& p : kPublished) EXPECT_EQ(p.get(), nullptr) << p.name;
}

}  // namespace
}  // namespace game::test
