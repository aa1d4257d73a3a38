// The training screen: its message panel, its own fire controls, the step texts, and the stretch of road
// far behind the start where the car stands while a training zombie, a barrel, a fuel barrel and a road
// blocker are shown one by one.

#include <functional>
#include <string>
#include <vector>

#include "content/builders.h"
#include "content/hud_layout.h"
#include "content/kit.h"
#include "content/sounds.h"
#include "content/zombie_model.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/colliders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets.h"
#include "game/flow/manager.h"
#include "game/flow/message_lines.h"
#include "game/flow/training_step.h"
#include "game/flow/training_system.h"
#include "game/flow/ui_typewriter.h"
#include "game/pool/pool.h"
#include "game/pool/pool_item.h"
#include "game/vehicle/car_controller.h"
#include "game/vehicle/speed_changer.h"
#include "game/weapons/barrel.h"
#include "game/weapons/effect_gun.h"
#include "game/weapons/fuel_barrel.h"
#include "game/weapons/shootter.h"
#include "game/world/road_blockes.h"

namespace content {
namespace {

using engine::Color;
using engine::MeshKind;
using engine::Object;
using engine::UiRect;
using engine::Vec2;
using engine::Vec3;
using engine::World;

// ---- the steps -------------------------------------------------------------------------------------
// One text for each object, in the order they are shown, then the closing text. ';' breaks a line.
// The car stands here and answers the steering as on the road, so the objects stay within reach.
constexpr const char* kSteerText =
    "Welcome to training! On the road your car drives itself;"
    "and you change lane with A / D (or by tilting the phone).;"
    "Here it stands still, but it steers: try it now.";
constexpr const char* kZombieText =
    "Drag on the screen to aim the gun,;"
    "then shoot this zombie: FIRE or left Ctrl.";
constexpr const char* kFlameText =
    "Zombies close to the car burn! Hold FLAME;"
    "(or a gamepad's shoulder button) for a second.;"
    "The gauge on it refills when you let go.";
constexpr const char* kBarrelText =
    "Red barrels explode! Shoot this one:;"
    "its blast kills every zombie around it.;"
    "Never drive into one - it ends the run.";
constexpr const char* kFuelText =
    "Green barrels hold fuel. On the road, a shot one;"
    "adds time to the fuel countdown and gives bullets.;"
    "Shoot this one now.";
constexpr const char* kGearText =
    "Faster gears cover more road, slower ones give;"
    "more time to aim. Change gear now: W / S;"
    "or the + and - buttons.";
constexpr const char* kBlockerText =
    "Road blockers end the run when you hit them:;"
    "on the road, change lane to pass them. Here, try;"
    "the bazooka on this one: BAZOOKA or left Shift.";
constexpr const char* kClosingText = "Well done, you are ready!;Here comes the real road...";

// ---- tuning ----------------------------------------------------------------------------------------
/// where the training road lies: far behind the start of the real road, well inside the fog
constexpr Vec3 kGroundPlace{0.f, 0.f, -2000.f};
/// units along the road: from kRoadStart to kRoadStart + kTileLength x kTiles
constexpr float kRoadStart = -25.f;
constexpr float kTileLength = 25.f;
constexpr int kTiles = 9;
/// units across the asphalt, and of sand either side
constexpr float kRoadWidth = 24.f;
constexpr float kSandWidth = 60.f;
/// units from the centre line to the railing posts; between two posts
constexpr float kRailX = 12.6f;
constexpr float kPostGap = 5.f;
/// units between two dashes of the centre line, and of a dash
constexpr float kDashPeriod = 10.f;
constexpr float kDashLength = 5.f;
// Where each object stands, from the car's spot. The gun sits 2.2 units up and tips 10 degrees down at
// most, so what stands low on the road is within its reach from about 5 to 12 units ahead.
constexpr Vec3 kZombiePlace{0.f, 0.f, 16.f};
constexpr Vec3 kBarrelPlace{-2.5f, 0.f, 11.f};
constexpr Vec3 kFuelPlace{2.5f, 0.f, 11.f};
constexpr Vec3 kBlockerPlace{0.f, 0.f, 12.f};
/// the training zombie's look, the same every run
constexpr uint32_t kZombieLook = 0x7a1e;
/// 0..1
constexpr float kTypingVolume = 0.5f;
/// seconds the flame must burn to pass its step
constexpr float kFlameHoldSeconds = 1.f;
/// world units the car must steer sideways to pass its step: a fifth of a second held at the start gear
constexpr float kSteerDistance = 1.5f;

// ---- colours (as on the real road) -----------------------------------------------------------------
constexpr Color kAsphalt{0.11f, 0.11f, 0.12f};
constexpr Color kLinePaint{0.86f, 0.84f, 0.74f};
constexpr Color kSand{0.70f, 0.55f, 0.37f};
constexpr Color kRailGrey{0.58f, 0.59f, 0.61f};
constexpr Color kConcrete{0.47f, 0.46f, 0.44f};
constexpr Color kConcreteDark{0.30f, 0.29f, 0.28f};
constexpr Color kTyre{0.06f, 0.06f, 0.06f};
constexpr Color kRust{0.36f, 0.20f, 0.12f};
constexpr Color kSoot{0.12f, 0.11f, 0.11f};
/// reference pixels: the message panel's distance from the top, its size, and the gap below it that
/// pop-up messages keep; narrow enough for a 4:3 screen (960 wide)
constexpr float kPanelTop = 20.f, kPanelWidth = 900.f, kPanelHeight = 176.f, kPanelGap = 12.f;
constexpr Color kPanel{0.04f, 0.04f, 0.07f, 0.72f};
constexpr Color kButton{0.08f, 0.08f, 0.12f, 0.85f};
constexpr Color kShootRed{0.72f, 0.1f, 0.08f, 0.9f};
constexpr Color kWhite{1.f, 1.f, 1.f, 1.f};
constexpr Color kAccent{1.f, 0.55f, 0.12f, 1.f};

// ---- 3D parts --------------------------------------------------------------------------------------

void marking(World& world, Object& parent, Vec3 position, float width, float length) {
    part(world, parent, "Mark", MeshKind::Quad, kLinePaint, position, Vec3(width, length, 1.f),
         Vec3(90, 0, 0));
}

/// The asphalt with its lines, the sand either side, railings and a little debris by the edges.
void trainingRoad(World& world, Object& ground) {
    const float length = kTileLength * float(kTiles);
    const float middle = kRoadStart + length / 2.f;
    Object& road = empty(world, &ground, "Road");
    road.setTag("Road");
    road.addComponent<engine::BoxCollider>(Vec3(kRoadWidth, 0.2f, length), Vec3(0.f, -0.1f, middle));
    // the sand stops a rocket and catches what a blast throws off the road
    Object& sand = empty(world, &ground, "Sand");
    sand.setTag("ColliderTrigger");
    for (float x : {-1.f, 1.f})
        sand.addComponent<engine::BoxCollider>(Vec3(kSandWidth, 0.2f, length),
                                               Vec3(x * (kRoadWidth + kSandWidth) / 2.f, -0.15f, middle));

    for (int i = 0; i < kTiles; ++i) {
        const float z = kRoadStart + (float(i) + 0.5f) * kTileLength;
        part(world, road, "Asphalt", MeshKind::Box, kAsphalt, Vec3(0.f, -0.1f, z),
             Vec3(kRoadWidth, 0.2f, kTileLength));
        for (float x : {-1.f, 1.f}) {
            marking(world, road, Vec3(x * (kRoadWidth / 2.f - 0.8f), 0.01f, z), 0.3f, kTileLength);
            part(world, sand, "Ground", MeshKind::Plane, kSand,
                 Vec3(x * (kRoadWidth + kSandWidth) / 2.f, -0.05f, z),
                 Vec3(kSandWidth / 10.f, 1.f, kTileLength / 10.f));
        }
    }
    for (int i = 0; kDashPeriod / 2.f + kDashPeriod * float(i) < length; ++i)
        marking(world, road, Vec3(0.f, 0.01f, kRoadStart + kDashPeriod / 2.f + kDashPeriod * float(i)), 0.3f,
                kDashLength);

    Object& rails = empty(world, &ground, "Railing");
    for (float x : {-kRailX, kRailX}) {
        part(world, rails, "Rail", MeshKind::Box, kRailGrey, Vec3(x, 0.95f, middle),
             Vec3(0.08f, 0.12f, length));
        for (int i = 0; kPostGap * float(i) <= length; ++i)
            part(world, rails, "Post", MeshKind::Box, kRailGrey,
                 Vec3(x, 0.5f, kRoadStart + kPostGap * float(i)), Vec3(0.1f, 1.f, 0.1f));
    }

    Object& debris = empty(world, &ground, "Debris");
    Object& wreck = empty(world, &debris, "Wreck", Vec3(-17.f, 0.f, 30.f), Vec3(0, 25, 0));
    part(world, wreck, "Shell", MeshKind::Box, kRust, Vec3(0.f, 0.65f, 0.f), Vec3(2.f, 0.8f, 4.4f));
    part(world, wreck, "Cabin", MeshKind::Box, kSoot, Vec3(0.f, 1.35f, -0.3f), Vec3(1.8f, 0.65f, 2.f));
    Object& slabs = empty(world, &debris, "Slabs", Vec3(16.f, 0.f, 42.f), Vec3(0, -15, 0));
    part(world, slabs, "Slab", MeshKind::Box, kConcrete, Vec3(0.f, 0.4f, 0.f), Vec3(4.f, 0.8f, 2.5f),
         Vec3(0, 0, 8));
    part(world, slabs, "Slab", MeshKind::Box, kConcreteDark, Vec3(0.8f, 1.1f, 0.3f), Vec3(2.8f, 0.6f, 1.8f),
         Vec3(-10, 20, 0));
    Object& tyres = empty(world, &debris, "Tyres", Vec3(15.f, 0.f, 18.f));
    for (int i = 0; i < 3; ++i)
        part(world, tyres, "Tyre", MeshKind::Cylinder, kTyre, Vec3(0.f, 0.15f + 0.3f * float(i), 0.f),
             Vec3(1.f, 0.14f, 1.f));
}

/// The training objects are nobody's pooled copies.
void leavePool(World& world, Object& o) {
    if (auto* item = o.getComponent<game::poolItem>()) world.destroy(*item);
}

/// The road's own blocker, copied from the pool's sample; null when the road has none.
Object* blockerCopy(World& world, const SceneRefs& refs, Object& ground) {
    game::Pool* pool = refs.pool.get();
    Object* samples = pool ? pool->sampleItem.get() : nullptr;
    auto* sample = samples ? samples->getComponentInChildren<game::RoadBlockes>(true) : nullptr;
    if (!sample) return nullptr;
    Object& copy = world.copy(sample->object(), &ground);
    copy.setName("TrainingBlocker");
    copy.setActive(false);
    leavePool(world, copy);
    return &copy;
}

// ---- interface -------------------------------------------------------------------------------------

engine::Image& image(World& world, std::string name, Object& parent, const UiRect& rect, Color color) {
    auto& img = uiObject(world, std::move(name), parent, rect).addComponent<engine::Image>();
    img.color = color;
    img.shape = engine::Image::Shape::RoundedRect;
    return img;
}

/// A gear control: a dark rounded key with a large sign on it.
engine::Button& gearControl(World& world, Object& parent, std::string name, const UiRect& rect,
                            const char* sign, std::string action) {
    auto& img = image(world, std::move(name), parent, rect, kButton);
    img.raycastTarget = true;
    Object& o = img.object();
    auto& text = uiObject(world, "Label", o, UiRect::stretch()).addComponent<engine::TextLabel>();
    text.setText(sign);
    text.fontSize = 48;
    text.bold = true;
    auto& button = o.addComponent<engine::Button>();
    button.actionName = std::move(action);
    return button;
}

/// A round-cornered fire control with an icon and a caption, pressed the moment a finger lands on it.
engine::Button& fireControl(World& world, Object& parent, std::string name, const UiRect& rect, Color face,
                            const char* icon, const std::string& caption, std::string action) {
    auto& img = image(world, std::move(name), parent, rect, face);
    img.raycastTarget = true;
    img.cornerRadius = 28;
    Object& o = img.object();
    auto& picture = image(world, "Icon", o, UiRect::centered({0.f, 12.f}, rect.sizeDelta * 0.5f), kWhite);
    picture.shape = engine::Image::Shape::Icon;
    picture.icon = icon;
    auto& text =
        uiObject(world, "Label", o, UiRect::anchored({0.5f, 0.f}, {0.f, 8.f}, {rect.sizeDelta.x, 30.f}))
            .addComponent<engine::TextLabel>();
    text.setText(caption);
    text.fontSize = 22;
    text.bold = true;
    auto& button = o.addComponent<engine::Button>();
    button.actionName = std::move(action);
    return button;
}

struct MessageBox {
    Object* panel;
    engine::TextLabel* text;
};

/// The panel near the top with the typed text; the text is also the control that closes it.
MessageBox messageBox(World& world, Object& screen, const engine::Ref<game::TrainingSystem>& training) {
    Object& panel =
        image(world, "MessagePanel", screen,
              UiRect::anchored({0.5f, 1.f}, {0.f, -kPanelTop}, {kPanelWidth, kPanelHeight}), kPanel)
            .object();
    image(world, "Accent", panel, UiRect::anchored({0.5f, 1.f}, {0.f, 0.f}, {kPanelWidth, 6.f}), kAccent)
        .cornerRadius = 3;
    UiRect inner = UiRect::stretch();
    inner.sizeDelta = {-48.f, -24.f};
    Object& message = uiObject(world, "Message", panel, inner);
    auto& text = message.addComponent<engine::TextLabel>();
    text.fontSize = 30;
    text.alignment = engine::TextAlign::Center;
    auto& button = message.addComponent<engine::Button>();
    button.actionName = "TrainingSystem.TextTouched";
    button.onClick = [training] {
        if (auto* t = training.get()) t->TextTouched();
    };
    return {&panel, &text};
}

// ---- the run's sequencing, the typewriter and its keys, on the screen itself -----------------------
game::TrainingSystem& sequencing(World& world, Object& screen, game::Manager& manager) {
    auto& typing = screen.addComponent<engine::AudioSource>();
    typing.clip = sounds::typingKeys();
    typing.loop = true;
    typing.volume = kTypingVolume;
    auto& typewriter = screen.addComponent<game::UI_Typewriter>();
    typewriter.typesoundaudios = typing;
    auto& training = screen.addComponent<game::TrainingSystem>();
    training.typewriter = typewriter;
    training.scene = manager;

    const MessageBox box = messageBox(world, screen, training);
    // pop-up messages during training line up below the panel
    if (auto* lines = world.findComponent<game::MessageLines>()) {
        lines->panel = *box.panel;
        lines->firstLineBelowPanel = -(kPanelTop + kPanelHeight + kPanelGap);
    }
    typewriter.textBox = *box.text;
    training.panel = *box.panel;
    training.textMessage = box.text->object();
    return training;
}

// ---- the screen's own controls: the game screen's are hidden with it --------------------------------
/// Returns the flame control, whose hold a step watches.
engine::Button& trainingControls(World& world, Object& screen, const SceneRefs& refs) {
    const engine::Ref<game::Shootter> gun = refs.shooter;
    // The controls stand where the game screen's do: fire controls up the right edge, gears on the left,
    // inside the same safe area.
    Object& controls = hud::safeLayer(world, "TrainingControls", screen);
    engine::Button& shoot =
        fireControl(world, controls, "Shoot", hud::shoot(), kShootRed, "bullet", "FIRE", "Shootter.Shoot");
    shoot.onPress = [gun] {
        if (auto* g = gun.get()) g->Shoot();
    };
    engine::Button& bazooka = fireControl(world, controls, "Bazooka", hud::bazooka(), kButton, "rocket",
                                          "BAZOOKA", "Shootter.ShootLauncher");
    bazooka.onPress = [gun] {
        if (auto* g = gun.get()) g->ShootLauncher();
    };
    engine::Button& flame = fireControl(world, controls, "Flame", hud::flame(), kButton, "flame", "FLAME",
                                        "Shootter.fireButtonDown");
    flame.onPress = [gun] {
        if (auto* g = gun.get()) g->fireButtonDown();
    };
    flame.onRelease = [gun] {
        if (auto* g = gun.get()) g->fireButtonUp();
    };
    const engine::Ref<game::SpeedChanger> gears = refs.speed;
    engine::Button& gearUp =
        gearControl(world, controls, "GearUp", hud::gearUp(), "+", "SpeedChanger.increasseSpeed");
    gearUp.onClick = [gears] {
        if (auto* g = gears.get()) g->increasseSpeed();
    };
    engine::Button& gearDown =
        gearControl(world, controls, "GearDown", hud::gearDown(), "-", "SpeedChanger.decreaseSpeed");
    gearDown.onClick = [gears] {
        if (auto* g = gears.get()) g->decreaseSpeed();
    };
    // the keys fire and change gear while these show, as the game screen's do during a run
    if (game::Shootter* g = gun.get()) {
        g->shootControls.emplace_back(shoot);
        g->launcherControls.emplace_back(bazooka);
    }
    if (game::SpeedChanger* g = gears.get()) {
        g->gearControls.emplace_back(gearUp);
        g->gearControls.emplace_back(gearDown);
    }
    return flame;
}

// ---- the training road, shown with the screen ------------------------------------------------------
Object& trainingGround(World& world, const SceneRefs& refs, game::TrainingSystem& training) {
    Object& ground = empty(world, nullptr, "TrainingGround", kGroundPlace);
    ground.setActive(false);
    trainingRoad(world, ground);
    Object& spot = empty(world, &ground, "CarSpot");
    training.ground = ground;
    training.carSpot = spot;
    if (game::CarController* car = refs.car.get()) training.car = *car;
    return ground;
}

// ---- the steps: an object on the training road for each, shown one by one --------------------------
void trainingSteps(World& world, const SceneRefs& refs, game::TrainingSystem& training, Object& ground,
                   engine::Button& flame) {
    const engine::Ref<game::TrainingSystem> trainsys = training;
    // what the training's barrels and blocker call when their step is done
    const std::function<void()> stepDone = [trainsys] {
        if (auto* t = trainsys.get()) t->CallNext();
    };
    engine::Ref<game::RotateCamera> rig;
    if (game::CarController* car = refs.car.get()) rig = car->cameraSettings;

    struct Step {
        Object* element;
        const char* text;
    };
    std::vector<Step> steps;

    Object& steerStep = empty(world, &ground, "TrainingSteer");
    auto& steerWatch = steerStep.addComponent<game::TrainingStep>();
    steerWatch.kind = game::TrainingStep::Kind::Steer;
    steerWatch.trainsys = trainsys;
    steerWatch.car = refs.car;
    steerWatch.steerDistance = kSteerDistance;
    steps.push_back({&steerStep, kSteerText});

    engine::Random look(kZombieLook);
    Object& zombie = makeZombie(world, &ground, look, ZombieSetup{true, trainsys});
    zombie.setName("TrainingZombie");
    zombie.setLocalPosition(kZombiePlace);
    steps.push_back({&zombie, kZombieText});

    // the steps about controls: their objects show nothing, they wait for the control to be used
    game::EffectGun* gunEffects = refs.shooter ? refs.shooter->effect.get() : nullptr;
    Object& flameStep = empty(world, &ground, "TrainingFlame");
    auto& flameWatch = flameStep.addComponent<game::TrainingStep>();
    flameWatch.kind = game::TrainingStep::Kind::FlameHeld;
    flameWatch.trainsys = trainsys;
    if (gunEffects && !gunEffects->FireFlame.empty()) flameWatch.flame = gunEffects->FireFlame.front();
    flameWatch.holdSeconds = kFlameHoldSeconds;
    flameWatch.control = flame;
    steps.push_back({&flameStep, kFlameText});

    const std::size_t before = ground.childCount();
    addBarrelSamples(world, ground, 1, 1);
    for (std::size_t i = before; i < ground.childCount(); ++i) {
        Object& o = *ground.child(i);
        leavePool(world, o);
        if (auto* barrel = o.getComponent<game::Barrel>()) {
            o.setName("TrainingBarrel");
            o.setLocalPosition(kBarrelPlace);
            barrel->Training = true;
            barrel->trainsys = stepDone;
            barrel->camRotate = rig;
            steps.push_back({&o, kBarrelText});
        } else if (auto* fuel = o.getComponent<game::FuelBarrel>()) {
            o.setName("TrainingFuelBarrel");
            o.setLocalPosition(kFuelPlace);
            fuel->Training = true;
            fuel->trainsys = stepDone;
            fuel->camShake = rig;
            fuel->t = refs.timer;
            fuel->shooter = refs.shooter;
            fuel->ui = refs.ui;
            steps.push_back({&o, kFuelText});
        }
    }

    Object& gearStep = empty(world, &ground, "TrainingGears");
    auto& gearWatch = gearStep.addComponent<game::TrainingStep>();
    gearWatch.kind = game::TrainingStep::Kind::GearChange;
    gearWatch.trainsys = trainsys;
    gearWatch.gears = refs.speed;
    steps.push_back({&gearStep, kGearText});

    if (Object* blocker = blockerCopy(world, refs, ground)) {
        blocker->setLocalPosition(kBlockerPlace);
        auto* road = blocker->getComponent<game::RoadBlockes>();
        road->training = true;
        road->trainsys = stepDone;
        steps.push_back({blocker, kBlockerText});
    } else {
        engine::log::warning("No road blocker sample: the training goes without its blocker step");
    }

    for (const Step& step : steps) {
        step.element->setActive(false);
        training.elements.emplace_back(*step.element);
        training.messages.emplace_back(step.text);
    }
    training.messages.emplace_back(kClosingText);
}

}  // namespace

void buildTraining(World& world, SceneRefs& refs) {
    Object* screen = refs.trainingScreen.get();
    game::Manager* manager = refs.manager.get();
    if (!screen || !manager) {
        engine::log::warning("No training screen in this scene: the training run is left out");
        return;
    }
    // Everything is wired before the screen first shows; the screen flow keeps it hidden until then.
    screen->setActive(false);

    game::TrainingSystem& training = sequencing(world, *screen, *manager);
    training.screens = refs.scenes;
    training.gun = refs.shooter;
    engine::Button& flame = trainingControls(world, *screen, refs);
    Object& ground = trainingGround(world, refs, training);
    trainingSteps(world, refs, training, ground, flame);

    refs.training = training;
}

}  // namespace content
