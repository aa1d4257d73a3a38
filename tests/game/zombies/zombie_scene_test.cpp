// The zombies of the built-in scene: ten on every road piece, walking at the car once the road is laid
// out, each with hit zones on the gun's hit-point layers that a cast from the car finds at 50 units.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/builders.h"
#include "content/zombie_model.h"
#include "engine/core/random.h"
#include "engine/object/layers.h"
#include "engine/object/world.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "game/pool/pool.h"
#include "game/pool/pool_item.h"
#include "game/world/path_maper.h"
#include "game/world/path_unit.h"
#include "game/zombies/shot_recevied.h"
#include "game/zombies/zombies_behaviour.h"

namespace game::test {
namespace {

constexpr double kFrame = 1.0 / 50.0;

// Builds the core, the road and the zombies of the scene without starting a run. Tests that need
// walking zombies call layOut first; the others look at the scene as it was built.
class ZombieSceneTest : public ::testing::Test {
protected:
    ZombieSceneTest() {
        // Seeded before anything is built, so that whatever draws on the shared generator gives
        // the same scene in every test.
        engine::random().setSeed(5);
        content::buildCore(world, refs);
        content::buildWorld(world, refs);
        content::buildZombies(world, refs);
        world.step(kFrame);
        // Gathered piece by piece after the first step. The pointers are borrowed from objects the
        // world owns, and stay usable because the tests destroy none of them.
        for (const auto& unit : refs.road->units)
            for (const auto& z : unit->zombie) zombies.push_back(z.get());
    }

    /// What the manager does as a run begins.
    void layOut() {
        refs.road->IntialSetup();
        // One frame lets the layout take effect before a test reads positions or casts against the
        // colliders.
        world.step(kFrame);
    }

    engine::World world;
    engine::PhysicsWorld physics{world};
    content::SceneRefs refs;
    std::vector<ZombiesBehaviour*> zombies;
};

TEST_F(ZombieSceneTest, BeforeTheFirstRunTheZombiesStandWaiting) {
    ASSERT_EQ(zombies.size(), refs.road->units.size() * 10);
    std::vector<engine::Vec3> before;
    for (auto* z : zombies) before.push_back(z->object().position());
    // Fifty frames of 0.02 s make one second, in which a walking zombie would cover about a unit;
    // the exact comparison of positions below would catch far less.
    for (int i = 0; i < 50; ++i) world.step(kFrame);
    for (std::size_t i = 0; i < zombies.size(); ++i) {
        EXPECT_FALSE(zombies[i]->canWalk);
        EXPECT_TRUE(zombies[i]->object().activeInHierarchy());
        // A kinematic body is not pulled down by gravity, so the zombies hold their places until
        // they are started.
        EXPECT_TRUE(zombies[i]->object().getComponent<engine::RigidBody>()->isKinematic());
        EXPECT_EQ(zombies[i]->object().position(), before[i]);
    }
}

TEST_F(ZombieSceneTest, EveryRoadPieceHasTenWalkingZombiesOfItsOwn) {
    layOut();
    ASSERT_FALSE(refs.road->units.empty());
    for (const auto& unit : refs.road->units) {
        ASSERT_EQ(unit->zombie.size(), 10u);
        for (const auto& z : unit->zombie) {
            ASSERT_TRUE(z);
            // Being a child of its own piece is what lets the local position below be read as a
            // place on that piece.
            EXPECT_EQ(z->object().parent(), &unit->object());
            EXPECT_TRUE(z->canWalk);
            EXPECT_TRUE(z->object().compareTag("Zombie"));
            const engine::Vec3 at = z->object().localPosition();
            // The range is half open: -9 is allowed, 9 is not.
            EXPECT_GE(at.x, -9.f);
            EXPECT_LT(at.x, 9.f);
        }
    }
    // a second after the layout nearly all have walked a unit at the car; the rest met something
    std::vector<float> before;
    for (auto* z : zombies) before.push_back(z->object().position().z);
    for (int i = 0; i < 50; ++i) world.step(kFrame);
    int walked = 0;
    for (std::size_t i = 0; i < zombies.size(); ++i) {
        const float moved = zombies[i]->object().position().z - before[i];
        // One second at one unit a second towards -z gives about -1, and the window allows a tenth
        // either way. A zombie held up by an obstacle falls outside it and is not counted.
        if (moved < -0.9f && moved > -1.1f) ++walked;
    }
    // Multiplying before dividing keeps the integer result from falling to zero: 50 zombies would
    // need 450 / 10 = 45 walkers.
    EXPECT_GE(walked, static_cast<int>(zombies.size()) * 9 / 10);
}

TEST_F(ZombieSceneTest, EveryColliderOnTheHitPointLayersIsAHitZone) {
    const uint32_t mask = content::zombieHitPointMask();
    EXPECT_EQ(engine::Layers::fromName("ZombieHead"), content::kZombieHeadLayer);
    EXPECT_EQ(engine::Layers::fromName("ZombieTorso"), content::kZombieTorsoLayer);
    EXPECT_EQ(engine::Layers::fromName("ZombieLeg"), content::kZombieLegLayer);
    // The three layers are 12, 13 and 14, and bit turns each into its place in the mask that the
    // gun's cast filters by.
    EXPECT_EQ(mask, engine::Layers::bit(12) | engine::Layers::bit(13) | engine::Layers::bit(14));
    int zones = 0;
    for (auto* c : world.allComponents()) {
        auto* col = dynamic_cast<engine::Collider*>(c);
        // Components that are not colliders and colliders on other layers are passed over, so the
        // assertion that follows applies to hit zones alone.
        if (!col || !(engine::Layers::bit(col->object().layer()) & mask)) continue;
        auto* zone = col->object().getComponent<ShotRecevied>();
        ASSERT_NE(zone, nullptr) << col->object().path();
        // A zone sits directly under its zombie, so its stored reference must agree with the
        // component found on the parent.
        EXPECT_EQ(zone->zombie.get(), col->object().parent()->getComponent<ZombiesBehaviour>());
        ++zones;
    }
    // Head, torso and legs give three zones each. The total also catches a zone that is missing,
    // which the loop by itself could not notice.
    EXPECT_EQ(zones, static_cast<int>(zombies.size()) * 3);
    for (auto* z : zombies) {
        EXPECT_NE(z->object().findChild("DropShadow"), nullptr);
        EXPECT_NE(z->object().findChild("Collider For bajuka"), nullptr);
    }
}

TEST_F(ZombieSceneTest, TheGunsCastFromFiftyUnitsFindsTheZoneAimedAt) {
    layOut();
    using Part = ShotRecevied::PartRepresents;
    // one with no other zombie on the line of fire
    const auto clear = [&](const ZombiesBehaviour* z) {
        const engine::Vec3 p = z->object().position();
        return std::none_of(zombies.begin(), zombies.end(), [&](const ZombiesBehaviour* o) {
            const engine::Vec3 q = o->object().position();
            // Another zombie is in the way if it is within 1.5 units to the side and anywhere from
            // 51 units in front of this one to 1 unit behind it. That covers the cast's start 50
            // units away with a unit to spare.
            return o != z && std::abs(q.x - p.x) < 1.5f && q.z < p.z + 1.f && q.z > p.z - 51.f;
        });
    };
    auto found = std::find_if(zombies.begin(), zombies.end(), clear);
    // Guards the dereference below in case every zombie has another one in its line.
    ASSERT_NE(found, zombies.end());
    ZombiesBehaviour& z = **found;
    const engine::Vec3 at = z.object().position();
    struct Case {
        float height;
        Part part;
    };
    // The heights are measured from the zombie's feet and pick one zone each, so a zone that is
    // misplaced or overlaps its neighbour gives the wrong part.
    for (Case c : {Case{1.72f, Part::Head}, Case{1.2f, Part::Torres}, Case{0.45f, Part::Leg}}) {
        engine::RaycastHit hit;
        // The cast is a sphere of radius 0.3 that starts on the car's side and travels along +z,
        // against the direction the zombie walks.
        ASSERT_TRUE(engine::Physics::sphereCast(at + engine::Vec3(0.f, c.height, -50.f), 0.3f,
                                                {0.f, 0.f, 1.f}, hit, 200.f, content::zombieHitPointMask()));
        auto* zone = hit.object()->getComponent<ShotRecevied>();
        ASSERT_NE(zone, nullptr);
        EXPECT_EQ(zone->part, c.part) << c.height;
        EXPECT_EQ(zone->zombie.get(), &z);
    }
}

TEST_F(ZombieSceneTest, ThePoolHoldsTheBloodSplashes) {
    // The splashes are looked up by id among all the pool's items, so other items and their order
    // do not matter.
    std::vector<std::string> ids;
    for (const auto& item : refs.pool->itemList) ids.push_back(item->id);
    for (const char* id : {"_blood1", "_blood2", "_blood3", "_blood4"})
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
}

}  // namespace
}  // namespace game::test
