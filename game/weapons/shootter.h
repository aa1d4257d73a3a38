#pragma once
// The player's gun: its muzzle is the origin of every shot and its forward the line of fire. One bullet
// per press, resolved at once by two sphere casts (zombie hit zones, then what stands on the road); one
// bazooka rocket per press, launched as a body; the flame weapon while its control is held, as long as
// the gauge lasts; and the laser sight, drawn every frame after all other work along the shot's own casts,
// so that it ends where a shot fired now would strike, and takes its on-target colour when that is a
// zombie. Keeps the ammunition counters and their labels, and starts the first-hit slow-motion shot.

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/object/component.h"
#include "engine/object/ref.h"
#include "engine/physics/raycast_hit.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/widgets.h"

namespace game {

class CameraFollow;
class RotateCamera;
class CarController;
class SpeedChanger;
class Pool;
class EffectGun;
class GunLoader;

class Shootter : public engine::ComponentOf<Shootter> {
public:
    Shootter() { fireFound_.reserve(kFlameHitRoom); }

    /// seconds of flight of a bullet that hits no zombie; also the life of an ejected shell
    float bulletTravelTime = 0.33f;
    /// speed factor of a straight flight: the bullet moves forward x unscaled frame time x this per second
    float bulletSpeed = 0;
    /// where spent shells are ejected
    engine::ObjectRef shellPos;
    /// the bullet-follow camera of the first-hit shot
    engine::Ref<CameraFollow> camBullet;
    /// background music and engine sound: slowed down with time
    engine::Ref<engine::AudioSource> bg;
    engine::Ref<engine::AudioSource> carAudio;
    engine::Ref<RotateCamera> camController;
    engine::Ref<CarController> car;
    /// layer masks
    uint32_t zombieHitPoint = 0;
    /// not read: the laser ends where the shot's casts strike
    uint32_t laserDiscoverableArea = 0;
    uint32_t roadObjects = 0;
    /// not read: the flame's ray takes the default query mask
    uint32_t objectAffectedByFire = 0;
    /// bullets at the start of each run
    int bulletsAlloted = 0;
    int bulletInGameCount = 0;
    /// not read
    int grenadeAlloted = 0;
    /// raised only by collected bullets
    int grenadeInGameCount = 0;
    /// rockets at the start of each run
    int bajukaAlloted = 0;
    int bajukaInGameCount = 0;
    engine::Ref<engine::TextLabel> bulletText, grenadeText, bajukaText;
    /// the pool, taken on the first frame
    engine::Ref<Pool> pool;
    /// the pooled projectiles parked in the gun, or empty when the pool had none
    engine::ObjectRef loadedBullet, loadedGrande, loadedBajuka;
    /// the last shot's cast
    engine::RaycastHit objectHit;
    /// what a shot fired at the laser sight's last drawing would strike: the zombie zone the bullet flies
    /// to, else what the road-object cast meets; no collider when the shot would strike nothing
    engine::RaycastHit laserHit;
    /// the line on this object, taken on the first frame
    engine::Ref<engine::LineRenderer> laser;
    /// the line's colour while a zombie is under it; its own colour otherwise
    engine::Color laserOnZombie{1.f, 1.f, 1.f, 1.f};
    /// not read
    float rpm = 3;
    /// one-shot sounds
    engine::Ref<engine::AudioSource> audios;
    /// the bazooka launch and the empty-gun click
    std::shared_ptr<const engine::AudioClip> throughGrenade;
    std::shared_ptr<const engine::AudioClip> emptyFire;
    /// the bullet label's colour as found on the first frame
    engine::Color intialColor;
    /// true while the first-hit shot plays: the gun and the bazooka do nothing then
    bool effectInprogress = false;
    /// true from a zombie hit until the cool-down clears it: no new first-hit shot meanwhile
    bool firstHit = false;
    engine::Ref<EffectGun> effect;
    engine::Ref<GunLoader> loader;
    /// its gear factor scales the rocket's launch
    engine::Ref<SpeedChanger> sc;
    /// The on-screen controls of the gun and of the bazooka. Their keys stand in for a touch: each fires
    /// only while one of its controls could take one, so never on the start screen.
    std::vector<engine::Ref<engine::Button>> shootControls;
    std::vector<engine::Ref<engine::Button>> launcherControls;

    void onStart() override;
    void lateUpdate() override;

    /// A new run: ammunition, labels and the gun loaded.
    void _startThings();
    void Shoot();
    void ShootLauncher();
    /// The flame control went down or up; the spent gauge also lifts it.
    void fireButtonDown();
    void fireButtonUp();
    /// The run ended: the flame stops and its gauge with it.
    void GameOver();
    /// Adds ammunition one every 60th of a second of real time, from the next frame on.
    void bulletsCollected(int bulletsNumber);
    /// Nothing launches grenades.
    void ShootGreande() {}
    void ShootGreandeDemo() {}

    engine::Routine _FireEveryBody();
    engine::Routine AddBullet(int bulletsNumber);

private:
    void showCount(const engine::Ref<engine::TextLabel>& label, int count);
    /// Red label and a short shrink-and-back pulse of its panel.
    void flagEmpty(const engine::Ref<engine::TextLabel>& label);
    void zombieCast(engine::Object& bullet);
    void roadObjectCast();
    /// The shot's two casts from the muzzle along its forward, each into `hit`.
    bool castZombies(engine::RaycastHit& hit) const;
    bool castRoadObjects(engine::RaycastHit& hit) const;
    /// The laser from the muzzle to where a shot fired now would strike.
    void drawLaser();

    /// the bazooka label's own colour, restored when a run starts
    engine::Color bajukaIntialColor_;
    /// the laser line's own colour, as found on the first frame
    engine::Color laserColor_;
    /// colliders around the flame in a frame, kept so that a burning frame allocates nothing; a frame
    /// that finds more grows the list once
    static constexpr std::size_t kFlameHitRoom = 256;
    std::vector<engine::Collider*> fireFound_;
};

}  // namespace game
