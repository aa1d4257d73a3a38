// The zombies on the road: about ten on every road piece, each with its hit zones, miss trigger, shadow,
// rocket collider, flame and car-impact sound, and the blood splashes they take from the pool.

#include <memory>
#include <string>
#include <vector>

#include "content/builders.h"
#include "content/zombie_model.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/core/random.h"
#include "engine/object/layers.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/animation.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "game/flow/manager.h"
#include "game/flow/training_system.h"
#include "game/pool/pool_item.h"
#include "game/world/path_maper.h"
#include "game/world/path_unit.h"
#include "game/zombies/missed_checker.h"
#include "game/zombies/shot_recevied.h"
#include "game/zombies/zombies_behaviour.h"

namespace content {
namespace {

using engine::Color;
using engine::Object;
using engine::Vec3;
using Part = game::ShotRecevied::PartRepresents;

// ---- tuning ----------------------------------------------------------------------------------------
constexpr int kZombiesPerPiece = 10;
/// kilograms: the car's upward impulse of 25 throws a zombie about 5 units high
constexpr float kZombieMass = 2.5f;
/// per second: a thrown zombie loses its forward speed by a factor e every 2 s
constexpr float kZombieDrag = 0.5f;
/// per second: a thrown zombie's spin dies down within a few seconds
constexpr float kZombieAngularDrag = 1.5f;
/// units: the body's own collider, feet at the object's origin
constexpr float kBodyRadius = 0.3f;
constexpr float kBodyHeight = 1.85f;
/// units, local to the zombie, which faces +z: the hit zones around the hunched stance
constexpr float kHeadRadius = 0.22f;
constexpr Vec3 kHeadCentre{0.f, 1.72f, 0.36f};
constexpr Vec3 kTorsoSize{0.56f, 0.62f, 0.42f};
constexpr Vec3 kTorsoCentre{0.f, 1.26f, 0.12f};
constexpr Vec3 kLegsSize{0.5f, 0.92f, 0.36f};
constexpr Vec3 kLegsCentre{0.f, 0.46f, 0.f};
/// units: the rocket's wider trigger round the body
constexpr Vec3 kBajukaSize{1.4f, 2.1f, 1.4f};
/// units: a wall across the whole road just behind the zombie, crossed by the car once it is past. Its
/// foot stays a little above the ground, below the car's: standing on the road and the fields beside it,
/// it would touch them (and their rocket stops) every step for nothing.
constexpr Vec3 kMissSize{50.f, 3.9f, 1.f};
constexpr Vec3 kMissCentre{0.f, 2.05f, -2.5f};
/// units
constexpr engine::Vec2 kShadowSize{1.3f, 1.1f};
/// where a zombie waits on its piece before the first run, as the road lays zombies out (units)
constexpr int kWaitingX[2] = {-9, 9};
constexpr int kWaitingZFirst = -200;
constexpr int kWaitingZ = -150;
constexpr int kWaitingZEnd = 250;
/// copies of each bullet splash, and of the car's; a splash is out for 1 s
constexpr int kBloodCopies = 4;

// ---- colours -----------------------------------------------------------------------------------------
constexpr Color kShadow{0.f, 0.f, 0.f, 0.5f};
constexpr Color kBlood{0.42f, 0.02f, 0.02f};
constexpr Color kBloodDry{0.18f, 0.f, 0.f, 0.f};
constexpr Color kFlame{1.f, 0.62f, 0.12f};
constexpr Color kFlameEnd{0.7f, 0.12f, 0.02f, 0.f};

// ---- sounds ----------------------------------------------------------------------------------------

/// A wet splat: a short burst of dull noise over a low knock.
std::vector<float> splatSamples(uint32_t seed, float knockHz) {
    namespace synth = engine::synth;
    synth::Tone noise;
    noise.wave = synth::Wave::Noise;
    noise.duration = 0.22f;
    noise.volume = 0.8f;
    noise.lowPass = 1800.f;
    noise.envelope = {0.002f, 0.06f, 0.25f, 0.12f};
    noise.seed = seed;
    std::vector<float> samples = synth::render(noise);
    synth::Tone knock;
    knock.frequency = knockHz;
    knock.endFrequency = knockHz * 0.45f;
    knock.duration = 0.12f;
    knock.volume = 0.7f;
    knock.envelope = {0.002f, 0.04f, 0.2f, 0.06f};
    synth::mix(samples, synth::render(knock), 0.f, 0.8f);
    synth::normalize(samples, 0.8f);
    return samples;
}

std::shared_ptr<const engine::AudioClip> splatClip(uint32_t seed) {
    return std::make_shared<engine::AudioClip>(
        engine::synth::makeClip("zombie_splat" + std::to_string(seed), splatSamples(seed, 170.f)));
}

/// The car running a zombie down: a deep body thud under a splat.
std::shared_ptr<const engine::AudioClip> impactClip() {
    namespace synth = engine::synth;
    static const auto clip = [] {
        synth::Tone thud;
        thud.frequency = 110.f;
        thud.endFrequency = 38.f;
        thud.duration = 0.35f;
        thud.volume = 0.9f;
        thud.envelope = {0.002f, 0.1f, 0.3f, 0.2f};
        std::vector<float> samples = synth::render(thud);
        synth::mix(samples, splatSamples(77, 130.f), 0.01f, 0.7f);
        synth::normalize(samples, 0.9f);
        return std::make_shared<engine::AudioClip>(synth::makeClip("zombie_impact", std::move(samples)));
    }();
    return clip;
}

// ---- effects -------------------------------------------------------------------------------------------

engine::ParticleSettings blood(int burst, float speed, float size) {
    engine::ParticleSettings s;
    s.duration = 0.2f;
    s.playOnEnable = true;
    s.burst = burst;
    s.lifetimeMin = 0.35f;
    s.lifetimeMax = 0.8f;
    s.speedMin = speed * 0.4f;
    s.speedMax = speed;
    s.spread = 0.8f;
    s.shapeRadius = 0.15f;
    s.sizeStart = size;
    s.sizeEnd = size * 0.3f;
    s.colorStart = kBlood;
    s.colorEnd = kBloodDry;
    s.gravity = 9.f;
    s.additive = false;
    s.maxParticles = static_cast<std::size_t>(burst);
    return s;
}

engine::ParticleSettings flame() {
    engine::ParticleSettings s;
    s.loop = true;
    s.playOnEnable = true;
    s.rate = 120;
    s.lifetimeMin = 0.35f;
    s.lifetimeMax = 0.75f;
    s.speedMin = 1.2f;
    s.speedMax = 3.2f;
    s.spread = 0.35f;
    s.shapeRadius = 0.4f;
    s.sizeStart = 0.8f;
    s.sizeEnd = 0.12f;
    s.colorStart = kFlame;
    s.colorEnd = kFlameEnd;
    s.gravity = -1.5f;  // flames rise
    s.maxParticles = 120;
    return s;
}

/// One pooled splash: red drops and a splat, both going off when the copy is shown.
void bloodSample(SceneRefs& refs, engine::World& world, const std::string& id, int burst, float speed,
                 float size, uint32_t seed) {
    Object& o = world.createObject("Blood" + id);
    o.setActive(false);
    auto& item = o.addComponent<game::poolItem>();
    item.id = id;
    item.numberOfObjs = kBloodCopies;
    o.addComponent<engine::ParticleEffect>().settings = blood(burst, speed, size);
    auto& sound = o.addComponent<engine::AudioSource>();
    sound.clip = splatClip(seed);
    sound.playOnEnable = true;
    sound.spatialBlend = 1.f;
    sound.volume = 0.8f;
    addPoolSample(refs, o);
}

// ---- the zombie ------------------------------------------------------------------------------------------

Object& child(engine::World& world, Object& parent, const char* name, int layer, Vec3 position = Vec3(0.f)) {
    Object& o = world.createObject(name, &parent);
    o.setLayer(layer);
    o.setLocalPosition(position);
    return o;
}

void hitZone(engine::World& world, Object& zombie, game::ZombiesBehaviour& behaviour, const char* name,
             int layer, Part part, engine::Collider& (*shape)(Object&)) {
    Object& zone = child(world, zombie, name, layer);
    zone.setTag("Zombie");
    shape(zone);
    auto& shot = zone.addComponent<game::ShotRecevied>();
    shot.part = part;
    shot.zombie = behaviour;
}

}  // namespace

engine::Object& makeZombie(engine::World& world, engine::Object* parent, engine::Random& rng,
                           const ZombieSetup& setup) {
    nameZombieLayers();
    Object& z = world.createObject("Zombie", parent);
    z.setActive(false);
    z.setTag("Zombie");
    z.setLayer(kZombieBodyLayer);
    buildZombieLook(world, z, rng);

    auto& body = z.addComponent<engine::RigidBody>();
    body.setMass(kZombieMass);
    body.setDrag(kZombieDrag);
    body.setAngularDrag(kZombieAngularDrag);
    body.setConstraints(engine::RigidBodyConstraints::FreezeRotation);
    body.setKinematic(true);  // waiting until its walk starts
    z.addComponent<engine::CapsuleCollider>(kBodyRadius, kBodyHeight, engine::CapsuleCollider::Direction::Y,
                                            Vec3(0.f, kBodyHeight / 2.f, 0.f));
    auto& impact = z.addComponent<engine::AudioSource>();
    impact.clip = impactClip();
    impact.spatialBlend = 1.f;
    auto& anim = z.addComponent<engine::Animation>();
    for (const auto& c : zombieClips()) anim.addClip(c);
    anim.defaultClip = "idle";
    auto& behaviour = z.addComponent<game::ZombiesBehaviour>();
    behaviour.traning = setup.training;
    if (setup.trainsys)
        behaviour.trainsys = [t = setup.trainsys] {
            if (auto* s = t.get()) s->CallNext();
        };

    hitZone(world, z, behaviour, "HitHead", kZombieHeadLayer, Part::Head, [](Object& o) -> engine::Collider& {
        return o.addComponent<engine::SphereCollider>(kHeadRadius, kHeadCentre);
    });
    hitZone(world, z, behaviour, "HitTorso", kZombieTorsoLayer, Part::Torres,
            [](Object& o) -> engine::Collider& {
                return o.addComponent<engine::BoxCollider>(kTorsoSize, kTorsoCentre);
            });
    hitZone(world, z, behaviour, "HitLegs", kZombieLegLayer, Part::Leg, [](Object& o) -> engine::Collider& {
        return o.addComponent<engine::BoxCollider>(kLegsSize, kLegsCentre);
    });

    Object& shadow = child(world, z, "DropShadow", engine::kDefaultLayer, Vec3(0.f, 0.03f, 0.1f));
    shadow.setLocalEulerAngles(Vec3(90.f, 0.f, 0.f));
    auto& blob = shadow.addComponent<engine::SpriteRenderer>();
    blob.color = kShadow;
    blob.shape = engine::SpriteRenderer::Shape::SoftCircle;
    blob.size = kShadowSize;

    Object& bajuka = child(world, z, "Collider For bajuka", engine::kIgnoreRaycastLayer);
    bajuka.setTag("Zombie");
    bajuka.addComponent<engine::BoxCollider>(kBajukaSize, Vec3(0.f, kBajukaSize.y / 2.f, 0.f))
        .setTrigger(true);

    Object& missed = child(world, z, "MissedChecker", engine::kIgnoreRaycastLayer);
    missed.addComponent<engine::BoxCollider>(kMissSize, kMissCentre).setTrigger(true);
    missed.addComponent<game::MissedChecker>();
    behaviour.missedChecker = missed;

    // flames stream up from the body
    Object& fire = child(world, z, "Fire", engine::kDefaultLayer, Vec3(0.f, 0.9f, 0.1f));
    fire.setLocalEulerAngles(Vec3(-90.f, 0.f, 0.f));
    fire.addComponent<engine::ParticleEffect>().settings = flame();
    fire.setActive(false);
    behaviour.fire = fire;
    return z;
}

void buildZombies(engine::World& world, SceneRefs& refs) {
    nameZombieLayers();
    // The look of the zombies is fixed, whatever the run's seed.
    engine::Random rng(0x20b1e);

    for (int i = 1; i <= 3; ++i)
        bloodSample(refs, world, "_blood" + std::to_string(i), 26, 4.f, 0.2f, uint32_t(40 + i));
    bloodSample(refs, world, "_blood4", 60, 7.f, 0.32f, 44);

    game::PathMaper* road = refs.road.get();
    if (!road) return;
    // The pieces gathered their zombies when they were made, before these existed: each takes its own
    // here. Until a run lays the road out and starts them they stand waiting where the road would put
    // them, facing the car, so the start screen shows them and the parked car runs nobody down.
    bool first = true;
    for (Object* p : road->object().children()) {
        auto* unit = p->getComponent<game::PathUnit>();
        if (!unit) continue;
        for (int k = 0; k < kZombiesPerPiece; ++k) {
            Object& z = makeZombie(world, p, rng);
            auto& behaviour = *z.getComponent<game::ZombiesBehaviour>();
            unit->zombie.emplace_back(behaviour);
            behaviour.resetStuff();
            const int waitZ = rng.range(first ? kWaitingZFirst : kWaitingZ, kWaitingZEnd);
            const int waitX = rng.range(kWaitingX[0], kWaitingX[1]);
            z.setLocalPosition(Vec3(float(waitX), 0.f, float(waitZ)));
            z.setEulerAngles(Vec3(0.f, 180.f, 0.f));
            z.setActive(true);
        }
        first = false;
    }
    // a run lays the road out afresh, which also starts its zombies walking
    if (auto* manager = refs.manager.get(); manager && !manager->pathIntialSetup)
        manager->pathIntialSetup = [road = refs.road] {
            if (road) road->IntialSetup();
        };
}

}  // namespace content
