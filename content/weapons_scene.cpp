// The gun on the car's roof: its turret and muzzle with the laser sight, the muzzle flash and the flame,
// the aim area in front of the aiming camera, the projectiles and bullet holes in the pool. Its fire
// controls, ammunition counters and flame gauge on the game screen are built in hud_scene.cpp.

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/builders.h"
#include "content/hud_scene.h"
#include "content/kit.h"
#include "content/zombie_model.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/core/portable_math.h"
#include "engine/object/layers.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/render/trail_renderer.h"
#include "engine/ui/widgets.h"
#include "game/camera/camera_follow.h"
#include "game/camera/rotate_camera.h"
#include "game/flow/flickering.h"
#include "game/flow/manager.h"
#include "game/pool/pool_item.h"
#include "game/vehicle/car_controller.h"
#include "game/weapons/bullet.h"
#include "game/weapons/effect_gun.h"
#include "game/weapons/gun_loader.h"
#include "game/weapons/gun_rotater.h"
#include "game/weapons/shootter.h"

namespace content {
namespace {

using engine::Color;
using engine::MeshKind;
using engine::Object;
using engine::Vec2;
using engine::Vec3;
using engine::World;

// ---- tuning ----------------------------------------------------------------------------------------
constexpr int kBulletsPerRun = 50;
constexpr int kRocketsPerRun = 5;
/// a straight bullet covers this / 60 units a second: 150, at every frame rate
constexpr float kBulletSpeed = 9000.f;
/// degrees of turn per screen point of drag, times 60: 10 degrees per 100 points, at every frame rate
constexpr float kAimSpeed = 6.f;
/// where the turret sits on the car, over the cabin roof
constexpr Vec3 kGunPlace{0.f, 2.15f, 0.35f};
/// the muzzle, at the barrel's tip, in the turret's frame
constexpr Vec3 kMuzzlePlace{0.f, 0.08f, 1.3f};
/// the ejection port on the turret's right side
constexpr Vec3 kShellPlace{0.26f, 0.1f, 0.1f};
/// world units from the aiming camera to its aim area
constexpr float kAimDistance = 3.f;
/// share of the screen's width from the left where the fire controls begin, and of its height where
/// they end: the aim area leaves them free, so a thumb on them never takes the aim
constexpr float kControlsLeft = 0.66f;
constexpr float kControlsTop = 0.6f;
/// pooled copies made at start-up
constexpr int kBulletCopies = 10;
constexpr int kShellCopies = 8;
constexpr int kHoleCopies = 12;
/// kilograms: an ejection push of about 5 throws a shell a few units
constexpr float kShellMass = 1.f;
/// the layer of the aim area, out of every other query's way
constexpr int kAimLayer = 9;

// ---- colours ---------------------------------------------------------------------------------------
constexpr Color kGunMetal{0.2f, 0.21f, 0.23f};
constexpr Color kGunDark{0.1f, 0.1f, 0.11f};
constexpr Color kLaser{1.f, 0.08f, 0.05f, 0.9f};
/// the laser while a shot would strike a zombie: hot and opaque, so that it reads as a hit
constexpr Color kLaserOnZombie{1.f, 0.78f, 0.2f, 1.f};
constexpr Color kTracer{1.f, 0.88f, 0.45f};
constexpr Color kBrass{0.85f, 0.66f, 0.24f};

// ---- sounds ----------------------------------------------------------------------------------------

using Clip = std::shared_ptr<const engine::AudioClip>;

Clip finish(const char* name, std::vector<float> samples, float peak) {
    engine::synth::normalize(samples, peak);
    engine::synth::clip(samples);
    return std::make_shared<const engine::AudioClip>(engine::synth::makeClip(name, std::move(samples)));
}

/// A punchy shot: a bright noise crack over a short falling thump.
Clip gunShotClip() {
    namespace synth = engine::synth;
    synth::Tone crack;
    crack.wave = synth::Wave::Noise;
    crack.duration = 0.16f;
    crack.volume = 0.9f;
    crack.lowPass = 5200.f;
    crack.envelope = {0.001f, 0.04f, 0.2f, 0.1f};
    crack.seed = 8;
    synth::Tone thump;
    thump.frequency = 170.f;
    thump.endFrequency = 60.f;
    thump.duration = 0.14f;
    thump.volume = 0.8f;
    thump.envelope = {0.001f, 0.05f, 0.3f, 0.08f};
    std::vector<float> samples = synth::render(crack);
    synth::mix(samples, synth::render(thump), 0.f);
    return finish("gun_shot", std::move(samples), 0.85f);
}

/// A dry click: a very short filtered square blip.
Clip emptyClickClip() {
    namespace synth = engine::synth;
    synth::Tone click;
    click.wave = synth::Wave::Square;
    click.frequency = 1900.f;
    click.endFrequency = 900.f;
    click.duration = 0.035f;
    click.volume = 0.5f;
    click.lowPass = 3500.f;
    click.envelope = {0.001f, 0.01f, 0.2f, 0.015f};
    return finish("empty_click", synth::render(click), 0.6f);
}

/// A whoosh: noise through a low-pass, swelling and falling away, over a rising hiss.
Clip rocketWhooshClip() {
    namespace synth = engine::synth;
    synth::Tone air;
    air.wave = synth::Wave::Noise;
    air.duration = 0.9f;
    air.volume = 0.7f;
    air.lowPass = 1400.f;
    air.envelope = {0.08f, 0.2f, 0.6f, 0.5f};
    air.seed = 51;
    synth::Tone hiss;
    hiss.wave = synth::Wave::Saw;
    hiss.frequency = 140.f;
    hiss.endFrequency = 420.f;
    hiss.duration = 0.6f;
    hiss.volume = 0.2f;
    hiss.lowPass = 900.f;
    std::vector<float> samples = synth::render(air);
    synth::mix(samples, synth::render(hiss), 0.02f);
    return finish("rocket_whoosh", std::move(samples), 0.75f);
}

/// The engine's hum: a one-second loop of whole cycles, so it repeats without a seam.
Clip engineHumClip() {
    namespace synth = engine::synth;
    synth::Tone low;
    low.wave = synth::Wave::Saw;
    low.frequency = 55.f;
    low.duration = 1.f;
    low.volume = 0.5f;
    low.lowPass = 320.f;
    low.envelope = {0.f, 0.f, 1.f, 0.f};
    synth::Tone beat = low;
    beat.wave = synth::Wave::Square;
    beat.frequency = 110.f;
    beat.volume = 0.15f;
    std::vector<float> samples = synth::render(low);
    synth::mix(samples, synth::render(beat), 0.f);
    return finish("engine_hum", std::move(samples), 0.5f);
}

// ---- effects ---------------------------------------------------------------------------------------

engine::ParticleSettings muzzleFlash() {
    engine::ParticleSettings s;
    s.duration = 0.05f;
    s.burst = 12;
    s.lifetimeMin = 0.03f;
    s.lifetimeMax = 0.08f;
    s.speedMin = 2.f;
    s.speedMax = 6.f;
    s.spread = 0.35f;
    s.shapeRadius = 0.03f;
    s.sizeStart = 1.1f;  // a star the size of the gun's body
    s.sizeEnd = 0.2f;
    s.colorStart = Color(1.f, 0.95f, 0.55f, 1.f);
    s.colorEnd = Color(1.f, 0.45f, 0.05f, 0.f);
    s.localSpace = true;
    s.maxParticles = 32;
    return s;
}

engine::ParticleSettings flameStream() {
    engine::ParticleSettings s;
    s.loop = true;
    s.rate = 140.f;
    s.lifetimeMin = 0.5f;
    s.lifetimeMax = 0.9f;
    s.speedMin = 20.f;
    s.speedMax = 28.f;
    s.spread = 0.1f;
    s.shapeRadius = 0.06f;
    // the stream rides on the gun, so it keeps its reach while the car drives into it
    s.localSpace = true;
    s.sizeStart = 0.3f;
    s.sizeEnd = 1.8f;
    s.colorStart = Color(1.f, 0.72f, 0.18f, 1.f);
    s.colorEnd = Color(0.55f, 0.08f, 0.02f, 0.f);
    s.gravity = 2.f;
    s.maxParticles = 200;
    return s;
}

// ---- the pool's samples ----------------------------------------------------------------------------

Object& sample(World& world, std::string name, const char* id, int copies) {
    Object& o = world.createObject(std::move(name));
    o.setActive(false);
    o.setLayer(engine::kIgnoreRaycastLayer);
    auto& item = o.addComponent<game::poolItem>();
    item.id = id;
    item.numberOfObjs = copies;
    return o;
}

/// "_b": a tracer with a streak behind it; the shot's sound plays when it is fired.
void bulletSample(World& world, SceneRefs& refs) {
    Object& o = sample(world, "Bullet", "_b", kBulletCopies);
    Object& mesh = part(world, o, "Mesh", MeshKind::Capsule, kTracer, Vec3(0.f), Vec3(0.07f, 0.14f, 0.07f),
                        Vec3(90, 0, 0), 1.f);
    auto& trail = o.addComponent<engine::TrailRenderer>();
    trail.lifetime = 0.12f;
    trail.startWidth = 0.06f;
    trail.endWidth = 0.f;
    trail.color = Color(1.f, 0.9f, 0.6f, 0.8f);
    trail.minVertexDistance = 0.2f;
    auto& body = o.addComponent<engine::RigidBody>();
    body.setKinematic(true);
    body.setUseGravity(false);
    // a trigger: it meets the road without being thrown about by what it passes
    o.addComponent<engine::SphereCollider>(0.08f).setTrigger(true);
    auto& shot = o.addComponent<engine::AudioSource>();
    shot.clip = gunShotClip();
    shot.volume = 0.8f;
    shot.playOnEnable = true;
    auto& bullet = o.addComponent<game::Bullet>();
    bullet.mesh = mesh;
    bullet.rgbd = body;
    bullet.trail = trail;
    addPoolSample(refs, o);
}

/// "_s": a spent brass case.
void shellSample(World& world, SceneRefs& refs) {
    Object& o = sample(world, "Shell", "_s", kShellCopies);
    part(world, o, "Case", MeshKind::Cylinder, kBrass, Vec3(0.f), Vec3(0.05f, 0.12f, 0.05f), Vec3(0.f), 0.2f);
    auto& body = o.addComponent<engine::RigidBody>();
    body.setMass(kShellMass);
    o.addComponent<engine::BoxCollider>(Vec3(0.05f, 0.12f, 0.05f));
    addPoolSample(refs, o);
}

/// "_effect1".."_effect3": small dark decals, lifted off the surface so they never flicker into it.
void holeSamples(World& world, SceneRefs& refs) {
    struct Look {
        engine::SpriteRenderer::Shape shape;
        float size;
        Color color;
    };
    const Look looks[3] = {
        {engine::SpriteRenderer::Shape::Circle, 0.22f, Color(0.04f, 0.04f, 0.04f, 1.f)},
        {engine::SpriteRenderer::Shape::SoftCircle, 0.34f, Color(0.07f, 0.06f, 0.05f, 1.f)},
        {engine::SpriteRenderer::Shape::Star, 0.3f, Color(0.09f, 0.08f, 0.07f, 1.f)},
    };
    for (int i = 0; i < 3; ++i) {
        const std::string id = "_effect" + std::to_string(i + 1);
        Object& o = sample(world, "BulletHole" + std::to_string(i + 1), id.c_str(), kHoleCopies);
        Object& decal = empty(world, &o, "Decal", Vec3(0.f, 0.f, -0.03f));
        auto& sprite = decal.addComponent<engine::SpriteRenderer>();
        sprite.shape = looks[i].shape;
        sprite.size = {looks[i].size, looks[i].size};
        sprite.color = looks[i].color;
        addPoolSample(refs, o);
    }
}

// ---- the aim area ----------------------------------------------------------------------------------

/// A box on the aim layer covering the screen share u0..u1 across and v0..v1 up, at the aim distance.
void aimArea(World& world, Object& aimCamera, std::string name, float fieldOfView, Vec2 u, Vec2 v) {
    const float halfH = kAimDistance * engine::portable::tan(glm::radians(fieldOfView) * 0.5f);
    const float halfW = halfH * 16.f / 9.f;
    const float x0 = (2.f * u.x - 1.f) * halfW, x1 = (2.f * u.y - 1.f) * halfW;
    const float y0 = (2.f * v.x - 1.f) * halfH, y1 = (2.f * v.y - 1.f) * halfH;
    Object& o =
        empty(world, &aimCamera, std::move(name), Vec3((x0 + x1) / 2.f, (y0 + y1) / 2.f, kAimDistance));
    o.setLayer(kAimLayer);
    o.addComponent<engine::BoxCollider>(Vec3(x1 - x0, y1 - y0, 0.05f)).setTrigger(true);
}

/// The turret's parts and components; it is left inactive for buildWeapons to wake.
struct Turret {
    Object& gun;
    game::Shootter& shooter;
    game::GunLoader& loader;
    game::GunRotater& rotater;
};

// ---- the turret: built inactive so that every reference is in place when it wakes ------------------
Turret turret(World& world, SceneRefs& refs, game::CarController& car, game::RotateCamera* rig) {
    Object& gun = empty(world, &car.object(), "Gun", kGunPlace);
    gun.setActive(false);
    part(world, gun, "Mount", MeshKind::Cylinder, kGunDark, Vec3(0.f, -0.16f, 0.f),
         Vec3(0.46f, 0.08f, 0.46f));
    part(world, gun, "Body", MeshKind::Box, kGunMetal, Vec3(0.f, 0.04f, 0.f), Vec3(0.36f, 0.3f, 0.72f));
    part(world, gun, "Barrel", MeshKind::Cylinder, kGunDark, Vec3(0.f, 0.08f, 0.78f), Vec3(0.12f, 1.f, 0.12f),
         Vec3(90, 0, 0));
    part(world, gun, "Sight", MeshKind::Box, kGunDark, Vec3(0.f, 0.24f, 0.1f), Vec3(0.06f, 0.08f, 0.22f));
    Object& shellPos = empty(world, &gun, "ShellPos", kShellPlace);

    Object& muzzle = empty(world, &gun, "Muzzle", kMuzzlePlace);
    auto& line = muzzle.addComponent<engine::LineRenderer>();
    line.width = 0.05f;
    line.color = kLaser;
    auto& sounds = muzzle.addComponent<engine::AudioSource>();
    Object& flash = empty(world, &muzzle, "MuzzleFlash");
    auto& flashEffect = flash.addComponent<engine::ParticleEffect>();
    flashEffect.settings = muzzleFlash();
    Object& flameObj = empty(world, &muzzle, "Flame", Vec3(0.f, 0.f, 0.1f));
    auto& flameEffect = flameObj.addComponent<engine::ParticleEffect>();
    flameEffect.settings = flameStream();
    flameObj.setActive(false);

    auto& shooter = muzzle.addComponent<game::Shootter>();
    auto& loader = muzzle.addComponent<game::GunLoader>();
    auto& effect = muzzle.addComponent<game::EffectGun>();
    auto& rotater = gun.addComponent<game::GunRotater>();

    shooter.bulletSpeed = kBulletSpeed;
    shooter.shellPos = shellPos;
    if (Object* bulletCam = world.find("BulletCamera"))
        shooter.camBullet = bulletCam->getComponent<game::CameraFollow>();
    if (Object* music = world.find("FlowAudio/MusicGame"))
        shooter.bg = music->getComponent<engine::AudioSource>();
    Object& hum = empty(world, &car.object(), "EngineSound");
    hum.setActive(false);  // enabled once its clip is set, so that the loop starts
    auto& engineSound = hum.addComponent<engine::AudioSource>();
    engineSound.clip = engineHumClip();
    engineSound.volume = 0.22f;
    engineSound.loop = true;
    engineSound.playOnEnable = true;
    hum.setActive(true);
    shooter.carAudio = engineSound;
    shooter.camController = rig;
    shooter.car = car;
    shooter.zombieHitPoint = zombieHitPointMask();
    shooter.laserDiscoverableArea =
        engine::Layers::bit(engine::kDefaultLayer) | engine::Layers::bit(kZombieBodyLayer);
    shooter.laserOnZombie = kLaserOnZombie;
    shooter.roadObjects = engine::Layers::bit(engine::kDefaultLayer);
    shooter.objectAffectedByFire = engine::kDefaultQueryMask;
    shooter.bulletsAlloted = kBulletsPerRun;
    shooter.bajukaAlloted = kRocketsPerRun;
    shooter.audios = sounds;
    shooter.throughGrenade = rocketWhooshClip();
    shooter.emptyFire = emptyClickClip();
    shooter.effect = effect;
    shooter.loader = loader;
    shooter.sc = refs.speed;

    loader.shoot = shooter;
    effect.shoot = shooter;
    effect.flameObj = flameObj;
    effect.muzzle.emplace_back(flashEffect);
    effect.FireFlame.emplace_back(flameEffect);
    return {gun, shooter, loader, rotater};
}

// ---- aiming: a camera that never draws, fixed to the car where the chase view starts ---------------
void aiming(World& world, game::CarController& car, game::RotateCamera* rig, game::GunRotater& rotater) {
    Object& aimCamera = empty(world, &car.object(), "AimCamera");
    auto& lens = aimCamera.addComponent<engine::Camera>();
    lens.setEnabled(false);
    if (rig && rig->tpCam) {
        aimCamera.setLocalPosition(rig->tpCam->localPosition());
        aimCamera.setLocalRotation(rig->tpCam->localRotation());
        if (auto* view = rig->tpCam->getComponent<engine::Camera>()) lens.fieldOfView = view->fieldOfView;
    }
    // the screen but the fire controls' corner, and wide of it for screens wider than 16:9
    aimArea(world, aimCamera, "AimArea", lens.fieldOfView, {-0.6f, kControlsLeft}, {-0.2f, 1.2f});
    aimArea(world, aimCamera, "AimAreaTop", lens.fieldOfView, {kControlsLeft, 1.6f}, {kControlsTop, 1.2f});
    rotater.camrot = rig;
    rotater.cam = lens;
    rotater.mask = engine::Layers::bit(kAimLayer);
    rotater.speed = kAimSpeed;
}

// ---- the gun's controls and counters on the game screen (hud_scene.cpp), wired to the gun ----------
void showOnScreen(World& world, SceneRefs& refs, const Turret& t) {
    const Hud hud = buildHud(world, refs, t.shooter, t.rotater);
    if (hud.bullets) t.shooter.bulletText = *hud.bullets;
    if (hud.grenades) t.shooter.grenadeText = *hud.grenades;
    if (hud.rockets) t.shooter.bajukaText = *hud.rockets;
    if (hud.gauge) t.loader.fireMask = *hud.gauge;
    if (hud.rotateImage) t.rotater.rotaterImage = *hud.rotateImage;
    if (hud.rotateButton) t.rotater.rotateIndicator = hud.rotateButton->getComponent<game::Flickering>();
}

// ---- the car and the run flow reach the gun --------------------------------------------------------
void reachGun(SceneRefs& refs, game::CarController& car, game::Shootter& shooter) {
    engine::Ref<game::Shootter> gunRef = shooter;
    car.shoot = gunRef;
    if (game::Manager* manager = refs.manager.get()) {
        manager->shoterStartThings = [gunRef] {
            if (auto* s = gunRef.get()) s->_startThings();
        };
    }
    refs.shooter = gunRef;
}

}  // namespace

void buildWeapons(World& world, SceneRefs& refs) {
    engine::Layers::setName(kAimLayer, "GunAim");
    game::CarController* car = refs.car.get();
    if (!car) return;
    game::RotateCamera* rig = car->cameraSettings.get();

    bulletSample(world, refs);
    shellSample(world, refs);
    // the rocket ("_bjk") and the grenade ("_g") come with their own components, from buildExplosives
    holeSamples(world, refs);

    const Turret gun = turret(world, refs, *car, rig);
    aiming(world, *car, rig, gun.rotater);
    showOnScreen(world, refs, gun);
    gun.gun.setActive(true);
    reachGun(refs, *car, gun.shooter);
}

}  // namespace content
