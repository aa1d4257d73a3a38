// A run of the whole built-in scene: the gun's shot at a zombie kills it when the bullet gets there, and
// the end-of-run count-up shows the kill and whether it was a head shot.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "content/scene.h"
#include "engine/core/random.h"
#include "engine/object/world.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/widgets.h"
#include "game/flow/manager.h"
#include "game/score/points_counter.h"
#include "game/weapons/shootter.h"
#include "game/world/path_maper.h"
#include "game/world/path_unit.h"
#include "game/zombies/shot_recevied.h"
#include "game/zombies/zombies_behaviour.h"

namespace game::test {
namespace {

constexpr double kFrame = 1.0 / 50.0;
using Part = ShotRecevied::PartRepresents;

struct Aim {
    const char* name;
    float height;  // units below the line of fire where the zombie's feet go
    Part part;
    const char* headShots;
};

void PrintTo(const Aim& aim, std::ostream* out) {
    *out << aim.name;
}

class ZombieRunTest : public ::testing::TestWithParam<Aim> {
protected:
    ZombieRunTest() {
        engine::random().setSeed(9);
        PointsCounter::zombie = 0;
        PointsCounter::timePlayed = 0;
        refs = content::buildScene(world);
    }
    void seconds(double s) {
        for (int i = 0; i < static_cast<int>(s / kFrame + 0.5); ++i) world.step(kFrame);
    }

    engine::World world;
    engine::PhysicsWorld physics{world};
    content::SceneRefs refs;
};

TEST_P(ZombieRunTest, AShotZombieDiesWhenTheBulletArrivesAndTheCountUpShowsIt) {
    const Aim aim = GetParam();
    seconds(0.5);
    refs.manager->StartGame();
    seconds(3.5);
    Shootter& gun = *refs.shooter;
    ZombiesBehaviour& z = *refs.road->units.back()->zombie.front();
    ASSERT_TRUE(z.canWalk);

    // stand the zombie 40 units down the line of fire, the zone aimed at on the line
    engine::Vec3 spot = gun.object().position() + gun.object().forward() * 40.f;
    spot.y -= aim.height;
    z.object().getComponent<engine::RigidBody>()->movePosition(spot);
    world.step(kFrame);
    const engine::Vec3 muzzle = gun.object().position();
    const engine::Vec3 along = gun.object().forward();
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::sphereCast(muzzle, 0.3f, along, hit, 200.f, gun.zombieHitPoint));
    ASSERT_EQ(hit.object()->getComponent<ShotRecevied>()->zombie.get(), &z);
    ASSERT_EQ(hit.object()->getComponent<ShotRecevied>()->part, aim.part);

    const int kills = PointsCounter::ins->zombieCount();
    gun.Shoot();
    EXPECT_EQ(PointsCounter::ins->headshots, aim.part == Part::Head ? 1 : 0);
    EXPECT_TRUE(z.canWalk);  // the bullet is still on its way
    seconds(2.0);
    EXPECT_FALSE(z.canWalk);
    EXPECT_EQ(PointsCounter::ins->zombieCount(), kills + 1);

    refs.manager->gameOver(true);
    seconds(10.0);
    EXPECT_EQ(PointsCounter::ins->textHeadFinal->text(), aim.headShots);
    EXPECT_EQ(PointsCounter::ins->textZombieFinal->text(), "Zombie: " + std::to_string(kills + 1));
}

INSTANTIATE_TEST_SUITE_P(Zones, ZombieRunTest,
                         ::testing::Values(Aim{"Head", 1.72f, Part::Head, "Head Shots: 1"},
                                           Aim{"Torso", 1.25f, Part::Torres, "Head Shots: 0"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game::test
