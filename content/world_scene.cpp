// The endless road and what stands on it: the object pool with its road samples, the road pieces with
// their surface, markings, debris, railing, storm and roadside buildings, and the brick wall on the
// first piece.

#include <memory>
#include <string>
#include <vector>

#include "content/builders.h"
#include "content/kit.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/core/random.h"
#include "engine/object/layers.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "game/pool/pool.h"
#include "game/pool/pool_item.h"
#include "game/vehicle/car_controller.h"
#include "game/world/building_handler.h"
#include "game/world/building_shake_down.h"
#include "game/world/path_maper.h"
#include "game/world/path_unit.h"
#include "game/world/road_blockes.h"
#include "game/world/wall_maker.h"

namespace content {
namespace {

using engine::Color;
using engine::MeshKind;
using engine::Object;
using engine::Vec3;

// ---- tuning ----------------------------------------------------------------------------------------
/// Pieces of road. When the car enters a piece, the one behind moves 3 pieces ahead, far inside the fog.
constexpr int kPieceCount = 4;
/// units along +z from a piece's start to its "End"
constexpr float kPieceLength = 500.f;
/// units of asphalt across
constexpr float kRoadWidth = 24.f;
/// units into a piece before its trigger begins, so a car standing at the start of the road enters the
/// first piece when it sets off
constexpr float kTriggerLead = 20.f;
/// units deep: a gate across the road, which the car reaches in the step it would have reached a trigger
/// filling the whole piece, and which the zombies standing on the piece stay clear of (each of them
/// inside a deep trigger was a contact to work out every step). A long frame can carry the car past it
/// between two physics steps (20 units in a 1/3 s frame at the top gear): the road also counts the car's
/// front passing the gate between two frames.
constexpr float kGateDepth = 2.f;
/// at most 5 blockers, 1 barrel and 1 fuel barrel on every piece at once: no copy is made during play
constexpr int kBlockerCopies = 5 * kPieceCount;
constexpr int kBarrelCopies = kPieceCount;
constexpr int kFuelCopies = kPieceCount;
/// kilograms: a shot's impulse of 4 slides a blocker a little
constexpr float kBlockerMass = 2.f;
/// kilograms of one brick
constexpr float kBrickMass = 1.f;
/// courses of 11 bricks
constexpr int kWallCourses = 6;
/// units from the first piece's start: inside the first 100 units that stay clear of blockers
constexpr float kWallZ = 60.f;
constexpr int kRoadRuins = 12;
constexpr int kSideRuins = 10;
constexpr int kOuterRuins = 15;
constexpr int kRailSegmentsPerSide = 20;
/// units from the road's centre to the railing posts
constexpr float kRailX = 12.6f;
/// units between two dashes of the centre line (a dash and a gap)
constexpr float kDashPeriod = 10.f;
constexpr float kDashLength = 5.f;
/// units of road, edge line and ground in one model tile
constexpr float kTileLength = 25.f;
/// the pool keeps its free copies out of sight below the road
constexpr Vec3 kPoolPlace{0.f, -50.f, 0.f};

// ---- colours (dusk: the light is warm, so the greys lean cool) -------------------------------------
constexpr Color kAsphalt{0.11f, 0.11f, 0.12f};
constexpr Color kLinePaint{0.86f, 0.84f, 0.74f};
// sand and concrete lean cool and pale, apart from the orange light and fog
constexpr Color kSand{0.60f, 0.54f, 0.47f};
constexpr Color kConcrete{0.50f, 0.51f, 0.55f};
constexpr Color kConcreteDark{0.30f, 0.29f, 0.28f};
constexpr Color kSoot{0.12f, 0.11f, 0.11f};
constexpr Color kWindowHole{0.03f, 0.03f, 0.035f};
constexpr Color kRailGrey{0.58f, 0.59f, 0.61f};
constexpr Color kRust{0.36f, 0.20f, 0.12f};
constexpr Color kRustDark{0.22f, 0.13f, 0.09f};
constexpr Color kTyre{0.06f, 0.06f, 0.06f};
constexpr Color kBlockerRed{0.82f, 0.10f, 0.08f};
constexpr Color kBlockerWhite{0.92f, 0.92f, 0.90f};
constexpr Color kShadow{0.f, 0.f, 0.f, 0.55f};
constexpr Color kBrick{0.56f, 0.23f, 0.14f};
constexpr Color kRain{0.78f, 0.82f, 0.92f, 0.42f};
constexpr Color kStormFog{0.12f, 0.11f, 0.16f, 0.6f};

/// A flat marking lying on the road, long along z.
void marking(engine::World& world, Object& parent, Vec3 position, float width, float length) {
    part(world, parent, "Mark", MeshKind::Quad, kLinePaint, position, Vec3(width, length, 1.f),
         Vec3(90, 0, 0));
}

/// A blob shadow lying flat on the ground.
Object& blobShadow(engine::World& world, Object& parent, engine::Vec2 size) {
    Object& o = empty(world, &parent, "Shadow", Vec3(0.f, 0.03f, 0.f), Vec3(90, 0, 0));
    auto& sprite = o.addComponent<engine::SpriteRenderer>();
    sprite.color = kShadow;
    sprite.shape = engine::SpriteRenderer::Shape::SoftCircle;
    sprite.size = size;
    return o;
}

Color shade(Color c, float f) {
    return Color(c.r * f, c.g * f, c.b * f, c.a);
}

/// Low, dull rumbles and cracks: noise through a closing low-pass over a few falling knocks.
std::shared_ptr<const engine::AudioClip> crumbleClip() {
    namespace synth = engine::synth;
    synth::Tone rubble;
    rubble.wave = synth::Wave::Noise;
    rubble.duration = 1.4f;
    rubble.volume = 0.7f;
    rubble.lowPass = 900.f;
    rubble.envelope = {0.01f, 0.4f, 0.35f, 0.8f};
    rubble.seed = 29;
    std::vector<float> samples = synth::render(rubble);
    for (int i = 0; i < 7; ++i) {
        synth::Tone knock;
        knock.wave = synth::Wave::Sine;
        knock.frequency = 150.f - 12.f * float(i);
        knock.endFrequency = 55.f;
        knock.duration = 0.18f;
        knock.volume = 0.6f;
        knock.envelope = {0.002f, 0.06f, 0.2f, 0.1f};
        synth::mix(samples, synth::render(knock), 0.03f + 0.13f * float(i), 0.9f - 0.08f * float(i));
    }
    synth::normalize(samples, 0.85f);
    return std::make_shared<engine::AudioClip>(synth::makeClip("wall_crumble", std::move(samples)));
}

// ---- the pool's samples ------------------------------------------------------------------------------

Object& sample(engine::World& world, Object& samples, std::string name, const char* id, int copies) {
    Object& o = world.createObject(std::move(name), &samples);
    o.setActive(false);
    auto& item = o.addComponent<game::poolItem>();
    item.id = id;
    item.numberOfObjs = copies;
    return o;
}

/// A squat concrete barrier across the lane, striped red and white.
void blockerSample(engine::World& world, Object& samples) {
    Object& o = sample(world, samples, "RoadBlocker", "_blocker", kBlockerCopies);
    o.setTag("Blocker");
    constexpr int kStripes = 5;
    constexpr float kStripe = 0.64f;
    for (int i = 0; i < kStripes; ++i) {
        const float x = (float(i) - float(kStripes - 1) / 2.f) * kStripe;
        part(world, o, "Stripe", MeshKind::Box, i % 2 == 0 ? kBlockerRed : kBlockerWhite, Vec3(x, 0.55f, 0.f),
             Vec3(kStripe, 1.1f, 0.9f));
    }
    part(world, o, "Foot", MeshKind::Box, kConcreteDark, Vec3(0.f, 0.09f, 0.f), Vec3(3.3f, 0.18f, 1.3f));
    Object& shadow = blobShadow(world, o, {4.6f, 2.4f});
    auto& body = o.addComponent<engine::RigidBody>();
    body.setMass(kBlockerMass);
    o.addComponent<engine::BoxCollider>(Vec3(3.3f, 1.1f, 1.3f), Vec3(0.f, 0.55f, 0.f));
    auto& blocker = o.addComponent<game::RoadBlockes>();
    blocker.shadow = shadow;
    blocker.rgbd = body;
}

// ---- the road pieces ---------------------------------------------------------------------------------

void surface(engine::World& world, Object& piece) {
    // one collider for the whole piece; the models come in short tiles, since fog is reckoned per vertex
    Object& road = empty(world, &piece, "Road");
    road.setTag("Road");
    road.addComponent<engine::BoxCollider>(Vec3(kRoadWidth, 0.2f, kPieceLength),
                                           Vec3(0.f, -0.1f, kPieceLength / 2.f));
    constexpr float kGroundWidth = 90.f;
    for (int i = 0; kTileLength / 2.f + kTileLength * float(i) < kPieceLength; ++i) {
        const float z = kTileLength / 2.f + kTileLength * float(i);
        part(world, road, "Asphalt", MeshKind::Box, kAsphalt, Vec3(0.f, -0.1f, z),
             Vec3(kRoadWidth, 0.2f, kTileLength));
        for (float x : {-1.f, 1.f}) {
            marking(world, road, Vec3(x * (kRoadWidth / 2.f - 0.8f), 0.01f, z), 0.3f, kTileLength);
            part(world, road, "Ground", MeshKind::Plane, kSand,
                 Vec3(x * (kRoadWidth / 2.f + kGroundWidth / 2.f), -0.05f, z),
                 Vec3(kGroundWidth / 10.f, 1.f, kTileLength / 10.f));
        }
    }
    for (int i = 0; kDashPeriod / 2.f + kDashPeriod * float(i) < kPieceLength; ++i)
        marking(world, road, Vec3(0.f, 0.01f, kDashPeriod / 2.f + kDashPeriod * float(i)), 0.3f, kDashLength);
}

/// Rubble lying on the road. Laid out at height 5, so the pieces sit 5 below their anchor.
void roadRuins(engine::World& world, Object& ruins, engine::Random& rng) {
    for (int i = 0; i < kRoadRuins; ++i) {
        Object& anchor = empty(world, &ruins, "Ruin");
        Object& at = empty(world, &anchor, "Ground", Vec3(0.f, -5.f, 0.f));
        switch (i % 3) {
            case 0: {
                // each draw its own statement, in the order the scene was first drawn in
                const float tilt = rng.range(-6.f, 6.f);
                const float depth = rng.range(0.8f, 1.6f);
                const float width = rng.range(1.2f, 2.4f);
                const float tone = rng.range(0.7f, 1.f);
                part(world, at, "Slab", MeshKind::Box, shade(kConcrete, tone), Vec3(0.f, 0.12f, 0.f),
                     Vec3(width, 0.25f, depth), Vec3(tilt, 0, 0));
                break;
            }
            case 1:
                part(world, at, "Tyre", MeshKind::Cylinder, kTyre, Vec3(0.f, 0.12f, 0.f),
                     Vec3(0.9f, 0.12f, 0.9f));
                break;
            default:
                part(world, at, "Chunk", MeshKind::Box, shade(kConcreteDark, rng.range(0.8f, 1.1f)),
                     Vec3(0.f, 0.2f, 0.f), Vec3(0.6f, 0.4f, 0.5f), Vec3(0, 30, 0));
                part(world, at, "Chunk", MeshKind::Box, kConcrete, Vec3(0.5f, 0.12f, 0.3f),
                     Vec3(0.4f, 0.25f, 0.3f));
                break;
        }
    }
}

/// A burnt car shell, for the roadside and the fields.
void wreck(engine::World& world, Object& at, engine::Random& rng) {
    const float tone = rng.range(0.8f, 1.15f);
    const Color paint = shade(rng.range(0.f, 1.f) < 0.5f ? kRust : kRustDark, tone);
    part(world, at, "Shell", MeshKind::Box, paint, Vec3(0.f, 0.65f, 0.f), Vec3(2.f, 0.8f, 4.4f));
    part(world, at, "Cabin", MeshKind::Box, kSoot, Vec3(0.f, 1.35f, -0.3f), Vec3(1.8f, 0.65f, 2.f));
    part(world, at, "Tyre", MeshKind::Cylinder, kTyre, Vec3(1.f, 0.35f, 1.4f), Vec3(0.7f, 0.12f, 0.7f),
         Vec3(0, 0, 90));
}

void slabPile(engine::World& world, Object& at, engine::Random& rng) {
    const float roll = rng.range(-12.f, 12.f);
    const float tone = rng.range(0.75f, 1.f);
    part(world, at, "Slab", MeshKind::Box, shade(kConcrete, tone), Vec3(0.f, 0.4f, 0.f),
         Vec3(4.f, 0.8f, 2.5f), Vec3(0, 0, roll));
    part(world, at, "Slab", MeshKind::Box, kConcreteDark, Vec3(0.8f, 1.1f, 0.3f), Vec3(2.8f, 0.6f, 1.8f),
         Vec3(rng.range(-15.f, 15.f), 20, 0));
}

void tyreStack(engine::World& world, Object& at) {
    for (int i = 0; i < 3; ++i)
        part(world, at, "Tyre", MeshKind::Cylinder, kTyre, Vec3(0.f, 0.15f + 0.3f * float(i), 0.f),
             Vec3(1.f, 0.14f, 1.f));
}

void outerRuins(engine::World& world, Object& holder, engine::Random& rng) {
    for (int i = 0; i < kOuterRuins; ++i) {
        Object& at = empty(world, &holder, "FarRuin");
        if (i % 3 == 0) {
            wreck(world, at, rng);
        } else if (i % 3 == 1) {
            slabPile(world, at, rng);
        } else {
            tyreStack(world, at);
        }
    }
}

/// Debris along the edges: each keeps its side, the layout only slides it along the road.
void roadSideRuins(engine::World& world, Object& holder, engine::Random& rng) {
    for (int i = 0; i < kSideRuins; ++i) {
        const float side = i % 2 == 0 ? -1.f : 1.f;
        Object& at = empty(world, &holder, "SideRuin", Vec3(side * rng.range(14.f, 18.f), 0.f, 0.f));
        // turned as a whole: the layout sets the anchor's own angles back to zero
        Object& model = empty(world, &at, "Model", Vec3(0.f), Vec3(0.f, rng.range(0.f, 360.f), 0.f));
        if (i % 3 == 0) {
            wreck(world, model, rng);
        } else if (i % 3 == 1) {
            slabPile(world, model, rng);
        } else {
            tyreStack(world, model);
        }
    }
}

/// Railing segments of thin grey posts under a rail, along both edges.
void railing(engine::World& world, Object& holder) {
    const float segment = kPieceLength / float(kRailSegmentsPerSide);
    for (float side : {-1.f, 1.f}) {
        for (int i = 0; i < kRailSegmentsPerSide; ++i) {
            Object& s =
                empty(world, &holder, "Railing", Vec3(side * kRailX, 0.f, (float(i) + 0.5f) * segment));
            part(world, s, "Rail", MeshKind::Box, kRailGrey, Vec3(0.f, 0.95f, 0.f),
                 Vec3(0.08f, 0.12f, segment));
            for (int p = 0; p < 5; ++p)
                part(world, s, "Post", MeshKind::Box, shade(kRailGrey, 0.85f),
                     Vec3(0.f, 0.5f, (float(p) - 2.f) * segment / 5.f), Vec3(0.1f, 1.f, 0.1f));
        }
    }
}

engine::ParticleSettings rain() {
    engine::ParticleSettings s;
    s.loop = true;
    s.playOnEnable = true;
    s.rate = 260;
    s.lifetimeMin = 0.6f;
    s.lifetimeMax = 0.9f;
    s.speedMin = 26.f;
    s.speedMax = 32.f;
    s.spread = 0.04f;
    s.shapeRadius = 16.f;
    // thin streaks, eight times as tall as wide
    s.sizeStart = 0.07f;
    s.sizeEnd = 0.06f;
    s.stretch = 8.f;
    s.colorStart = kRain;
    s.colorEnd = Color(kRain.r, kRain.g, kRain.b, 0.f);
    s.additive = false;
    s.maxParticles = 240;
    return s;
}

/// Rain over the piece under a few dark patches of low cloud.
Object& storm(engine::World& world, Object& piece) {
    Object& s = empty(world, &piece, "Storm");
    for (int z = 25; float(z) < kPieceLength; z += 50) {
        Object& shower = empty(world, &s, "Rain", Vec3(0.f, 18.f, float(z)), Vec3(90, 0, 0));
        shower.addComponent<engine::ParticleEffect>().settings = rain();
    }
    for (int z = 50; float(z) < kPieceLength; z += 100) {
        Object& cloud = empty(world, &s, "Cloud", Vec3(0.f, 26.f, float(z)));
        auto& patch = cloud.addComponent<engine::SpriteRenderer>();
        patch.color = kStormFog;
        patch.shape = engine::SpriteRenderer::Shape::SoftCircle;
        patch.size = {120.f, 40.f};
        patch.billboard = true;
    }
    return s;
}

/// A burnt-out concrete block with dark window holes on the sides the car sees.
void building(engine::World& world, Object& group, Vec3 position, engine::Random& rng) {
    Object& b = empty(world, &group, "Building", position);
    const float w = rng.range(8.f, 12.f);
    const float d = rng.range(8.f, 14.f);
    const int floors = rng.range(2, 5);
    const float h = 3.4f * float(floors) + 0.6f;
    part(world, b, "Block", MeshKind::Box, shade(kConcrete, rng.range(0.75f, 1.f)), Vec3(0.f, h / 2.f, 0.f),
         Vec3(w, h, d));
    part(world, b, "Scorch", MeshKind::Box, kSoot, Vec3(0.f, h - 0.4f, 0.f), Vec3(w + 0.1f, 0.8f, d + 0.1f));
    part(world, b, "Broken", MeshKind::Box, kConcreteDark, Vec3(w * 0.2f, h + 0.6f, -d * 0.2f),
         Vec3(w * 0.45f, 1.2f, d * 0.4f), Vec3(0, 0, 8));
    // the side facing the road and the end facing the oncoming car
    const float toRoad = position.x > 0 ? -1.f : 1.f;
    for (int f = 0; f < floors; ++f) {
        const float y = 1.9f + 3.4f * float(f);
        for (float z : {-d * 0.28f, d * 0.28f})
            part(world, b, "Window", MeshKind::Quad, kWindowHole, Vec3(toRoad * (w / 2.f + 0.02f), y, z),
                 Vec3(1.6f, 1.8f, 1.f), Vec3(0, toRoad > 0 ? 270.f : 90.f, 0));
        part(world, b, "Window", MeshKind::Quad, kWindowHole, Vec3(0.f, y, -d / 2.f - 0.02f),
             Vec3(1.6f, 1.8f, 1.f));
    }
    b.addComponent<game::BuildingShakeDown>();
}

/// A group of buildings that sink one after another once the car passes the group's trigger.
void buildingGroup(engine::World& world, Object& piece, float z, float side, engine::Random& rng) {
    Object& group = empty(world, &piece, "Buildings", Vec3(0.f, 0.f, z));
    group.setLayer(engine::kIgnoreRaycastLayer);
    auto& trigger = group.addComponent<engine::BoxCollider>(Vec3(kRoadWidth, 6.f, 8.f), Vec3(0.f, 3.f, 0.f));
    trigger.setTrigger(true);
    for (int i = 0; i < 4; ++i)
        building(world, group, Vec3(side * rng.range(24.f, 30.f), 0.f, 20.f + 26.f * float(i)), rng);
    group.addComponent<game::BuildingHandler>();
}

engine::Ref<game::WallMaker> wall(engine::World& world, Object& piece, engine::Random& rng) {
    Object& w = empty(world, &piece, "Wall", Vec3(0.f, 0.f, kWallZ));
    w.setTag("Bricks");
    auto& maker = w.addComponent<game::WallMaker>();
    const float height = 0.6f * float(kWallCourses);
    auto& col = w.addComponent<engine::BoxCollider>(Vec3(18.4f, height, 1.f), Vec3(0.f, height / 2.f, 0.f));
    col.setTrigger(true);
    maker.col = col;
    auto& sound = w.addComponent<engine::AudioSource>();
    sound.clip = crumbleClip();
    maker.WallFall = sound;
    for (int i = 0; i < 11 * kWallCourses; ++i) {
        Object& brick = world.createObject("Brick", &w);
        brick.setTag("Bricks");
        brick.setLocalScale(Vec3(1.56f, 0.56f, 0.8f));
        brick.addComponent<engine::MeshRenderer>(MeshKind::Box, shade(kBrick, rng.range(0.8f, 1.12f)));
        auto& body = brick.addComponent<engine::RigidBody>();
        body.setMass(kBrickMass);
        body.setKinematic(true);
        auto& c = brick.addComponent<engine::BoxCollider>();
        c.setEnabled(false);
        maker.Bricks.emplace_back(body);
        maker.BricksCol.emplace_back(c);
    }
    maker.SetupThings();
    return maker;
}

void piece(engine::World& world, Object& road, int index, engine::Random& rng) {
    // built inactive, so the piece finds its children when it starts
    Object& p =
        empty(world, &road, "Piece" + std::to_string(index), Vec3(0.f, 0.f, float(index) * kPieceLength));
    p.setActive(false);
    p.setLayer(engine::kIgnoreRaycastLayer);
    surface(world, p);
    empty(world, &p, "End", Vec3(0.f, 0.f, kPieceLength));
    empty(world, &p, "Blocker");
    roadRuins(world, empty(world, &p, "Runis"), rng);
    Object& outer = empty(world, &p, "OutterRuins");
    outerRuins(world, outer, rng);
    Object& side = empty(world, &p, "RoadSideRuins");
    roadSideRuins(world, side, rng);
    Object& rails = empty(world, &p, "RoadSideRailing");
    railing(world, rails);
    Object& weather = storm(world, p);
    buildingGroup(world, p, 90.f, index % 2 == 0 ? 1.f : -1.f, rng);
    buildingGroup(world, p, 300.f, index % 2 == 0 ? -1.f : 1.f, rng);

    auto& trigger = p.addComponent<engine::BoxCollider>(Vec3(kRoadWidth + 2.f, 6.f, kGateDepth),
                                                        Vec3(0.f, 3.f, kTriggerLead + kGateDepth / 2.f));
    trigger.setTrigger(true);
    auto& unit = p.addComponent<game::PathUnit>();
    unit.OutterRuins = outer;
    unit.RoadSideRuins = side;
    unit.RoadSideRailing = rails;
    unit.storm = weather;
    if (index == 0) unit.wall = wall(world, p, rng);
    p.setActive(true);
}

}  // namespace

void addPoolSample(SceneRefs& refs, engine::Object& sampleObject) {
    game::Pool* pool = refs.pool.get();
    auto* item = sampleObject.getComponent<game::poolItem>();
    if (!pool || !item || !pool->sampleItem) return;
    sampleObject.setActive(false);
    sampleObject.setParent(pool->sampleItem.get(), false);
    if (!pool->poolHolder) return;  // not started yet: it copies its samples when it does
    // started already: make this kind's copies the way the pool makes them at start-up
    engine::World& world = pool->world();
    pool->itemList.emplace_back(item);
    for (int32_t n = 0; n < item->numberOfObjs; ++n) {
        Object& copy =
            world.copy(sampleObject, Vec3(0.f), engine::Quat(1.f, 0.f, 0.f, 0.f), pool->poolHolder.get());
        auto* copied = copy.getComponent<game::poolItem>();
        copied->inPool = true;
        copy.setLocalPosition(Vec3(0.f));
        pool->objTemp = copy;
        pool->poolList.emplace_back(copied);
    }
}

void buildWorld(engine::World& world, SceneRefs& refs) {
    // The look of the props is fixed, whatever the run's seed.
    engine::Random rng(0x5eed);

    Object& poolRoot = empty(world, nullptr, "ObjectPool", kPoolPlace);
    poolRoot.setActive(false);
    Object& samples = empty(world, &poolRoot, "Samples");
    blockerSample(world, samples);
    addBarrelSamples(world, samples, kBarrelCopies, kFuelCopies);
    auto& pool = poolRoot.addComponent<game::Pool>();
    pool.sampleItem = samples;
    poolRoot.setActive(true);
    refs.pool = pool;

    Object& road = empty(world, nullptr, "Road");
    auto& maper = road.addComponent<game::PathMaper>();
    for (int i = 0; i < kPieceCount; ++i) piece(world, road, i, rng);
    refs.road = maper;
    if (game::CarController* car = refs.car.get()) maper.player = car->object();
    // the start screen shows the road as a run will find it
    maper.IntialSetup();
}

}  // namespace content
