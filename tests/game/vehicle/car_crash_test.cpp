// The car's contacts: road blockers and barrels end the run, brick walls fall and play the turn.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/object/object.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigid_body.h"
#include "game/flow/manager.h"
#include "game/vehicle/car_controller.h"
#include "game/vehicle/speed_changer.h"
#include "game/weapons/shootter.h"
#include "game/world/wall_maker.h"
#include "tests/engine/core/log_capture.h"
#include "vehicle_test_support.h"

namespace {

using engine::Vec3;
using vehicle_test::VehicleWorld;

/// Records the named messages its object receives.
class Receiver : public engine::ComponentOf<Receiver> {
public:
    struct Received {
        std::string name;
        engine::MessageArg arg;
    };
    std::vector<Received> received;

    bool onMessage(std::string_view name, const engine::MessageArg& arg) override {
        received.push_back({std::string(name), arg});
        return true;
    }
};

class CarCrashTest : public VehicleWorld {
protected:
    /// A free-standing obstacle across the lane `ahead` units in front of the car.
    Receiver& obstacle(const char* tag, float ahead) {
        engine::Object& o = world.createObject(tag);
        o.setTag(tag);
        o.setPosition(car->object().position() + Vec3(0.f, 0.8f, ahead));
        o.addComponent<engine::BoxCollider>(Vec3(3.f, 1.6f, 0.8f));
        // road blockers and barrels are loose bodies; the car's own body is kinematic
        o.addComponent<engine::RigidBody>().setUseGravity(false);
        return o.addComponent<Receiver>();
    }
    /// A standing brick wall across the lane `ahead` units in front of the car: its trigger and, over it,
    /// `bricks` still bricks without colliders that fall once the wall is knocked down.
    Receiver& brickWall(float ahead, int bricks = 0) {
        engine::Object& o = world.createObject("Wall");
        o.setActive(false);  // wired before it is first active, as on its road piece
        o.setTag("Bricks");
        o.setPosition(car->object().position() + Vec3(0.f, 0.8f, ahead));
        auto& maker = o.addComponent<game::WallMaker>();
        auto& col = o.addComponent<engine::BoxCollider>(Vec3(3.f, 1.6f, 0.8f));
        col.setTrigger(true);
        maker.col = col;
        auto& crumble = o.addComponent<engine::AudioSource>();
        crumble.clip = std::make_shared<engine::AudioClip>(
            engine::AudioClip{"crumble", 44100, std::vector<float>(4410)});
        maker.WallFall = crumble;
        for (int i = 0; i < bricks; ++i) {
            engine::Object& brick = world.createObject("Brick", &o);
            brick.setTag("Bricks");
            auto& body = brick.addComponent<engine::RigidBody>();
            body.setKinematic(true);
            auto& c = brick.addComponent<engine::BoxCollider>(Vec3(0.8f, 0.4f, 0.4f));
            c.setEnabled(false);
            maker.Bricks.emplace_back(body);
            maker.BricksCol.emplace_back(c);
        }
        o.setActive(true);
        maker.SetupThings();
        return o.addComponent<Receiver>();
    }
    /// Drives until the car has crashed, at most `frames` frames.
    void driveUntilDead(int frames = 120) {
        for (int i = 0; i < frames && !car->dead; ++i) step();
    }

    engine::RigidBody& crashCam() const { return *car->blastingCam; }
};

TEST_F(CarCrashTest, BlockerEndsTheRunAndThrowsTheCrashCamera) {
    build(/*withFlow=*/true);
    car->intialSetup();
    obstacle("Blocker", 6.f);
    const engine::Object& view = *rig->currentActive;
    driveUntilDead();
    ASSERT_TRUE(car->dead);

    EXPECT_TRUE(crashCam().object().activeSelf());
    EXPECT_EQ(crashCam().object().parent(), car->object().parent());  // left behind with the wreck
    EXPECT_NEAR(glm::length(crashCam().object().position() - view.position()), 0.f, 1.f);
    EXPECT_FALSE(rig->object().activeSelf());
    EXPECT_EQ(car->internalHandler, 0.f);
    EXPECT_TRUE(car->audio->isPlaying());
    for (auto& wheel : speed->tyre) EXPECT_FALSE(wheel->move);
    EXPECT_TRUE(refs.manager->sceneChanging);  // gameOver(false) took the run's end
    EXPECT_TRUE(car->runEnded());

    const engine::Vec3 wreck = car->object().position();
    const float camHeight = crashCam().object().position().y;
    steps(6);
    EXPECT_GT(crashCam().object().position().y, camHeight);  // thrown up
    steps(30);
    EXPECT_EQ(car->object().position(), wreck);
}

TEST_F(CarCrashTest, BarrelIsSetOffOnceAndASecondContactDoesNothing) {
    build();
    car->intialSetup();
    Receiver& barrel = obstacle("Barrel", 6.f);
    driveUntilDead();
    ASSERT_TRUE(car->dead);
    ASSERT_EQ(barrel.received.size(), 1u);
    EXPECT_EQ(barrel.received[0].name, "bulletHit");
    EXPECT_TRUE(std::holds_alternative<std::monostate>(barrel.received[0].arg));

    // Another barrel and a blocker pushed into the wreck: nothing more happens.
    Receiver& second = obstacle("Barrel", 0.f);
    Receiver& blocker = obstacle("Blocker", 0.f);
    ASSERT_FALSE(car->audio->voices().empty());
    const uint32_t crashVoice = car->audio->voices().front().id;
    steps(10);
    EXPECT_TRUE(second.received.empty());
    EXPECT_TRUE(blocker.received.empty());
    ASSERT_FALSE(car->audio->voices().empty());
    EXPECT_EQ(car->audio->voices().front().id, crashVoice);  // the crash is not played again
}

TEST_F(CarCrashTest, OtherTagsAreDrivenInto) {
    build();
    car->intialSetup();
    Receiver& zombie = obstacle("Zombie", 6.f);
    steps(60);
    EXPECT_FALSE(car->dead);
    EXPECT_TRUE(zombie.received.empty());
    EXPECT_TRUE(rig->object().activeSelf());
}

TEST_F(CarCrashTest, BrickWallFallsAtAQuarterPitchAndPlaysTheTurnOnce) {
    build();
    car->intialSetup();
    Receiver& wall = brickWall(6.f);
    for (int i = 0; i < 60 && wall.received.empty(); ++i) step();
    ASSERT_EQ(wall.received.size(), 1u);
    EXPECT_EQ(wall.received[0].name, "CarHit");
    EXPECT_FLOAT_EQ(std::get<float>(wall.received[0].arg), 0.25f);
    EXPECT_TRUE(car->WallBreakingEffect);
    EXPECT_TRUE(car->Cam360->effectRunning());
    EXPECT_FLOAT_EQ(world.time().timeScale(), 0.05f);

    // More bricks while the turn runs are driven through: no second effect beside the first.
    Receiver& more = brickWall(2.f);
    steps(300);
    EXPECT_TRUE(more.received.empty());
    EXPECT_FALSE(car->dead);
}

// The gun's aim areas ride on the car as triggers, so a brick thrown about after the wall fell can meet
// the car as a trigger contact. It carries the wall's tag, but it is no wall.
TEST_F(CarCrashTest, ALooseBrickOfTheFallenWallStartsNoSecondTurn) {
    build();
    car->intialSetup();
    engine::Object& aimArea = world.createObject("AimArea", &car->object());
    aimArea.setLocalPosition(Vec3(0.f, 4.5f, -6.5f));
    aimArea.addComponent<engine::BoxCollider>(Vec3(6.f, 3.f, 0.05f)).setTrigger(true);
    Receiver& wall = brickWall(6.f, /*bricks=*/3);
    for (int i = 0; i < 60 && wall.received.empty(); ++i) step();
    ASSERT_TRUE(car->WallBreakingEffect);
    car->removeWallEffect();  // the turn has ended

    const engine::test::LogLines errors;
    engine::RigidBody& brick = *wall.object().getComponent<game::WallMaker>()->Bricks[0];
    ASSERT_FALSE(brick.isKinematic());
    brick.setUseGravity(false);
    brick.object().setPosition(aimArea.position());
    steps(10);
    EXPECT_FALSE(car->WallBreakingEffect);
    EXPECT_EQ(wall.received.size(), 1u);
    EXPECT_TRUE(errors.lines.empty()) << errors.lines.front();
}

// While the gun's own slow-motion shot runs, the wall falls at full pitch and no turn is played.
TEST_F(CarCrashTest, BricksDuringTheGunsEffectOnlyKnockTheWallDown) {
    build();
    car->intialSetup();
    // The gun stays asleep: only its effect flag and its two sound sources matter here.
    engine::Object& gunObject = world.createObject("Gun");
    gunObject.setActive(false);
    auto& gun = gunObject.addComponent<game::Shootter>();
    auto& music = world.createObject("Music").addComponent<engine::AudioSource>();
    auto& engineSound = world.createObject("Engine").addComponent<engine::AudioSource>();
    gun.bg = music;
    gun.carAudio = engineSound;
    car->shoot = gun;

    gun.effectInprogress = true;
    Receiver& wall = brickWall(6.f);
    for (int i = 0; i < 60 && wall.received.empty(); ++i) step();
    ASSERT_EQ(wall.received.size(), 1u);
    EXPECT_FLOAT_EQ(std::get<float>(wall.received[0].arg), 1.f);
    EXPECT_FALSE(car->WallBreakingEffect);
    EXPECT_FALSE(car->Cam360->effectRunning());
    EXPECT_TRUE(rig->object().activeSelf());

    gun.effectInprogress = false;  // the next wall plays the turn, with the music and engine slowed
    Receiver& next = brickWall(6.f);
    for (int i = 0; i < 60 && next.received.empty(); ++i) step();
    ASSERT_EQ(next.received.size(), 1u);
    EXPECT_FLOAT_EQ(std::get<float>(next.received[0].arg), 0.25f);
    EXPECT_FLOAT_EQ(music.pitch, 0.25f);
    EXPECT_FLOAT_EQ(engineSound.pitch, 0.25f);
    car->removeWallEffect();
    EXPECT_FLOAT_EQ(music.pitch, 1.f);
}

// A new run after a crash, begun by the manager as in the game.
TEST_F(CarCrashTest, NewRunAfterACrashPutsEverythingBack) {
    build(/*withFlow=*/true);
    game::Manager& manager = *refs.manager;
    manager.StartGame();
    steps(150);  // the set-up comes 2.4 s after the start
    ASSERT_FALSE(manager.sceneChanging);
    car->MoveLeft();
    speed->increasseSpeed();
    steps(40);
    obstacle("Blocker", 6.f);
    driveUntilDead();
    ASSERT_TRUE(car->dead);
    steps(11 * 60);  // the end sequence
    ASSERT_FALSE(manager.sceneChanging);

    manager.StartGame();
    steps(150);
    EXPECT_FALSE(car->dead);
    EXPECT_FALSE(car->runEnded());
    EXPECT_EQ(crashCam().object().parent(), &car->object());
    EXPECT_FALSE(crashCam().object().activeSelf());
    EXPECT_TRUE(rig->object().activeSelf());
    EXPECT_NEAR(yaw(), 0.f, 1e-3f);
    EXPECT_NEAR(car->object().position().x, 0.f, 1e-4f);
    EXPECT_EQ(car->xOffset, 0.f);
    EXPECT_EQ(car->internalHandler, 1.f);
    EXPECT_EQ(speed->speedChangerUi, 3);
    for (auto& wheel : speed->tyre) EXPECT_TRUE(wheel->move);
    // speedLimit.x at the reset, then the per-frame ramp of the frames since
    EXPECT_LT(car->speed, car->speedLimit.x + 0.003f * 20);
}

}  // namespace
