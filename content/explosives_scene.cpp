// What blows up: the explosive and fuel barrels of the pool, the bazooka rocket, the grenade and the
// scorch mark they leave, the explosion effect and boom they share, and the scenery that stops a rocket
// (roadside wrecks tagged "Shot", buildings and the ground beside the road tagged "ColliderTrigger").

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/builders.h"
#include "content/kit.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/object/layers.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/render/trail_renderer.h"
#include "game/anim/rotate_self.h"
#include "game/camera/rotate_camera.h"
#include "game/hud/ui_stuff.h"
#include "game/pool/pool_item.h"
#include "game/score/timer.h"
#include "game/vehicle/car_controller.h"
#include "game/vehicle/crash_blast.h"
#include "game/weapons/bajuka.h"
#include "game/weapons/barrel.h"
#include "game/weapons/fuel_barrel.h"
#include "game/weapons/grenade.h"
#include "game/weapons/shootter.h"

namespace content {
namespace {

using engine::Color;
using engine::MeshKind;
using engine::Object;
using engine::Vec3;

// ---- tuning ----------------------------------------------------------------------------------------
/// seconds of fuel a fuel barrel gives (and half its bullets): the refuel message says 30
constexpr int kFuelSeconds = 30;
/// copies of a rocket and a grenade when the gun brought none
constexpr int kRocketCopies = 7;  // a run's five rockets in the air, one parked at the muzzle, one spare
constexpr int kGrenadeCopies = 1;
/// marks on the road at once: a chain of every barrel on the road, and rockets, within 15 s
constexpr int kBurnCopies = 14;
/// kilograms: with the gun's launch (5 x car speed x gear) the rocket leaves at 25 to 50 units a second
constexpr float kRocketMass = 2.f;
constexpr float kGrenadeMass = 0.5f;
/// kilograms: a full drum, ten zombies' weight, so that a zombie walking into it hardly shoves it
constexpr float kBarrelMass = 25.f;
/// 0 is heard alike everywhere, 1 fades with distance: far booms still carry
constexpr float kBoomSpatial = 0.5f;
/// units across a scorch mark
constexpr float kBurnSize = 6.f;
/// degrees a second the fuel marker turns
constexpr float kMarkerSpin = 90.f;
/// units of ground beside the road, each side, that sets a rocket off
constexpr float kGroundWidth = 90.f;
/// units, as buildWorld lays a road piece: asphalt either side of the centre, and the piece's length
constexpr float kRoadHalfWidth = 12.f;
constexpr float kPieceLength = 500.f;
/// size of the car's crash explosion against a barrel's (1): a fire ball taller than the cab
constexpr float kCrashBlastSize = 2.2f;

// ---- colours ---------------------------------------------------------------------------------------
constexpr Color kBarrelRed{0.74f, 0.08f, 0.06f};
constexpr Color kBarrelBand{0.96f, 0.80f, 0.10f};
constexpr Color kFuelGreen{0.16f, 0.62f, 0.22f};
constexpr Color kFuelBand{0.08f, 0.30f, 0.11f};
constexpr Color kFuelGlow{0.35f, 1.f, 0.4f, 0.45f};
constexpr Color kMarkerGreen{0.3f, 1.f, 0.35f};
constexpr Color kShadow{0.f, 0.f, 0.f, 0.55f};
constexpr Color kScorch{0.05f, 0.04f, 0.03f, 0.5f};
constexpr Color kRocketOlive{0.30f, 0.34f, 0.18f};
constexpr Color kRocketNose{0.72f, 0.12f, 0.06f};
constexpr Color kSmoke{0.62f, 0.6f, 0.58f, 0.7f};
constexpr Color kGrenadeGreen{0.20f, 0.26f, 0.14f};

engine::MeshRenderer& part(engine::World& world, Object& parent, std::string name, MeshKind kind, Color color,
                           Vec3 position, Vec3 scale, Vec3 euler = Vec3(0.f), float emission = 0.f) {
    Object& o = empty(world, &parent, std::move(name), position, euler);
    o.setLocalScale(scale);
    auto& mesh = o.addComponent<engine::MeshRenderer>(kind, color);
    mesh.material.emission = emission;
    return mesh;
}

Object& pooled(engine::World& world, Object* parent, std::string name, const char* id, int copies) {
    Object& o = world.createObject(std::move(name), parent);
    o.setActive(false);
    auto& item = o.addComponent<game::poolItem>();
    item.id = id;
    item.numberOfObjs = copies;
    return o;
}

// ---- sound -----------------------------------------------------------------------------------------

/// A deep boom: a falling sub thump under a roar of low-passed noise with a long rumbling tail.
std::shared_ptr<const engine::AudioClip> boomClip() {
    static const std::shared_ptr<const engine::AudioClip> clip = [] {
        namespace synth = engine::synth;
        synth::Tone thump;
        thump.wave = synth::Wave::Sine;
        thump.frequency = 95.f;
        thump.endFrequency = 30.f;
        thump.duration = 1.1f;
        thump.volume = 1.f;
        thump.envelope = {0.003f, 0.25f, 0.45f, 0.7f};
        synth::Tone roar;
        roar.wave = synth::Wave::Noise;
        roar.duration = 2.2f;
        roar.volume = 0.8f;
        roar.lowPass = 700.f;
        roar.envelope = {0.004f, 0.35f, 0.3f, 1.6f};
        roar.seed = 91;
        synth::Tone crack;
        crack.wave = synth::Wave::Noise;
        crack.duration = 0.12f;
        crack.volume = 0.6f;
        crack.lowPass = 4000.f;
        crack.envelope = {0.001f, 0.04f, 0.2f, 0.06f};
        crack.seed = 13;
        std::vector<float> samples = synth::render(roar);
        synth::mix(samples, synth::render(thump), 0.f);
        synth::mix(samples, synth::render(crack), 0.f, 0.7f);
        synth::normalize(samples, 0.95f);
        return std::make_shared<const engine::AudioClip>(
            synth::makeClip("explosion_boom", std::move(samples)));
    }();
    return clip;
}

engine::AudioSource& boom(Object& o) {
    auto& audio = o.addComponent<engine::AudioSource>();
    audio.clip = boomClip();
    audio.spatialBlend = kBoomSpatial;
    return audio;
}

// ---- the explosion effect ------------------------------------------------------------------------------

engine::ParticleSettings flash(float size) {
    engine::ParticleSettings s;
    s.duration = 0.15f;
    s.burst = 40;
    s.lifetimeMin = 0.2f;
    s.lifetimeMax = 0.45f;
    s.speedMin = 2.f * size;
    s.speedMax = 7.f * size;
    s.shapeRadius = 0.4f * size;
    s.sizeStart = 3.2f * size;
    s.sizeEnd = 1.f * size;
    s.colorStart = Color(1.f, 0.95f, 0.6f, 1.f);
    s.colorEnd = Color(1.f, 0.45f, 0.05f, 0.f);
    s.maxParticles = 48;
    return s;
}

engine::ParticleSettings smoke(float size) {
    engine::ParticleSettings s;
    s.duration = 0.6f;
    s.playOnEnable = true;
    s.burst = 36;
    s.rate = 40;
    s.lifetimeMin = 1.8f;
    s.lifetimeMax = 3.2f;
    s.speedMin = 1.f * size;
    s.speedMax = 3.5f * size;
    s.shapeRadius = 0.6f * size;
    s.sizeStart = 1.8f * size;
    s.sizeEnd = 6.5f * size;
    s.colorStart = Color(1.f, 0.48f, 0.1f, 0.95f);
    s.colorEnd = Color(0.06f, 0.05f, 0.05f, 0.f);
    s.gravity = -1.2f;  // the smoke ball rises
    s.additive = false;
    s.maxParticles = 64;
    return s;
}

engine::ParticleSettings sparks(float size) {
    engine::ParticleSettings s;
    s.duration = 0.1f;
    s.playOnEnable = true;
    s.burst = 50;
    s.lifetimeMin = 0.5f;
    s.lifetimeMax = 1.1f;
    s.speedMin = 9.f * size;
    s.speedMax = 22.f * size;
    s.shapeRadius = 0.3f * size;
    s.sizeStart = 0.2f * size;
    s.sizeEnd = 0.05f;
    s.colorStart = Color(1.f, 0.88f, 0.45f, 1.f);
    s.colorEnd = Color(1.f, 0.3f, 0.f, 0.f);
    s.gravity = 9.8f;
    s.maxParticles = 64;
    return s;
}

/// The flash the owner plays, with the smoke ball and the sparks that start with it; inactive until then.
engine::ParticleEffect& explosionEffect(engine::World& world, Object& parent, Vec3 at, float size) {
    Object& e = empty(world, &parent, "Explosion", at);
    e.setActive(false);
    auto& main = e.addComponent<engine::ParticleEffect>();
    main.settings = flash(size);
    empty(world, &e, "Smoke").addComponent<engine::ParticleEffect>().settings = smoke(size);
    empty(world, &e, "Sparks").addComponent<engine::ParticleEffect>().settings = sparks(size);
    return main;
}

// ---- barrels ---------------------------------------------------------------------------------------

struct BarrelLook {
    game::BarrelParts parts;
    Object* root;
};

/// The drum, its band and blob shadow, collider, boom and explosion. The band hangs under the shadow
/// object so that the drum's renderer and the shadow switch hide the whole barrel at once.
BarrelLook barrelBody(engine::World& world, Object& o, Color paint, Color band) {
    o.setTag("Barrel");
    auto& drum =
        part(world, o, "Drum", MeshKind::Cylinder, paint, Vec3(0.f, 0.6f, 0.f), Vec3(0.9f, 0.6f, 0.9f));
    Object& shadow = empty(world, &o, "Shadow");
    Object& blob = empty(world, &shadow, "Blob", Vec3(0.f, 0.03f, 0.f), Vec3(90, 0, 0));
    auto& sprite = blob.addComponent<engine::SpriteRenderer>();
    sprite.color = kShadow;
    sprite.shape = engine::SpriteRenderer::Shape::SoftCircle;
    sprite.size = {1.6f, 1.6f};
    part(world, shadow, "Band", MeshKind::Cylinder, band, Vec3(0.f, 0.78f, 0.f), Vec3(0.93f, 0.08f, 0.93f));
    part(world, shadow, "Rim", MeshKind::Cylinder, band, Vec3(0.f, 1.19f, 0.f), Vec3(0.8f, 0.02f, 0.8f));
    // a loose body, as the road blockers have: the car's body is kinematic, and only a body that is not
    // meets it with a collision
    o.addComponent<engine::RigidBody>().setMass(kBarrelMass);
    auto& collider = o.addComponent<engine::BoxCollider>(Vec3(0.9f, 1.2f, 0.9f), Vec3(0.f, 0.6f, 0.f));
    auto& audio = boom(o);
    auto& effect = explosionEffect(world, o, Vec3(0.f, 0.8f, 0.f), 1.f);
    return {{&collider, &drum, &audio, &effect, &shadow}, &o};
}

void explosiveBarrel(engine::World& world, Object& samples, int copies) {
    BarrelLook look =
        barrelBody(world, pooled(world, &samples, "Barrel", "_barrel", copies), kBarrelRed, kBarrelBand);
    auto& barrel = look.root->addComponent<game::Barrel>();
    barrel.colliderB = *look.parts.colliderB;
    barrel.mesh = *look.parts.mesh;
    barrel.audioS = *look.parts.audioS;
    barrel.particle = *look.parts.particle;
    barrel.shadow = look.parts.shadow;
}

void fuelBarrel(engine::World& world, Object& samples, int copies) {
    BarrelLook look =
        barrelBody(world, pooled(world, &samples, "FuelBarrel", "_fuel", copies), kFuelGreen, kFuelBand);
    Object& o = *look.root;
    Object& aura = empty(world, &o, "Aura", Vec3(0.f, 0.7f, 0.f));
    auto& glow = aura.addComponent<engine::SpriteRenderer>();
    glow.color = kFuelGlow;
    glow.shape = engine::SpriteRenderer::Shape::SoftCircle;
    glow.size = {3.2f, 3.2f};
    glow.billboard = true;
    glow.additive = true;
    engine::ParticleSettings motes;
    motes.loop = true;
    motes.playOnEnable = true;
    motes.rate = 6;
    motes.lifetimeMin = 1.2f;
    motes.lifetimeMax = 2.f;
    motes.speedMin = 0.3f;
    motes.speedMax = 0.7f;
    motes.shapeRadius = 0.6f;
    motes.sizeStart = 0.25f;
    motes.sizeEnd = 0.05f;
    motes.colorStart = kFuelGlow;
    motes.colorEnd = Color(kFuelGlow.r, kFuelGlow.g, kFuelGlow.b, 0.f);
    motes.gravity = -0.6f;
    motes.maxParticles = 24;
    aura.addComponent<engine::ParticleEffect>().settings = motes;

    Object& marker = empty(world, &o, "Marker", Vec3(0.f, 2.4f, 0.f));
    marker.addComponent<game::RotateSelf>().speed = kMarkerSpin;
    part(world, marker, "Gem", MeshKind::Box, kMarkerGreen, Vec3(0.f), Vec3(0.45f), Vec3(45, 0, 45), 0.9f);

    auto& fuel = o.addComponent<game::FuelBarrel>();
    fuel.colliderB = *look.parts.colliderB;
    fuel.mesh = *look.parts.mesh;
    fuel.audioS = *look.parts.audioS;
    fuel.particle = *look.parts.particle;
    fuel.shadow = look.parts.shadow;
    fuel.auraParticle = aura;
    fuel.message = marker;
    fuel.timeAdded = kFuelSeconds;
}

// ---- projectiles and marks -------------------------------------------------------------------------

/// Every pooled record of kind `id`: the sample and all its copies, wherever they are now.
std::vector<game::poolItem*> pooledKind(engine::World& world, std::string_view id) {
    std::vector<game::poolItem*> found;
    for (engine::Component* c : world.allComponents())
        if (auto* item = dynamic_cast<game::poolItem*>(c); item && item->id == id) found.push_back(item);
    return found;
}

/// A rocket's look, trail and body, for a scene whose gun brought none.
void plainRocket(engine::World& world, SceneRefs& refs) {
    Object& o = pooled(world, nullptr, "Rocket", "_bjk", kRocketCopies);
    o.setLayer(engine::kIgnoreRaycastLayer);
    Object& mesh = empty(world, &o, "Mesh");
    part(world, mesh, "Tube", MeshKind::Cylinder, kRocketOlive, Vec3(0.f), Vec3(0.16f, 0.7f, 0.16f),
         Vec3(90, 0, 0));
    part(world, mesh, "Nose", MeshKind::Sphere, kRocketNose, Vec3(0.f, 0.f, 0.36f),
         Vec3(0.16f, 0.16f, 0.26f));
    auto& trail = empty(world, &o, "Trails", Vec3(0.f, 0.f, -0.4f)).addComponent<engine::TrailRenderer>();
    trail.lifetime = 0.7f;
    trail.startWidth = 0.22f;
    trail.endWidth = 0.6f;
    trail.color = kSmoke;
    o.addComponent<engine::RigidBody>().setUseGravity(false);
    o.addComponent<engine::CapsuleCollider>(0.12f, 0.85f, engine::CapsuleCollider::Direction::Z);
    addPoolSample(refs, o);
}

/// The blast on a rocket of the gun's: boom, explosion and the rocket's own component.
void armRocket(engine::World& world, Object& o) {
    auto* body = o.getComponent<engine::RigidBody>();
    // heavy enough that the fastest launch moves it less than its own length and a wall's depth a step
    if (body) body->setMass(kRocketMass);
    auto& audio = boom(o);
    auto& effect = explosionEffect(world, o, Vec3(0.f), 0.8f);
    auto& rocket = o.addComponent<game::Bajuka>();
    rocket.mesh = o.findChild("Mesh");
    rocket.rgbd = body;
    rocket.trails = o.findChild("Trails");
    rocket.afterBlast = effect;
    rocket.poolitem = o.getComponent<game::poolItem>();
    rocket.audioS = audio;
}

void plainGrenade(engine::World& world, SceneRefs& refs) {
    Object& o = pooled(world, nullptr, "Grenade", "_g", kGrenadeCopies);
    o.setLayer(engine::kIgnoreRaycastLayer);
    part(world, o, "Mesh", MeshKind::Sphere, kGrenadeGreen, Vec3(0.f), Vec3(0.25f));
    o.addComponent<engine::RigidBody>().setMass(kGrenadeMass);
    o.addComponent<engine::BoxCollider>(Vec3(0.25f));
    addPoolSample(refs, o);
}

void armGrenade(engine::World& world, Object& o, const engine::Ref<game::RotateCamera>& rig) {
    auto& audio = boom(o);
    auto& effect = explosionEffect(world, o, Vec3(0.f), 0.9f);
    auto& grenade = o.addComponent<game::Grenade>();
    grenade.colliderB = o.getComponent<engine::BoxCollider>();
    if (Object* mesh = o.findChild("Mesh")) grenade.mesh = mesh->getComponent<engine::MeshRenderer>();
    grenade.audioS = audio;
    grenade.particle = effect;
    grenade.rgbd = o.getComponent<engine::RigidBody>();
    grenade.camRotate = rig;
}

/// The gun's projectiles get their blasts: its "_bjk" and "_g" samples and the copies the pool has made
/// of them already (a kind the gun did not bring is made here first).
void armProjectiles(engine::World& world, SceneRefs& refs, const engine::Ref<game::RotateCamera>& rig) {
    if (pooledKind(world, "_bjk").empty()) plainRocket(world, refs);
    for (game::poolItem* item : pooledKind(world, "_bjk"))
        if (!item->object().getComponent<game::Bajuka>()) armRocket(world, item->object());
    if (pooledKind(world, "_g").empty()) plainGrenade(world, refs);
    for (game::poolItem* item : pooledKind(world, "_g"))
        if (!item->object().getComponent<game::Grenade>()) armGrenade(world, item->object(), rig);
}

/// A dark soft disc lying on the road.
void burnMark(engine::World& world, SceneRefs& refs) {
    Object& o = pooled(world, nullptr, "BurnMark", "_burn", kBurnCopies);
    Object& disc = empty(world, &o, "Scorch", Vec3(0.f), Vec3(90, 0, 0));
    auto& sprite = disc.addComponent<engine::SpriteRenderer>();
    sprite.color = kScorch;
    sprite.shape = engine::SpriteRenderer::Shape::SoftCircle;
    sprite.size = {kBurnSize, kBurnSize};
    addPoolSample(refs, o);
}

// ---- what stops a rocket ---------------------------------------------------------------------------

/// An invisible trigger the size of a unit box under `o` (so it follows o's scale), tagged `tag`, out of
/// the gun's casts.
void rocketStop(engine::World& world, Object& o, const char* tag, Vec3 size = Vec3(1.f),
                Vec3 centre = Vec3(0.f)) {
    Object& stop = world.createObject("RocketStop", &o);
    stop.setTag(tag);
    stop.setLayer(engine::kIgnoreRaycastLayer);
    stop.addComponent<engine::BoxCollider>(size, centre).setTrigger(true);
}

/// Every object below `root` whose name is one of `names`.
void findBelow(Object& root, std::initializer_list<std::string_view> names, std::vector<Object*>& out) {
    for (Object* child : root.children()) {
        for (std::string_view n : names)
            if (child->name() == n) out.push_back(child);
        findBelow(*child, names, out);
    }
}

/// Wrecks and slab piles beside the road, the roadside buildings and the ground left and right of the
/// asphalt on every road piece.
void rocketStops(engine::World& world) {
    Object* road = world.find("Road");
    if (!road) return;
    for (Object* piece : road->children()) {
        for (float side : {-1.f, 1.f}) {
            const float x = side * (kRoadHalfWidth + kGroundWidth / 2.f);
            rocketStop(world, *piece, "ColliderTrigger", Vec3(kGroundWidth, 2.f, kPieceLength),
                       Vec3(x, -1.f, kPieceLength / 2.f));
        }
        std::vector<Object*> found;
        if (Object* side = piece->findChild("RoadSideRuins")) findBelow(*side, {"Shell", "Slab"}, found);
        for (Object* wreck : found) rocketStop(world, *wreck, "Shot");
        found.clear();
        for (Object* group : piece->children())
            if (group->name() == "Buildings") findBelow(*group, {"Block"}, found);
        for (Object* block : found) rocketStop(world, *block, "ColliderTrigger");
    }
}

/// The scene's references on every barrel, the pool's samples and copies alike; references another
/// builder set (the training barrels) stay.
void wireBarrels(engine::World& world, const SceneRefs& refs, const engine::Ref<game::RotateCamera>& rig) {
    for (engine::Component* c : world.allComponents()) {
        if (auto* barrel = dynamic_cast<game::Barrel*>(c)) {
            if (!barrel->camRotate) barrel->camRotate = rig;
        } else if (auto* fuel = dynamic_cast<game::FuelBarrel*>(c)) {
            if (!fuel->camShake) fuel->camShake = rig;
            if (!fuel->t) fuel->t = refs.timer;
            if (!fuel->shooter) fuel->shooter = refs.shooter;
            if (!fuel->ui) fuel->ui = refs.ui;
        }
    }
}

/// The car's crash: its fire ball and boom, played where the car hits, and the crash camera's lens.
void crashBlast(engine::World& world, const SceneRefs& refs) {
    game::CarController* car = refs.car.get();
    if (!car) return;
    Object& root = world.createObject("CrashBlast");
    auto& blast = root.addComponent<game::CrashBlast>();
    blast.car = *car;
    blast.blast = explosionEffect(world, root, Vec3(0.f), kCrashBlastSize);
    if (car->blastingCam) blast.lens = car->blastingCam->object().findChild("Lens");
}

}  // namespace

void addBarrelSamples(engine::World& world, engine::Object& samples, int barrels, int fuelBarrels) {
    explosiveBarrel(world, samples, barrels);
    fuelBarrel(world, samples, fuelBarrels);
}

void buildExplosives(engine::World& world, SceneRefs& refs) {
    engine::Ref<game::RotateCamera> rig;
    if (game::CarController* car = refs.car.get()) rig = car->cameraSettings;
    armProjectiles(world, refs, rig);
    burnMark(world, refs);
    rocketStops(world);
    wireBarrels(world, refs, rig);
    crashBlast(world, refs);
}

}  // namespace content
