#pragma once
// `deadlane --autoplay`: a bot that plays run after run like a decent player, only through the input a
// player's devices feed. On the start screen it presses Start; on the road it steers around blockers and
// barrels with A and D, drags on the aim area to turn the gun at the nearest zombie and fires with left
// Control, shoots fuel and explosive barrels, holds the flame control for zombies close by and fires the
// bazooka (left Shift) at walls and at a blocker it cannot steer round; on the training screen it deals
// with each object shown and closes each message.
//
// Added to the world after the input's feeders and before the pointer path (engine::UiEvents), so that
// its presses reach the controls in the same frame. Deterministic: it reads the scene and the frame's
// times, and draws its few whims (how long it waits on the start screen, which gear a run is driven in,
// how many fuel barrels it goes for) from a generator of its own seeded with the run's seed.

#include <cstdint>
#include <vector>

#include "app/autoplay/autoplay_hand.h"
#include "app/autoplay/autoplay_sight.h"
#include "app/autoplay/autoplay_steering.h"
#include "content/scene.h"
#include "engine/object/system.h"

namespace app {

class Autoplay : public engine::System {
public:
    Autoplay(const content::SceneRefs& refs, engine::Input& input, uint64_t seed);

    void beginFrame(engine::World& world) override;

private:
    enum class Mode { Idle, Training, Road };
    enum class Weapon { Gun, Rocket, Flame };
    struct Target {
        const Thing* thing = nullptr;
        Weapon weapon = Weapon::Gun;
        engine::Vec3 aimPoint{0.f};
        /// world units the line of fire may pass from the aim point and still strike
        float tolerance = 0;
    };
    struct Recent {
        const engine::Object* object;
        double at;
    };
    struct Seen {
        const engine::Object* object;
        engine::Vec3 position;
    };

    void onStartScreen(engine::World& world, double now);
    void onTraining(engine::World& world, double now);
    void onRoad(engine::World& world, double now);
    /// Holds A or D towards the position chosen for the car, for a frame of `frame` seconds; returns the
    /// obstacle in the way, if close.
    const Thing* steer(float frame);
    void shiftGears(double now);
    Target chooseTarget(const Thing* cornered, bool training, double now) const;
    bool reachable(const engine::Vec3& point) const;
    /// Moves the line of fire and what it may aim at on to where they will be when this frame's shot
    /// flies: each as far as it moved over the last frame, for this frame's length.
    void lead(const engine::World& world);
    void useWeapon(engine::World& world, const Target& target, bool training, double now);
    void holdFlame(engine::World& world, bool wanted);
    /// Lets go of the steering keys the bot holds.
    void releaseSteering();
    bool shotRecently(const engine::Object* o, double now) const;
    /// Lets go of everything when what the bot is doing changes; a run on the road picks its gear.
    void enter(Mode mode);
    /// 0..1 from the bot's own generator.
    double whim();

    content::SceneRefs refs_;
    AutoplayHand hand_;
    Sight sight_;
    uint64_t state_;
    float aimRate_ = 0;

    // start screen
    double startDue_ = -1;
    double lastStart_ = -1e9;
    // training
    double messageSeen_ = -1;
    Mode mode_ = Mode::Idle;
    // the run
    int runGear_ = 3;
    int fuelWanted_ = 0;
    /// the fuel barrels shot at in this run
    std::vector<const engine::Object*> fuelShot_;
    double lastGearChange_ = -1e9;
    float laneTarget_ = 0;
    /// what the car must not touch this frame, and the things they are (kept to spare a frame's allocations)
    std::vector<Obstacle> obstacles_;
    std::vector<const Thing*> obstacleThings_;
    int steerDirection_ = 0;
    double lastShot_ = -1e9, lastRocket_ = -1e9;
    std::vector<Recent> recentShots_;
    bool flameHeld_ = false;
    /// where things and the car stood at the last frame's look, and that frame's length (0: none seen)
    std::vector<Seen> lastSeen_, seen_;
    engine::Vec3 lastCar_{0.f};
    float lastCarYaw_ = 0;
    float lastFrame_ = 0;
    /// degrees the car's yaw will turn the gun by after this frame's drag, as it turned over the last frame
    float carTurn_ = 0;
};

}  // namespace app
