#pragma once
// The player's car. It drives itself along +z a little faster every second, up to a limit, times the gear
// factor and an on/off motion factor; the player only shifts it sideways, by tilt on phones or by keys
// elsewhere, between x = -7 and 7, with a slight yaw towards the side it moves to. A road blocker or a
// barrel ends the run with the crash camera thrown into the air; a brick wall plays the wall-breaking
// effect. The car's position is set directly; its collider and kinematic body only report contacts. A
// long frame's move ends where the car's box first meets one of those, or a zombie it runs down, so that
// the next physics step reports the contact there, as it does after the short moves of a fast frame rate;
// the rest of the move is made up in the next frame. A trigger that notices the car, or a corpse, that the
// move goes wholly through is told of it as the move is made.

#include <vector>

#include <functional>

#include "engine/audio/audio_source.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/object/component.h"
#include "engine/object/ref.h"
#include "engine/physics/collider.h"
#include "engine/render/curve.h"
#include "engine/ui/widgets.h"

namespace engine {
class Collider;
class RigidBody;
}  // namespace engine

namespace game {

class RotateCamera;
class Cam360;
class SpeedChanger;
class Shootter;

class CarController : public engine::ComponentOf<CarController> {
public:
    // Scene references.
    engine::Ref<RotateCamera> cameraSettings;
    engine::Ref<game::Cam360> Cam360;
    engine::Ref<SpeedChanger> speedC;
    /// the crash camera, kept inactive under the car until a crash
    engine::Ref<engine::RigidBody> blastingCam;
    /// progress of the lane-change yaw turn over its time fraction 0..1
    engine::AnimationCurve ac = engine::AnimationCurve::easeInOut();
    engine::Ref<Shootter> shoot;

    /// units per second before the gear factor; set at run start
    float speed = 0;
    /// motion factor: 1 drives, 0 halts
    float internalHandler = 1;
    /// keeps its place along the road but still answers the steering, as on the road (the training
    /// ground); the next run's set-up clears it
    bool standsOnSpot = false;
    /// units per second: x at run start and the lower bound, y the upper bound
    engine::Vec2 speedLimit{10.f, 30.f};
    bool dead = false;
    /// the crash sound, on the car's own object (first frame)
    engine::Ref<engine::AudioSource> audio;
    /// world position on the first frame
    engine::Vec3 intialsPos{0.f};
    /// world units of sideways offset of the point the car heads for
    float xOffset = 0;
    bool WallBreakingEffect = false;
    /// steering sensitivity of the tilt
    float CarSensitivity = 1;
    engine::Ref<engine::Slider> CarSensitivitySlider;

    // The calls the car makes on the gun above it and on the run, bound by the scene's builders (a hook
    // left empty is skipped).
    /// shoot.GameOver()
    std::function<void()> shootGameOver;
    /// shoot.effectInprogress
    std::function<bool()> shootEffectInprogress;
    /// the pitch of shoot.bg and shoot.carAudio
    std::function<void(float)> shootPitch;
    /// Manager.gameOver(false): a crash ends the run
    std::function<void()> crashEndsRun;

    void onStart() override;
    void update() override;
    void onCollisionEnter(const engine::Collision& collision) override;
    void onTriggerEnter(engine::Collider& other) override;

    /// Puts the car on its starting spot and resets it for a new run.
    void intialSetup();
    void MoveLeft();
    void MoveRight();
    void nutralizeDirection();
    void OnChangeSlider();
    void carBoom();
    void WallBreakingEffectMethod();
    void removeWallEffect();
    /// Stores the sensitivity, stops the turn and the gun: the run has ended.
    void GameOver();

    engine::Routine _rotatePlayer(float targetAngle);

    /// Crashed, or stopped by the game over: nothing but the next run sets the car driving again.
    bool runEnded() const { return dead || stoppedByGameOver_; }

    // What the trace shows.
    engine::Vec3 carPosition() const;
    /// units per second the car covers along the road now: speed x gear factor x motion factor (0 while
    /// it stands on its spot)
    float travelSpeed() const;

private:
    enum class Meeting {
        None,
        /// what the car crashes into, a zombie it runs down, the wall it breaks through
        Stops,
        /// a trigger that notices the car going by, a corpse the car drives over
        Notices
    };
    /// Where the car's move from `from` to `to` ends: the first point along it, in steps of at most
    /// kSweepStep, where its box overlaps something it Stops at and was not already touching at `from`;
    /// `to` when there is none. What Notices the car on the way and is left behind is noted in passed_.
    engine::Vec3 firstMeeting(const engine::Vec3& from, const engine::Vec3& to);
    /// Tells what the move left behind in passed_ that the car went through it.
    void tellPassings();
    Meeting meetingOf(const engine::Collider& c) const;
    void steerByTilt(float dt);
    void setYaw(float yaw);
    float signedYaw() const;
    void lightFlares(float brightness);
    void turnTo(float targetAngle);
    void setGunPitch(float pitch);
    bool gunEffectInProgress() const;
    void endRun();

    bool stoppedByGameOver_ = false;
    /// world units of the last frame's move that something the car stopped at held back
    float heldBack_ = 0.f;
    /// what the last move went wholly through, in the order it met them
    std::vector<engine::Ref<engine::Collider>> passed_;
    /// colliders the car's box overlaps at one point of its move, at the move's start and at its end
    std::vector<engine::Collider*> met_, touching_, ending_;
};

}  // namespace game
