// The player's pickup, its camera rig and effect cameras, the gear label and gear controls, and the
// steering-sensitivity slider.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "content/builders.h"
#include "content/hud_layout.h"
#include "content/kit.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/object/layers.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/render/curve.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets.h"
#include "game/camera/camera_follow.h"
#include "game/camera/rotate_camera.h"
#include "game/vehicle/cam360.h"
#include "game/vehicle/camera_clearance.h"
#include "game/vehicle/car_controller.h"
#include "game/vehicle/rotate_wheels.h"
#include "game/vehicle/speed_changer.h"

#include "game/flow/manager.h"
#include "game/flow/scenes.h"
#include "game/hud/ui_stuff.h"
#include "game/weapons/shootter.h"

namespace content {
namespace {

using engine::Color;
using engine::MeshKind;
using engine::Object;
using engine::Vec2;
using engine::Vec3;

// ---- tuning ----------------------------------------------------------------------------------------
/// units per second: the speed at the start of a run, and the most it ramps up to (before the gear)
constexpr Vec2 kSpeedLimit{10.f, 20.f};
/// the steering-sensitivity slider's range; 1 is the stored default
constexpr float kSensitivityMin = 0.2f, kSensitivityMax = 2.f;
/// world units in front of a head light that do not hide its glow: the lamp's own lens. Seen from behind,
/// the car's body hides the lights (no glow drawn over the cab); from the front and the sides they shine.
constexpr float kHeadLightClearance = 0.5f;
/// kilograms of the crash camera body: heavy enough that its impulses lift it a few metres and drift it
/// slowly over the wreck rather than fling it out of sight
constexpr float kCrashCamMass = 6.f;
/// metres; a wide invisible ball: its kick of torque tips the view without spinning it, and it rolls
/// little once it lands
constexpr float kCrashCamRadius = 1.2f;
/// per second; the flight fades out near the wreck
constexpr float kCrashCamDrag = 0.6f;
/// per second; the tumble and the roll after landing die away instead of turning the view over
constexpr float kCrashCamAngularDrag = 4.f;
/// degrees, vertical: wide enough to hold the wreck and its fire ball from a few metres
constexpr float kCrashCamFieldOfView = 68.f;
/// the wall turn's camera, on its pivot at the car: ahead of the car and above the wall's top, looking
/// back down at the car
constexpr Vec3 kTurnCamPlace{2.5f, 4.2f, 9.f};
constexpr Vec3 kTurnCamAngles{17.f, 195.f, 0.f};
/// world units: the effect cameras clip what comes nearer than this (a brick flying past), and the turn's
/// lens keeps this much free room around it
constexpr float kEffectNearClip = 0.6f, kEffectClearance = 0.9f;
/// world units: the bullet camera clips a brick or a zombie's arm it grazes, not the bullet 1.2 ahead
constexpr float kBulletNearClip = 0.45f;
/// world units the bullet camera's lens keeps free around it: a little more than it clips
constexpr float kBulletClearance = 0.5f;
/// world units from the bullet the bullet camera trails at
constexpr Vec3 kBulletCamOffset{0.f, 0.25f, -1.2f};

// ---- colours ---------------------------------------------------------------------------------------
constexpr Color kPaint{0.02f, 0.70f, 0.72f};  // saturated teal: it stands out of the orange dusk
constexpr Color kPaintDark{0.01f, 0.47f, 0.52f};
constexpr Color kGlass{0.06f, 0.08f, 0.12f};
constexpr Color kTyre{0.05f, 0.05f, 0.05f};
/// the tyre's wall, a shade off the asphalt, and a bright rim: the wheels read on the dark road
constexpr Color kTyreWall{0.2f, 0.2f, 0.21f};
constexpr Color kRim{0.86f, 0.87f, 0.9f};
constexpr Color kTrim{0.16f, 0.16f, 0.18f};
constexpr Color kHeadLamp{1.f, 0.93f, 0.7f};
constexpr Color kTailLamp{0.9f, 0.08f, 0.05f};
constexpr Color kPanel{0.f, 0.f, 0.f, 0.45f};
constexpr Color kAccent{1.f, 0.76f, 0.05f};

/// A crunch of metal: a noise burst through a closing low-pass over a deep falling thump.
std::shared_ptr<const engine::AudioClip> crashClip() {
    namespace synth = engine::synth;
    synth::Tone noise;
    noise.wave = synth::Wave::Noise;
    noise.duration = 0.9f;
    noise.volume = 0.8f;
    noise.lowPass = 1800.f;
    noise.envelope = {0.002f, 0.25f, 0.25f, 0.5f};
    noise.seed = 71;
    synth::Tone thump;
    thump.wave = synth::Wave::Sine;
    thump.frequency = 110.f;
    thump.endFrequency = 38.f;
    thump.duration = 0.6f;
    thump.volume = 0.9f;
    thump.envelope = {0.002f, 0.15f, 0.4f, 0.35f};
    synth::Tone clank;
    clank.wave = synth::Wave::Square;
    clank.frequency = 320.f;
    clank.endFrequency = 140.f;
    clank.duration = 0.25f;
    clank.volume = 0.25f;
    clank.lowPass = 2500.f;
    std::vector<float> samples = synth::render(noise);
    synth::mix(samples, synth::render(thump), 0.f);
    synth::mix(samples, synth::render(clank), 0.05f);
    synth::mix(samples, synth::render(clank), 0.21f, 0.6f);
    synth::normalize(samples, 0.9f);
    return std::make_shared<engine::AudioClip>(synth::makeClip("car_crash", std::move(samples)));
}

engine::ParticleSettings exhaustFire() {
    engine::ParticleSettings s;
    s.duration = 0.7f;
    s.burst = 14;
    s.rate = 70;
    s.lifetimeMin = 0.15f;
    s.lifetimeMax = 0.35f;
    s.speedMin = 3.f;
    s.speedMax = 6.f;
    s.spread = 0.2f;
    s.shapeRadius = 0.06f;
    s.sizeStart = 0.6f;
    s.sizeEnd = 0.08f;
    s.colorStart = Color(1.f, 0.85f, 0.3f, 1.f);
    s.colorEnd = Color(0.9f, 0.15f, 0.02f, 0.f);
    s.gravity = 0.6f;
    s.maxParticles = 96;
    return s;
}

/// A wheel: the pivot spins about its x axis; the tyre and the cross of the rim make the spin visible.
engine::Ref<game::RotateWheels> wheel(engine::World& world, Object& car, std::string name, Vec3 position) {
    Object& pivot = empty(world, &car, std::move(name), position);
    auto& spin = pivot.addComponent<game::RotateWheels>();
    part(world, pivot, "Tyre", MeshKind::Cylinder, kTyre, Vec3(0.f), Vec3(0.9f, 0.17f, 0.9f), Vec3(0, 0, 90));
    const float side = position.x > 0 ? 0.18f : -0.18f;
    part(world, pivot, "TyreWall", MeshKind::Cylinder, kTyreWall, Vec3(side * 0.5f, 0, 0),
         Vec3(0.78f, 0.1f, 0.78f), Vec3(0, 0, 90));
    part(world, pivot, "RimBar", MeshKind::Box, kRim, Vec3(side, 0, 0), Vec3(0.05f, 0.56f, 0.14f));
    part(world, pivot, "RimCross", MeshKind::Box, kRim, Vec3(side, 0, 0), Vec3(0.05f, 0.14f, 0.56f));
    return spin;
}

void buildBody(engine::World& world, Object& car) {
    Object& chassis =
        part(world, car, "Chassis", MeshKind::Box, kPaint, Vec3(0, 0.8f, 0), Vec3(2.1f, 0.62f, 4.8f));
    chassis.getComponent<engine::MeshRenderer>()->castShadow = true;
    part(world, car, "Skirt", MeshKind::Box, kTrim, Vec3(0, 0.46f, 0), Vec3(2.0f, 0.14f, 4.5f));
    part(world, car, "Cabin", MeshKind::Box, kPaint, Vec3(0, 1.52f, 0.25f), Vec3(1.9f, 0.82f, 1.9f));
    part(world, car, "Roof", MeshKind::Box, kPaintDark, Vec3(0, 1.95f, 0.25f), Vec3(1.94f, 0.06f, 1.94f));
    part(world, car, "Windshield", MeshKind::Box, kGlass, Vec3(0, 1.56f, 1.21f), Vec3(1.7f, 0.58f, 0.05f),
         Vec3(-12, 0, 0));
    part(world, car, "RearWindow", MeshKind::Box, kGlass, Vec3(0, 1.58f, -0.71f), Vec3(1.6f, 0.46f, 0.05f));
    part(world, car, "WindowL", MeshKind::Box, kGlass, Vec3(-0.96f, 1.58f, 0.25f), Vec3(0.05f, 0.5f, 1.55f));
    part(world, car, "WindowR", MeshKind::Box, kGlass, Vec3(0.96f, 1.58f, 0.25f), Vec3(0.05f, 0.5f, 1.55f));
    // The open bed behind the cabin.
    part(world, car, "BedFloor", MeshKind::Box, kTrim, Vec3(0, 1.12f, -1.5f), Vec3(1.86f, 0.04f, 1.7f));
    part(world, car, "BedL", MeshKind::Box, kPaint, Vec3(-0.99f, 1.3f, -1.5f), Vec3(0.12f, 0.4f, 1.8f));
    part(world, car, "BedR", MeshKind::Box, kPaint, Vec3(0.99f, 1.3f, -1.5f), Vec3(0.12f, 0.4f, 1.8f));
    part(world, car, "Tailgate", MeshKind::Box, kPaintDark, Vec3(0, 1.3f, -2.36f), Vec3(2.1f, 0.4f, 0.1f));
    part(world, car, "BumperFront", MeshKind::Box, kTrim, Vec3(0, 0.58f, 2.45f), Vec3(2.2f, 0.26f, 0.22f));
    part(world, car, "BumperRear", MeshKind::Box, kTrim, Vec3(0, 0.58f, -2.45f), Vec3(2.2f, 0.26f, 0.22f));
    part(world, car, "Grille", MeshKind::Box, kTrim, Vec3(0, 0.86f, 2.41f), Vec3(1.1f, 0.3f, 0.04f));
    for (float x : {-0.72f, 0.72f}) {
        part(world, car, x < 0 ? "HeadLampL" : "HeadLampR", MeshKind::Box, kHeadLamp, Vec3(x, 0.9f, 2.41f),
             Vec3(0.38f, 0.2f, 0.04f), Vec3(0.f), 1.f);
        part(world, car, x < 0 ? "TailLampL" : "TailLampR", MeshKind::Box, kTailLamp,
             Vec3(x * 1.12f, 1.0f, -2.42f), Vec3(0.22f, 0.22f, 0.04f), Vec3(0.f), 0.8f);
    }
    part(world, car, "ExhaustPipe", MeshKind::Cylinder, kTrim, Vec3(0.62f, 0.42f, -2.5f),
         Vec3(0.14f, 0.12f, 0.14f), Vec3(90, 0, 0));
}

/// A panel-backed button with a label; its press calls `action`.
Object& button(engine::World& world, Object& parent, std::string name, std::string_view label,
               const engine::UiRect& rect, std::function<void()> action, std::string actionName) {
    Object& o = world.createObject(std::move(name), &parent);
    o.addComponent<engine::UiRect>(rect);
    auto& image = o.addComponent<engine::Image>();
    image.color = kPanel;
    image.shape = engine::Image::Shape::RoundedRect;
    image.raycastTarget = true;
    auto& b = o.addComponent<engine::Button>();
    b.onClick = std::move(action);
    b.actionName = std::move(actionName);
    Object& text = world.createObject("Label", &o);
    text.addComponent<engine::UiRect>(engine::UiRect::stretch());
    auto& t = text.addComponent<engine::TextLabel>();
    t.setText(std::string(label));
    t.fontSize = 40;
    t.bold = true;
    return o;
}

/// An object named `name` anywhere below `root`, or nullptr.
Object* findBelow(Object& root, std::string_view name) {
    for (Object* c : root.children()) {
        if (c->name() == name) return c;
        if (Object* found = findBelow(*c, name)) return found;
    }
    return nullptr;
}

/// The car's object, left inactive for buildVehicle to wake, and its driving components.
struct Car {
    Object& car;
    game::SpeedChanger& speed;
    game::CarController& controller;
};

// ---- the car ---------------------------------------------------------------------------------------
Car carWithGears(engine::World& world) {
    // Built inactive so that every reference is in place before the components wake up.
    Object& car = world.createObject("Car");
    car.setActive(false);
    car.setTag("Player");
    // Contacts only: the gun's casts and the laser sight pass through the car they sit on.
    car.setLayer(engine::kIgnoreRaycastLayer);
    buildBody(world, car);
    auto& body = car.addComponent<engine::RigidBody>();
    body.setKinematic(true);
    car.addComponent<engine::BoxCollider>(Vec3(2.2f, 1.6f, 4.9f), Vec3(0.f, 0.9f, 0.f));
    auto& crashSound = car.addComponent<engine::AudioSource>();
    crashSound.clip = crashClip();
    crashSound.volume = 0.9f;

    auto& speed = car.addComponent<game::SpeedChanger>();
    for (auto [name, x, z] : {std::tuple{"WheelFL", -1.05f, 1.5f}, std::tuple{"WheelFR", 1.05f, 1.5f},
                              std::tuple{"WheelRL", -1.05f, -1.45f}, std::tuple{"WheelRR", 1.05f, -1.45f}})
        speed.tyre.push_back(wheel(world, car, name, Vec3(x, 0.45f, z)));
    for (float x : {-0.72f, 0.72f}) {
        Object& light = empty(world, &car, x < 0 ? "HeadLightL" : "HeadLightR", Vec3(x, 0.9f, 2.6f));
        auto& flare = light.addComponent<engine::LensFlare>();
        flare.color = Color(1.f, 0.88f, 0.62f);
        flare.size = 1.8f;
        flare.clearance = kHeadLightClearance;
        (x < 0 ? speed.l1 : speed.l2) = flare;
    }
    for (float x : {0.62f, 0.32f}) {
        Object& fire = empty(world, &car, x > 0.5f ? "ExhaustFire" : "ExhaustFire2", Vec3(x, 0.42f, -2.6f),
                             Vec3(-8, 180, 0));
        fire.addComponent<engine::ParticleEffect>().settings = exhaustFire();
        speed.fireBlast.push_back(*fire.getComponent<engine::ParticleEffect>());
        fire.setActive(false);
    }

    auto& controller = car.addComponent<game::CarController>();
    controller.speedLimit = kSpeedLimit;
    // parked on the start screen until the first run sets it off: left driving, it would crash there
    controller.internalHandler = 0;
    controller.speedC = speed;
    // Quick to leave the lane and slow to settle into the new one.
    controller.ac = engine::AnimationCurve::easeOut();
    return {car, speed, controller};
}

// ---- the camera rig: third person at the start -----------------------------------------------------
void cameraRig(engine::World& world, Object& car, game::CarController& controller) {
    Object& rigObject = empty(world, &car, "CameraRig", Vec3(0.f));
    auto& rig = rigObject.addComponent<game::RotateCamera>();
    // A hood camera: just ahead of the windscreen, the bonnet at the bottom of the view.
    Object& fp = empty(world, &rigObject, "FirstPersonCamera", Vec3(0.f, 1.75f, 1.35f), Vec3(5, 0, 0));
    fp.addComponent<engine::Camera>().fieldOfView = 70;
    Object& tp = empty(world, &rigObject, "ThirdPersonCamera", Vec3(0.f, 5.2f, -9.5f), Vec3(15, 0, 0));
    tp.addComponent<engine::Camera>().fieldOfView = 60;
    // A third-person camera inactive in the scene makes the first frame's toggle pick it.
    tp.setActive(false);
    rig.fpCam = fp;
    rig.tpCam = tp;
    controller.cameraSettings = rig;
}

// ---- the crash camera: thrown up to film the wreck -------------------------------------------------
void crashCamera(engine::World& world, Object& car, game::CarController& controller) {
    Object& crashCam = empty(world, &car, "BlastingCam", Vec3(0.f, 5.2f, -9.5f));
    // the lens below the body is shaken and turned towards the wreck (content's CrashBlast)
    auto& crashLens = empty(world, &crashCam, "Lens").addComponent<engine::Camera>();
    crashLens.depth = 1;
    crashLens.fieldOfView = kCrashCamFieldOfView;
    auto& crashBody = crashCam.addComponent<engine::RigidBody>();
    crashBody.setMass(kCrashCamMass);
    crashBody.setDrag(kCrashCamDrag);
    crashBody.setAngularDrag(kCrashCamAngularDrag);
    crashCam.addComponent<engine::SphereCollider>(kCrashCamRadius);
    crashCam.setLayer(engine::kIgnoreRaycastLayer);
    crashCam.setActive(false);
    controller.blastingCam = crashBody;
}

// ---- the wall-breaking turn: a pivot on the rig's spot, its camera ahead looking back --------------
void wallTurn(engine::World& world, Object& car, game::CarController& controller) {
    Object& pivot = empty(world, &car, "Cam360", Vec3(0.f));
    // High enough to see the car over the falling wall; its lens keeps clear of the bricks in flight.
    Object& effectCam = empty(world, &pivot, "Cam360Camera", kTurnCamPlace, kTurnCamAngles);
    Object& turnLens = empty(world, &effectCam, "Lens");
    auto& turnView = turnLens.addComponent<engine::Camera>();
    turnView.depth = 2;
    turnView.nearClip = kEffectNearClip;
    turnLens.addComponent<game::CameraClearance>().clearance = kEffectClearance;
    effectCam.setActive(false);
    auto& turn = pivot.addComponent<game::Cam360>();
    turn.Cam = effectCam;
    turn.car = controller;
    turn.screenFade = [] {
        return game::Scenes::ins ? game::Scenes::ins->imageBlackOutStart.get() : nullptr;
    };
    controller.Cam360 = turn;
}

// ---- the bullet camera of the first-hit shot -------------------------------------------------------
void bulletCamera(engine::World& world) {
    // It trails the bullet; its lens moves on towards the bullet, out of whatever the bullet flew through.
    Object& bulletCam = world.createObject("BulletCamera");
    auto& trail = bulletCam.addComponent<game::CameraFollow>();
    trail.offset = kBulletCamOffset;
    Object& bulletLens = empty(world, &bulletCam, "Lens");
    auto& bulletView = bulletLens.addComponent<engine::Camera>();
    bulletView.depth = 3;
    bulletView.nearClip = kBulletNearClip;
    auto& bulletClear = bulletLens.addComponent<game::CameraClearance>();
    bulletClear.clearance = kBulletClearance;
    bulletClear.follow = trail;
    bulletCam.setActive(false);
}

// ---- the gear label and, for phones, the gear controls on the game screen --------------------------
void gearControls(engine::World& world, const SceneRefs& refs, game::SpeedChanger& speed) {
    Object* screen = refs.gameScreen ? refs.gameScreen.get() : refs.canvas.get();
    if (screen) {
        Object* controls = findBelow(*screen, "controllerCanvas");
        Object& layer = controls ? *controls : *screen;
        // on the run's HUD: hidden with it at the game over
        Object& panel = world.createObject("GearPanel", &layer);
        panel.addComponent<engine::UiRect>(hud::gearPanel());
        auto& back = panel.addComponent<engine::Image>();
        back.color = kPanel;
        back.shape = engine::Image::Shape::RoundedRect;
        Object& caption = world.createObject("GearCaption", &panel);
        caption.addComponent<engine::UiRect>(
            engine::UiRect::anchored({0.5f, 1.f}, {0.f, -8.f}, {120.f, 30.f}));
        auto& captionText = caption.addComponent<engine::TextLabel>();
        captionText.setText("GEAR");
        captionText.fontSize = 22;
        captionText.color = kAccent;
        Object& gear = world.createObject("GearText", &panel);
        gear.addComponent<engine::UiRect>(engine::UiRect::anchored({0.5f, 0.f}, {0.f, 10.f}, {120.f, 80.f}));
        auto& gearText = gear.addComponent<engine::TextLabel>();
        gearText.fontSize = 64;
        gearText.bold = true;
        gearText.setText("3");
        speed.currentGear = gearText;

        engine::Ref<game::SpeedChanger> gears = speed;
        Object& up = button(
            world, layer, "GearUp", "+", hud::gearUp(),
            [gears] {
                if (auto* g = gears.get()) g->increasseSpeed();
            },
            "SpeedChanger.increasseSpeed");
        Object& down = button(
            world, layer, "GearDown", "-", hud::gearDown(),
            [gears] {
                if (auto* g = gears.get()) g->decreaseSpeed();
            },
            "SpeedChanger.decreaseSpeed");
        // the keys change gear while these show, as the controls do
        for (Object* control : {&up, &down})
            speed.gearControls.emplace_back(*control->getComponent<engine::Button>());
    }
    speed.ui = refs.ui;
}

// ---- the steering-sensitivity slider on the start screen -------------------------------------------
void sensitivitySlider(engine::World& world, const SceneRefs& refs, game::CarController& controller) {
    // Without a start screen (a scene built without the screen flow) the sensitivity keeps its stored value.
    Object* start = refs.startScreen.get();
    if (!start) return;
    Object& row = world.createObject("SensitivityRow", start);
    // Beside the start button (340 wide, centred), at its left: clear of the record box above it and of
    // the buttons along the bottom, its slider's touch area too; at 4:3 (960 wide) it reaches 24 from the
    // screen's left edge.
    row.addComponent<engine::UiRect>(engine::UiRect::anchored({0.5f, 0.f}, {-326.f, 157.f}, {260.f, 86.f}));
    auto& back = row.addComponent<engine::Image>();
    back.color = kPanel;
    back.shape = engine::Image::Shape::RoundedRect;
    Object& caption = world.createObject("SensitivityCaption", &row);
    caption.addComponent<engine::UiRect>(engine::UiRect::anchored({0.5f, 1.f}, {0.f, -6.f}, {244.f, 30.f}));
    auto& captionText = caption.addComponent<engine::TextLabel>();
    captionText.setText("Steering sensitivity");
    captionText.fontSize = 20;
    Object& sliderObject = world.createObject("Sensitivity", &row);
    sliderObject.addComponent<engine::UiRect>(
        engine::UiRect::anchored({0.5f, 0.f}, {0.f, 12.f}, {228.f, 36.f}));
    auto& slider = sliderObject.addComponent<engine::Slider>();
    slider.minValue = kSensitivityMin;
    slider.maxValue = kSensitivityMax;
    slider.setValueWithoutNotify(1.f);
    engine::Ref<game::CarController> driver = controller;
    slider.onValueChanged = [driver](float) {
        if (auto* c = driver.get()) c->OnChangeSlider();
    };
    slider.actionName = "CarController.OnChangeSlider";
    controller.CarSensitivitySlider = slider;
}

// ---- the run flow drives the car -------------------------------------------------------------------
void driveFromRunFlow(const SceneRefs& refs, game::CarController& controller) {
    game::Manager* manager = refs.manager.get();
    if (!manager) return;
    engine::Ref<game::CarController> driven = controller;
    manager->car = driven;
    manager->carIntialSetup = [driven] {
        if (auto* c = driven.get()) c->intialSetup();
    };
    manager->carStopDriving = [driven] {
        if (auto* c = driven.get()) c->internalHandler = 0;
    };
    manager->carGameOver = [driven] {
        if (auto* c = driven.get()) c->GameOver();
    };
    controller.crashEndsRun = [m = refs.manager] {
        if (auto* run = m.get()) run->gameOver(false);
    };
}

// ---- the car reaches the gun it carries (set by the gun's builder, or later) -----------------------
void reachGun(game::CarController& controller) {
    engine::Ref<game::CarController> self = controller;
    controller.shootGameOver = [self] {
        if (game::Shootter* s = self ? self->shoot.get() : nullptr) s->GameOver();
    };
    controller.shootEffectInprogress = [self] {
        const game::Shootter* s = self ? self->shoot.get() : nullptr;
        return s && s->effectInprogress;
    };
    controller.shootPitch = [self](float pitch) {
        game::Shootter* s = self ? self->shoot.get() : nullptr;
        if (!s) return;
        if (s->bg) s->bg->pitch = pitch;
        if (s->carAudio) s->carAudio->pitch = pitch;
    };
}

}  // namespace

void buildVehicle(engine::World& world, SceneRefs& refs) {
    const Car built = carWithGears(world);
    cameraRig(world, built.car, built.controller);
    crashCamera(world, built.car, built.controller);
    wallTurn(world, built.car, built.controller);
    bulletCamera(world);
    gearControls(world, refs, built.speed);
    sensitivitySlider(world, refs, built.controller);
    built.car.setActive(true);

    driveFromRunFlow(refs, built.controller);
    reachGun(built.controller);
    refs.car = built.controller;
    refs.speed = built.speed;
}

}  // namespace content
