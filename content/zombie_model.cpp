// The zombie's look and clips. A hunched figure of boxes and capsules: grey-green skin, torn dark red or
// brown clothes, arms held forward. The clips move the parts below "Model" only, never the zombie's own
// object, which the rigid body moves; they are broad enough to read from the car at 50 units.

#include "content/zombie_model.h"

#include <array>
#include <functional>
#include <string>

#include "engine/core/random.h"
#include "engine/object/layers.h"
#include "engine/render/mesh_renderer.h"

namespace content {
namespace {

using engine::Color;
using engine::MeshKind;
using engine::Object;
using engine::Vec3;

// ---- colours ---------------------------------------------------------------------------------------
// pale skin and strong clothes: a zombie reads against the dark road and the sand at 50 units. The
// trousers are worn light enough to stand off the asphalt (dark ones left a torso floating over the road),
// and the skin keeps a little of its own light, so that the orange dusk and the fog do not turn it brown.
constexpr Color kSkin{0.60f, 0.74f, 0.54f};
constexpr Color kSkinDark{0.44f, 0.57f, 0.41f};
constexpr Color kShirtRed{0.72f, 0.12f, 0.09f};
constexpr Color kShirtBrown{0.44f, 0.27f, 0.14f};
constexpr Color kTrousers{0.38f, 0.34f, 0.27f};
constexpr Color kTrousersBlue{0.26f, 0.31f, 0.42f};
/// 0..1: share of the skin's colour shown unlit
constexpr float kSkinGlow = 0.25f;
constexpr Color kHair{0.08f, 0.08f, 0.07f};
constexpr Color kEyes{0.95f, 0.85f, 0.45f};
constexpr Color kWound{0.30f, 0.02f, 0.02f};

Color shade(Color c, float f) {
    return Color(c.r * f, c.g * f, c.b * f, c.a);
}

// ---- the skeleton the clips move ---------------------------------------------------------------------
enum Bone { kModel, kHips, kTorso, kHead, kArmL, kArmR, kLegL, kLegR, kBoneCount };

constexpr std::array<const char*, kBoneCount> kBonePath = {
    "Model",
    "Model/Hips",
    "Model/Hips/Torso",
    "Model/Hips/Torso/Head",
    "Model/Hips/Torso/ArmL",
    "Model/Hips/Torso/ArmR",
    "Model/Hips/LegL",
    "Model/Hips/LegR",
};

struct Joint {
    Vec3 position;
    Vec3 euler;  // degrees
};
using Pose = std::array<Joint, kBoneCount>;

/// The hunched stance: torso leant forward, head raised to look ahead, arms reaching at the car.
Pose rest() {
    Pose p;
    p[kModel] = {Vec3(0.f), Vec3(0.f)};
    p[kHips] = {Vec3(0.f, 0.92f, 0.f), Vec3(0.f)};
    p[kTorso] = {Vec3(0.f, 0.1f, 0.f), Vec3(28.f, 0.f, 0.f)};
    p[kHead] = {Vec3(0.f, 0.62f, 0.04f), Vec3(-18.f, 0.f, 0.f)};
    p[kArmL] = {Vec3(-0.31f, 0.52f, 0.f), Vec3(-108.f, 0.f, -4.f)};
    p[kArmR] = {Vec3(0.31f, 0.52f, 0.f), Vec3(-98.f, 0.f, 4.f)};
    p[kLegL] = {Vec3(-0.12f, -0.02f, 0.f), Vec3(0.f)};
    p[kLegR] = {Vec3(0.12f, -0.02f, 0.f), Vec3(0.f)};
    return p;
}

using PoseEdit = std::function<void(Pose&)>;

/// A clip keyed on every bone at every key, so that a cross-fade never leaves a part where another clip
/// put it.
std::shared_ptr<const engine::AnimationClip> clip(std::string name, float length, engine::WrapMode wrap,
                                                  std::initializer_list<std::pair<float, PoseEdit>> keys) {
    auto c = std::make_shared<engine::AnimationClip>();
    c->name = std::move(name);
    c->length = length;
    c->wrap = wrap;
    c->tracks.resize(kBoneCount);
    for (int b = 0; b < kBoneCount; ++b) c->tracks[b].path = kBonePath[b];
    for (const auto& [t, edit] : keys) {
        Pose p = rest();
        edit(p);
        for (int b = 0; b < kBoneCount; ++b) c->tracks[b].keys.push_back({t, p[b].position, p[b].euler});
    }
    return c;
}

/// Legs swung by `l` and `r` degrees (negative swings forward), the hips rolled by `roll`, raised by `lift`.
void stride(Pose& p, float l, float r, float roll, float lift) {
    p[kLegL].euler.x = l;
    p[kLegR].euler.x = r;
    p[kHips].euler.z = roll;
    p[kHips].position.y += lift;
    p[kTorso].euler.z = -roll * 1.4f;
    p[kHead].euler.z = roll * 1.6f;
    p[kArmL].euler.x += r * 0.3f;
    p[kArmR].euler.x += l * 0.3f;
}

std::vector<std::shared_ptr<const engine::AnimationClip>> makeClips() {
    using engine::WrapMode;
    std::vector<std::shared_ptr<const engine::AnimationClip>> out;
    // swaying on the spot; also the time a leg hit takes to recover from
    out.push_back(clip("idle", 1.f, WrapMode::Loop,
                       {{0.f, [](Pose&) {}},
                        {0.5f,
                         [](Pose& p) {
                             p[kTorso].euler.x += 4.f;
                             p[kHead].euler.z = -6.f;
                             p[kArmL].euler.x += 6.f;
                             p[kArmR].euler.x -= 5.f;
                         }},
                        {1.f, [](Pose&) {}}}));
    // a lurching walk: stiff wide steps with a heavy roll of the hips
    out.push_back(clip("walk", 1.2f, WrapMode::Loop,
                       {{0.f, [](Pose& p) { stride(p, -26.f, 20.f, 5.f, 0.f); }},
                        {0.3f, [](Pose& p) { stride(p, -4.f, 2.f, 0.f, 0.05f); }},
                        {0.6f, [](Pose& p) { stride(p, 20.f, -26.f, -5.f, 0.f); }},
                        {0.9f, [](Pose& p) { stride(p, 2.f, -4.f, 0.f, 0.05f); }},
                        {1.2f, [](Pose& p) { stride(p, -26.f, 20.f, 5.f, 0.f); }}}));
    // the stagger after a leg hit: the right leg drags, the body dips and lolls over it
    out.push_back(clip("shamble", 1.6f, WrapMode::Loop,
                       {{0.f, [](Pose& p) { stride(p, -32.f, 10.f, 10.f, 0.f); }},
                        {0.5f,
                         [](Pose& p) {
                             stride(p, 4.f, 14.f, -12.f, -0.08f);
                             p[kTorso].euler.x += 10.f;
                         }},
                        {0.9f, [](Pose& p) { stride(p, 18.f, 4.f, -6.f, 0.f); }},
                        {1.3f, [](Pose& p) { stride(p, -10.f, 8.f, 8.f, 0.04f); }},
                        {1.6f, [](Pose& p) { stride(p, -32.f, 10.f, 10.f, 0.f); }}}));
    // struck in the leg: a jolt back with the arms thrown up, then a slump, then the walk again
    out.push_back(clip("hit1", 0.9f, WrapMode::Once,
                       {{0.f, [](Pose&) {}},
                        {0.12f,
                         [](Pose& p) {
                             p[kHips].position.z = -0.08f;
                             p[kTorso].euler.x = 2.f;
                             p[kHead].euler.x = -38.f;
                             p[kArmL].euler.x = -150.f;
                             p[kArmR].euler.x = -140.f;
                             p[kLegR].euler.x = 18.f;
                         }},
                        {0.45f,
                         [](Pose& p) {
                             p[kHips].position.y -= 0.1f;
                             p[kTorso].euler.x = 44.f;
                             p[kHead].euler.x = 5.f;
                             p[kLegR].euler.x = 12.f;
                             p[kLegL].euler.x = -12.f;
                         }},
                        {0.9f, [](Pose& p) { stride(p, -10.f, 6.f, 2.f, 0.f); }}}));
    // struck in the leg: twisted round, the right knee buckling
    out.push_back(clip("hit2", 0.9f, WrapMode::Once,
                       {{0.f, [](Pose&) {}},
                        {0.15f,
                         [](Pose& p) {
                             p[kTorso].euler = Vec3(18.f, 38.f, -16.f);
                             p[kHead].euler = Vec3(-25.f, 22.f, 10.f);
                             p[kArmR].euler.x = -30.f;
                             p[kArmL].euler.x = -125.f;
                             p[kLegR].euler.x = 26.f;
                             p[kHips].position.y -= 0.12f;
                         }},
                        {0.5f,
                         [](Pose& p) {
                             p[kTorso].euler = Vec3(36.f, 12.f, -6.f);
                             p[kLegR].euler.x = 10.f;
                             p[kHips].position.y -= 0.06f;
                         }},
                        {0.9f, [](Pose& p) { stride(p, 6.f, -10.f, -2.f, 0.f); }}}));
    // knocked over backwards, away from the car, arms flung over the head
    out.push_back(clip("fallBack", 1.1f, WrapMode::Once,
                       {{0.f, [](Pose&) {}},
                        {0.25f,
                         [](Pose& p) {
                             p[kModel].euler.x = -14.f;
                             p[kHips].position.y -= 0.1f;
                             p[kTorso].euler.x = 5.f;
                             p[kHead].euler.x = -35.f;
                             p[kArmL].euler.x = -160.f;
                             p[kArmR].euler.x = -150.f;
                             p[kLegL].euler.x = -20.f;
                         }},
                        {0.7f,
                         [](Pose& p) {
                             p[kModel] = {Vec3(0.f, 0.1f, 0.f), Vec3(-84.f, 0.f, 0.f)};
                             p[kTorso].euler.x = -4.f;
                             p[kHead].euler.x = -20.f;
                             p[kArmL].euler = Vec3(-170.f, 0.f, -25.f);
                             p[kArmR].euler = Vec3(-165.f, 0.f, 25.f);
                             p[kLegL].euler.x = -25.f;
                             p[kLegR].euler.x = -8.f;
                         }},
                        {0.85f,
                         [](Pose& p) {
                             p[kModel] = {Vec3(0.f, 0.16f, 0.f), Vec3(-93.f, 0.f, 0.f)};
                             p[kTorso].euler.x = 0.f;
                             p[kArmL].euler = Vec3(-175.f, 0.f, -35.f);
                             p[kArmR].euler = Vec3(-170.f, 0.f, 35.f);
                         }},
                        {1.1f, [](Pose& p) {
                             p[kModel] = {Vec3(0.f, 0.16f, 0.f), Vec3(-89.f, 0.f, 0.f)};
                             p[kTorso].euler.x = 0.f;
                             p[kHead].euler = Vec3(-10.f, 25.f, 0.f);
                             p[kArmL].euler = Vec3(-175.f, 0.f, -40.f);
                             p[kArmR].euler = Vec3(-170.f, 0.f, 30.f);
                             p[kLegL].euler.x = -12.f;
                             p[kLegR].euler.x = 4.f;
                         }}}));
    // crumpled at the knees and down on the face, towards the car
    out.push_back(clip("fallToFace", 1.f, WrapMode::Once,
                       {{0.f, [](Pose&) {}},
                        {0.2f,
                         [](Pose& p) {
                             p[kModel].euler.x = 10.f;
                             p[kHips].position.y -= 0.18f;
                             p[kLegL].euler.x = -30.f;
                             p[kLegR].euler.x = -22.f;
                             p[kTorso].euler.x = 40.f;
                         }},
                        {0.7f,
                         [](Pose& p) {
                             p[kModel] = {Vec3(0.f, 0.12f, 0.f), Vec3(86.f, 0.f, 0.f)};
                             p[kTorso].euler.x = 8.f;
                             p[kHead].euler = Vec3(-40.f, 0.f, 0.f);
                             p[kArmL].euler = Vec3(-165.f, 0.f, -20.f);
                             p[kArmR].euler = Vec3(-150.f, 0.f, 30.f);
                         }},
                        {0.85f,
                         [](Pose& p) {
                             p[kModel] = {Vec3(0.f, 0.2f, 0.f), Vec3(93.f, 0.f, 0.f)};
                             p[kTorso].euler.x = 2.f;
                             p[kHead].euler = Vec3(-45.f, 30.f, 0.f);
                             p[kArmL].euler = Vec3(-170.f, 0.f, -30.f);
                             p[kArmR].euler = Vec3(-120.f, 0.f, 40.f);
                         }},
                        {1.f, [](Pose& p) {
                             p[kModel] = {Vec3(0.f, 0.2f, 0.f), Vec3(90.f, 0.f, 0.f)};
                             p[kTorso].euler.x = 2.f;
                             p[kHead].euler = Vec3(-45.f, 35.f, 0.f);
                             p[kArmL].euler = Vec3(-170.f, 0.f, -30.f);
                             p[kArmR].euler = Vec3(-110.f, 0.f, 45.f);
                             p[kLegL].euler.x = 6.f;
                             p[kLegR].euler.x = -4.f;
                         }}}));
    return out;
}

// ---- the look -------------------------------------------------------------------------------------

Object& bone(engine::World& world, Object& parent, const char* name, const Joint& j) {
    Object& o = world.createObject(name, &parent);
    o.setLocalPosition(j.position);
    o.setLocalEulerAngles(j.euler);
    return o;
}

void mesh(engine::World& world, Object& parent, const char* name, MeshKind kind, Color color, Vec3 position,
          Vec3 scale, Vec3 euler = Vec3(0.f), float emission = 0.f) {
    Object& o = world.createObject(name, &parent);
    o.setLocalPosition(position);
    o.setLocalEulerAngles(euler);
    o.setLocalScale(scale);
    o.addComponent<engine::MeshRenderer>(kind, color).material.emission = emission;
}

/// A leg from the hip down; `tear` is where the trouser leg ends and the skin shows.
void leg(engine::World& world, Object& legBone, Color trousers, Color skin, float tear) {
    const float thigh = tear;
    mesh(world, legBone, "Thigh", MeshKind::Capsule, trousers, Vec3(0.f, -thigh / 2.f, 0.f),
         Vec3(0.21f, thigh / 2.f, 0.21f));
    const float shin = 0.86f - tear;
    mesh(world, legBone, "Shin", MeshKind::Capsule, skin, Vec3(0.f, -tear - shin / 2.f, 0.f),
         Vec3(0.15f, shin / 2.f, 0.15f), Vec3(0.f), kSkinGlow);
    mesh(world, legBone, "Foot", MeshKind::Box, shade(skin, 0.7f), Vec3(0.f, -0.88f, 0.05f),
         Vec3(0.15f, 0.08f, 0.26f));
}

void arm(engine::World& world, Object& armBone, Color shirt, Color skin, float sleeve) {
    mesh(world, armBone, "Sleeve", MeshKind::Capsule, shirt, Vec3(0.f, -sleeve / 2.f, 0.f),
         Vec3(0.16f, sleeve / 2.f, 0.16f));
    const float forearm = 0.62f - sleeve;
    mesh(world, armBone, "Forearm", MeshKind::Capsule, skin, Vec3(0.f, -sleeve - forearm / 2.f, 0.f),
         Vec3(0.12f, forearm / 2.f, 0.12f), Vec3(0.f), kSkinGlow);
    mesh(world, armBone, "Hand", MeshKind::Box, shade(skin, 0.9f), Vec3(0.f, -0.7f, 0.f),
         Vec3(0.1f, 0.13f, 0.06f), Vec3(0.f, 0.f, 0.f), kSkinGlow);
}

}  // namespace

void nameZombieLayers() {
    engine::Layers::setName(kZombieBodyLayer, "Zombie");
    engine::Layers::setName(kZombieHeadLayer, "ZombieHead");
    engine::Layers::setName(kZombieTorsoLayer, "ZombieTorso");
    engine::Layers::setName(kZombieLegLayer, "ZombieLeg");
}

uint32_t zombieHitPointMask() {
    nameZombieLayers();
    return engine::Layers::mask({"ZombieHead", "ZombieTorso", "ZombieLeg"});
}

const std::vector<std::shared_ptr<const engine::AnimationClip>>& zombieClips() {
    static const auto clips = makeClips();
    return clips;
}

void buildZombieLook(engine::World& world, Object& zombie, engine::Random& rng) {
    const Color skin = shade(kSkin, rng.range(0.85f, 1.1f));
    const Color skinDark = shade(kSkinDark, rng.range(0.85f, 1.1f));
    const float shirtTone = rng.range(0.8f, 1.15f);
    const Color shirt = shade(rng.range(0, 2) == 0 ? kShirtRed : kShirtBrown, shirtTone);
    const Color trousers = rng.range(0, 2) == 0 ? kTrousers : kTrousersBlue;
    const Pose p = rest();

    Object& model = bone(world, zombie, "Model", p[kModel]);
    Object& hips = bone(world, model, "Hips", p[kHips]);
    mesh(world, hips, "Pelvis", MeshKind::Box, trousers, Vec3(0.f), Vec3(0.44f, 0.24f, 0.27f));
    leg(world, bone(world, hips, "LegL", p[kLegL]), trousers, skin, rng.range(0.45f, 0.6f));
    leg(world, bone(world, hips, "LegR", p[kLegR]), trousers, skin, rng.range(0.6f, 0.75f));

    Object& torso = bone(world, hips, "Torso", p[kTorso]);
    mesh(world, torso, "Chest", MeshKind::Box, shirt, Vec3(0.f, 0.3f, 0.f), Vec3(0.52f, 0.58f, 0.3f));
    // the shirt is torn open over the belly and hangs in a flap
    mesh(world, torso, "Belly", MeshKind::Box, skinDark, Vec3(0.05f, 0.08f, 0.02f), Vec3(0.34f, 0.2f, 0.28f),
         Vec3(0.f), kSkinGlow);
    mesh(world, torso, "Wound", MeshKind::Box, kWound, Vec3(-0.1f, 0.38f, 0.15f), Vec3(0.12f, 0.1f, 0.02f));
    mesh(world, torso, "Rag", MeshKind::Box, shade(shirt, 0.8f), Vec3(-0.17f, -0.04f, 0.14f),
         Vec3(0.18f, 0.2f, 0.04f), Vec3(0.f, 0.f, 14.f));

    Object& head = bone(world, torso, "Head", p[kHead]);
    mesh(world, head, "Skull", MeshKind::Box, skin, Vec3(0.f, 0.17f, 0.02f), Vec3(0.3f, 0.32f, 0.3f),
         Vec3(0.f), kSkinGlow);
    mesh(world, head, "Jaw", MeshKind::Box, skinDark, Vec3(0.f, 0.01f, 0.07f), Vec3(0.24f, 0.08f, 0.22f),
         Vec3(14.f, 0.f, 0.f));
    mesh(world, head, "Hair", MeshKind::Box, kHair, Vec3(0.04f, 0.34f, -0.02f), Vec3(0.26f, 0.05f, 0.26f));
    for (float x : {-0.07f, 0.07f})
        mesh(world, head, x < 0 ? "EyeL" : "EyeR", MeshKind::Box, kEyes, Vec3(x, 0.2f, 0.175f),
             Vec3(0.06f, 0.04f, 0.02f), Vec3(0.f), 0.8f);

    arm(world, bone(world, torso, "ArmL", p[kArmL]), shirt, skin, rng.range(0.15f, 0.3f));
    arm(world, bone(world, torso, "ArmR", p[kArmR]), shirt, skin, rng.range(0.2f, 0.35f));
}

}  // namespace content
