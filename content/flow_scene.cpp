// The screens and the run flow: start screen, game screen, training root, end-of-run overlay, the fade
// above them all, music, and the components that drive a run.

#include <functional>
#include <string>

#include "content/builders.h"
#include "content/haptic_tuning.h"
#include "content/hud_layout.h"
#include "content/kit.h"
#include "content/sounds.h"
#include "engine/audio/audio_source.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets.h"
#include "game/ads/corvan_add_ons.h"
#include "game/anim/transform_animations.h"
#include "game/camera/motion_comfort.h"
#include "game/flow/first_run_hint.h"
#include "game/flow/manager.h"
#include "game/flow/message_lines.h"
#include "game/flow/scenes.h"
#include "game/hud/flow_events.h"
#include "game/hud/hand_layout.h"
#include "game/hud/keys_panel.h"
#include "game/hud/settings_panel.h"
#include "game/hud/text_a_nim.h"
#include "game/hud/ui_stuff.h"
#include "game/score/hud_stats.h"
#include "game/score/points_counter.h"
#include "game/score/record_banner.h"
#include "game/score/timer.h"

namespace content {
namespace {

using engine::Color;
using engine::Object;
using engine::TextAlign;
using engine::UiRect;
using engine::Vec2;
using engine::World;

// ---- look ------------------------------------------------------------------------------------------

const Color kAccent{1.f, 0.55f, 0.12f, 1.f};  // dusk orange: the one accent colour
const Color kPanel{0.04f, 0.04f, 0.07f, 0.62f};
const Color kButton{0.08f, 0.08f, 0.12f, 0.85f};
const Color kWhite{1.f, 1.f, 1.f, 1.f};
const Color kClearBlack{0.f, 0.f, 0.f, 0.f};
const Color kClearWhite{1.f, 1.f, 1.f, 0.f};
// the results card: a dark panel as the others, a shade lighter and denser, so it stands off the dimmed run
const Color kCard{0.13f, 0.11f, 0.18f, 0.94f};
const Color kCardMuted{0.8f, 0.8f, 0.86f, 1.f};
const Color kDim{0.f, 0.f, 0.f, 0.5f};
const Color kBackdrop{0.05f, 0.03f, 0.09f, 0.45f};

// ---- tuning ----------------------------------------------------------------------------------------

/// seconds of fuel at the start of a run
constexpr int kFuelSeconds = 60;
/// seconds; pacing of the end of a run
constexpr float kGameOverDelay = 5.f;
/// 0..1
constexpr float kStartMusicVolume = 1.f;
constexpr float kSlapVolume = 0.8f;
/// seconds the "Opening..." word stays after a store button, and then takes to fade
constexpr float kOpeningHold = 1.2f, kOpeningFade = 0.8f;
/// reference pixels from the top: the first pop-up line, below the ammunition counters (at 4:3 a message
/// is as wide as the space between them and the fuel box)
constexpr float kFirstMessageLine = -188.f;
/// reference pixels between two pop-up lines (a message is 56 high)
constexpr float kMessageLineStep = 60.f;

// ---- widgets ---------------------------------------------------------------------------------------

engine::TextLabel& addLabel(Object& o, const std::string& text, float size, Color color = kWhite,
                            TextAlign align = TextAlign::Center, bool bold = false) {
    auto& label = o.addComponent<engine::TextLabel>();
    label.setText(text);
    label.fontSize = size;
    label.color = color;
    label.alignment = align;
    label.bold = bold;
    return label;
}

engine::TextLabel& label(World& world, std::string name, Object& parent, const UiRect& rect,
                         const std::string& text, float size, Color color = kWhite,
                         TextAlign align = TextAlign::Center, bool bold = false) {
    return addLabel(uiObject(world, std::move(name), parent, rect), text, size, color, align, bold);
}

engine::Image& image(World& world, std::string name, Object& parent, const UiRect& rect, Color color,
                     engine::Image::Shape shape = engine::Image::Shape::Rect) {
    auto& img = uiObject(world, std::move(name), parent, rect).addComponent<engine::Image>();
    img.color = color;
    img.shape = shape;
    return img;
}

engine::Image& icon(World& world, std::string name, Object& parent, const UiRect& rect, std::string picture,
                    Color color) {
    auto& img = image(world, std::move(name), parent, rect, color, engine::Image::Shape::Icon);
    img.icon = std::move(picture);
    return img;
}

/// A rounded button with a centred label; its touch area is its whole rect.
engine::Button& button(World& world, std::string name, Object& parent, const UiRect& rect,
                       const std::string& text, float textSize, Color fill, std::string action,
                       std::function<void()> onClick) {
    auto& face = image(world, std::move(name), parent, rect, fill, engine::Image::Shape::RoundedRect);
    face.raycastTarget = true;
    Object& o = face.object();
    label(world, "Label", o, UiRect::stretch(), text, textSize, kWhite, TextAlign::Center, true);
    auto& b = o.addComponent<engine::Button>();
    b.actionName = std::move(action);
    b.onClick = std::move(onClick);
    return b;
}

UiRect centered(float x, float y, float w, float h) {
    return UiRect::centered({x, y}, {w, h});
}
UiRect anchored(Vec2 anchor, float x, float y, float w, float h) {
    return UiRect::anchored(anchor, {x, y}, {w, h});
}

engine::AudioSource& audio(World& world, std::string name, Object& parent, content::sounds::Clip clip,
                           float volume, bool loop) {
    Object& o = world.createObject(std::move(name), &parent);
    o.setActive(false);  // enabled once its clip is set, so that a loop starts playing
    auto& source = o.addComponent<engine::AudioSource>();
    source.clip = std::move(clip);
    source.volume = volume;
    source.loop = loop;
    source.playOnEnable = loop;  // the music plays from the start of the scene; only its volume changes
    o.setActive(true);
    return source;
}

// ---- screens ---------------------------------------------------------------------------------------

/// The keys panel over the start screen, opened from the settings panel's KEYS... (shown on the desktop).
game::KeysPanel& buildKeysPanel(World& world, Object& root, Object& parent) {
    Object& panel = uiObject(world, "KeysPanel", parent, UiRect::stretch());
    auto& dim = image(world, "Dim", panel, UiRect::stretch(), kDim);
    dim.raycastTarget = true;
    Object& card =
        image(world, "Card", panel, centered(0, 0, 600, 640), kPanel, engine::Image::Shape::RoundedRect)
            .object();
    // on the start screen itself, which is there from the first frame: the stored keys count from then
    auto& keys = root.addComponent<game::KeysPanel>();
    engine::Ref<game::KeysPanel> ref = keys;
    label(world, "Heading", card, centered(0, 282, 540, 48), "KEYS", 34, kAccent, TextAlign::Center, true);
    struct Row {
        engine::Key key;
        const char* name;
        const char* caption;
        const char* own;
    };
    constexpr Row kRows[] = {{engine::Key::A, "KeySteerLeft", "STEER LEFT", "A"},
                             {engine::Key::D, "KeySteerRight", "STEER RIGHT", "D"},
                             {engine::Key::W, "KeyGearUp", "GEAR UP", "W"},
                             {engine::Key::S, "KeyGearDown", "GEAR DOWN", "S"},
                             {engine::Key::LeftControl, "KeyFire", "FIRE", "LeftControl"},
                             {engine::Key::LeftShift, "KeyRocket", "ROCKET", "LeftShift"},
                             {engine::Key::R, "KeySpin", "SPIN CAMERA", "R"}};
    for (std::size_t i = 0; i < std::size(kRows); ++i) {
        const float y = 214.f - 62.f * static_cast<float>(i);
        auto& b = button(world, kRows[i].name, card, centered(0, y, 500, 54), "", 26, kButton,
                         "KeysPanel.listen", [ref, i] {
                             if (ref) ref->listen(i);
                         });
        keys.rows.push_back({kRows[i].key, kRows[i].caption, kRows[i].own,
                             *b.object().findChild("Label")->getComponent<engine::TextLabel>()});
    }
    button(world, "KeysReset", card, centered(-130, -262, 230, 60), "RESET", 28, kButton, "KeysPanel.reset",
           [ref] {
               if (ref) ref->reset();
           });
    button(world, "KeysDone", card, centered(130, -262, 230, 60), "DONE", 28, kAccent, "KeysPanel.close",
           [ref] {
               if (ref) ref->close();
           });
    keys.panel = panel;
    panel.setActive(false);
    return keys;
}

/// The SETTINGS button at the start screen's right and the panel it opens over the screen: a switch a row.
void buildSettingsPanel(World& world, Object& root) {
    auto& panelComponent = root.addComponent<game::SettingsPanel>();
    engine::Ref<game::SettingsPanel> settings = panelComponent;
    button(world, "Settings", root, anchored({1.f, 0.5f}, -24, 20, 200, 64), "SETTINGS", 28, kButton,
           "SettingsPanel.open", [settings] {
               if (settings) settings->open();
           });
    Object& panel = uiObject(world, "SettingsPanel", root, UiRect::stretch());
    auto& dim = image(world, "Dim", panel, UiRect::stretch(), kDim);
    dim.raycastTarget = true;  // the start screen below takes no presses while the panel is open
    Object& card =
        image(world, "Card", panel, centered(0, 0, 600, 430), kPanel, engine::Image::Shape::RoundedRect)
            .object();
    label(world, "Heading", card, centered(0, 170, 540, 48), "SETTINGS", 34, kAccent, TextAlign::Center,
          true);
    struct Row {
        const char* name;
        const char* key;
        const char* caption;
        bool byDefault;
    };
    constexpr Row kRows[] = {{"Haptics", kHapticsKey, "VIBRATION", true},
                             {"ReducedMotion", game::kReducedMotionKey, "REDUCED MOTION", false},
                             {"LeftHanded", game::kLeftHandedKey, "LEFT-HANDED", false}};
    for (std::size_t i = 0; i < std::size(kRows); ++i) {
        const float y = 104.f - 72.f * static_cast<float>(i);
        auto& b = button(world, kRows[i].name, card, centered(0, y, 480, 62), "", 28, kButton,
                         "SettingsPanel.flip", [settings, i] {
                             if (settings) settings->flip(i);
                         });
        panelComponent.switches.push_back(
            {kRows[i].key, kRows[i].caption, kRows[i].byDefault,
             *b.object().findChild("Label")->getComponent<engine::TextLabel>()});
    }
    // the keys panel lies over the settings card, which it covers while open
    game::KeysPanel& keys = buildKeysPanel(world, root, panel);
    engine::Ref<game::KeysPanel> keysRef = keys;
    keys.opener =
        button(world, "Keys", card, centered(0, 104.f - 72.f * static_cast<float>(std::size(kRows)), 480, 62),
               "KEYS...", 28, kButton, "KeysPanel.open",
               [keysRef] {
                   if (keysRef) keysRef->open();
               })
            .object();
    button(world, "SettingsDone", card, centered(0, -172, 240, 60), "DONE", 30, kAccent,
           "SettingsPanel.close", [settings] {
               if (settings) settings->close();
           });
    panelComponent.panel = panel;
    panel.setActive(false);
}

struct StartScreen {
    Object* root;
    engine::TextLabel *zombies, *time, *ratio;
    Object* watchBest;
};

StartScreen buildStartScreen(World& world, Object& canvas, const engine::Ref<game::Manager>& manager,
                             const engine::Ref<game::Scenes>& scenes, const engine::Ref<game::UiStuff>& ui) {
    Object& root = uiObject(world, "StartScreen", canvas, UiRect::stretch());
    image(world, "Backdrop", root, UiRect::stretch(), kBackdrop);
    label(world, "Title", root, anchored({0.5f, 1.f}, 0, -48, 960, 140), "DEADLANE", 118, kWhite,
          TextAlign::Center, true);
    image(world, "TitleBar", root, anchored({0.5f, 1.f}, 0, -196, 280, 8), kAccent,
          engine::Image::Shape::RoundedRect)
        .cornerRadius = 4;

    Object& box =
        image(world, "RecordBox", root, centered(0, 20, 460, 230), kPanel, engine::Image::Shape::RoundedRect)
            .object();
    label(world, "Heading", box, centered(0, 78, 420, 40), "BEST RUN", 28, kAccent, TextAlign::Center, true);
    StartScreen s{&root, nullptr, nullptr, nullptr, nullptr};
    s.zombies = &label(world, "Zombies", box, centered(0, 28, 420, 44), "Zombies: 0", 36);
    s.time = &label(world, "Time", box, centered(0, -18, 420, 44), "Time: 0", 36);
    s.ratio = &label(world, "Average", box, centered(0, -64, 420, 44), "Avg.: 1s", 36);
    // Shown by the program once there is a kept run that this build can play back.
    s.watchBest = &button(world, "WatchBest", box, centered(0, -118, 280, 52), "WATCH BEST RUN", 26, kAccent,
                          "FlowEvents.watchBestRun",
                          [] {
                              if (game::FlowEvents::watchBestRun) game::FlowEvents::watchBestRun();
                          })
                       .object();
    s.watchBest->setActive(false);

    button(world, "Start", root, anchored({0.5f, 0.f}, 0, 150, 340, 100), "START", 50, kAccent,
           "Manager.StartGame", [m = manager] {
               if (m) m->StartGame();
           });
    button(world, "Training", root, anchored({0.5f, 0.f}, -300, 40, 260, 76), "TRAINING", 30, kButton,
           "Scenes.TrainingSeason", [s = scenes] {
               if (s) s->TrainingSeason();
           });
    // A store page opens outside the game: a short word says that the press was heard.
    auto& opening = label(world, "Opening", root, anchored({0.5f, 0.f}, 0, 6, 600, 32), "Opening...", 26,
                          Color{1.f, 1.f, 1.f, 0.f});
    engine::Ref<engine::TextLabel> notice = opening;
    auto showOpening = [notice] {
        auto* l = notice.get();
        if (!l) return;
        l->color.a = 1.f;
        if (game::TransformAnimations::ins)
            game::TransformAnimations::ins->changeColor(*l, Color{1.f, 1.f, 1.f, 0.f}, kOpeningFade, "l",
                                                        kOpeningHold);
    };
    button(world, "More", root, anchored({0.5f, 0.f}, 0, 40, 260, 76), "MORE GAMES", 30, kButton,
           "UiStuff.More", [u = ui, showOpening] {
               if (!u) return;
               u->More();
               showOpening();
           });
    button(world, "RateUs", root, anchored({0.5f, 0.f}, 300, 40, 260, 76), "RATE US", 30, kButton,
           "UiStuff.RateUs", [u = ui, showOpening] {
               if (!u) return;
               u->RateUs();
               showOpening();
           });
    buildSettingsPanel(world, root);
    return s;
}

struct EndOverlay {
    Object* root;
    engine::TextLabel *zombies, *heads, *time, *ratio;
    engine::Image* best;
};

EndOverlay buildEndOverlay(World& world, Object& parent, const engine::Ref<game::PointsCounter>& points) {
    Object& root = uiObject(world, "finalCount", parent, UiRect::stretch());
    image(world, "Dim", root, UiRect::stretch(), kDim);
    Object& card =
        image(world, "Card", root, centered(0, -20, 700, 400), kCard, engine::Image::Shape::RoundedRect)
            .object();
    EndOverlay o{&root, nullptr, nullptr, nullptr, nullptr, nullptr};
    o.zombies =
        &label(world, "Zombies", card, centered(0, 104, 620, 56), "", 44, kWhite, TextAlign::Center, true);
    o.heads =
        &label(world, "HeadShots", card, centered(0, 44, 620, 56), "", 44, kWhite, TextAlign::Center, true);
    // the time counts up in white and turns green on a record
    o.time =
        &label(world, "Time", card, centered(0, -16, 620, 56), "", 44, kClearWhite, TextAlign::Center, true);
    o.ratio = &label(world, "Average", card, centered(0, -80, 640, 48), "", 30, kCardMuted);
    auto& best =
        label(world, "Best", card, centered(0, -134, 640, 48), "", 30, kCardMuted, TextAlign::Center, true);

    // The record ribbon across the card's top edge, the record image at its left.
    auto& ribbon = image(world, "RecordRibbon", card, anchored({0.5f, 1.f}, 0, 34, 560, 84), kAccent,
                         engine::Image::Shape::RoundedRect);
    ribbon.color.a = 0.f;
    ribbon.cornerRadius = 20;
    auto& words = label(world, "RecordWords", ribbon.object(), centered(40, 0, 440, 80), "NEW RECORD", 54,
                        Color{1.f, 1.f, 1.f, 0.f}, TextAlign::Center, true);
    o.best = &icon(world, "RecordImage", ribbon.object(), centered(-220, 4, 110, 110), "star", kClearBlack);
    auto& banner = card.addComponent<game::RecordBanner>();
    banner.points = points;
    banner.ribbon = ribbon;
    banner.words = words;
    banner.best = best;
    root.setActive(false);
    return o;
}

struct GameScreen {
    Object* root;
    Object* controls;
    engine::TextLabel* notice;
    EndOverlay end;
    game::Timer* timer;
};

// ---- game screen: fuel, the large last seconds, the in-game controls, the end-of-run overlay -------
GameScreen buildGameScreen(World& world, Object& canvas, const engine::Ref<game::PointsCounter>& points) {
    Object& game = uiObject(world, "GameScreen", canvas, UiRect::stretch());
    // The run's HUD: shown from the start of a run, hidden with the game over, inside the safe area.
    Object& controls = hud::safeLayer(world, "controllerCanvas", game);
    controls.setActive(false);
    Object& fuelBox =
        image(world, "Fuel", controls, hud::fuelBox(), kPanel, engine::Image::Shape::RoundedRect).object();
    auto& fuel = label(world, "FuelLabel", fuelBox, anchored({0.5f, 1.f}, 0, -8, 272, 48),
                       "Fuel Timer: " + std::to_string(kFuelSeconds), 32, kWhite, TextAlign::Left, true);
    auto& stats = label(world, "RunStats", fuelBox, anchored({0.5f, 0.f}, 0, 8, 272, 36), "", 26,
                        Color{0.85f, 0.85f, 0.9f, 1.f}, TextAlign::Left, true);
    auto& lastSeconds = label(world, "LastSeconds", game, centered(0, 40, 420, 320), "", 240,
                              Color{kAccent.r, kAccent.g, kAccent.b, 0.f}, TextAlign::Center, true);

    auto& notice = label(world, "AdNotice", game, centered(0, -230, 800, 56), "An advert follows", 36,
                         Color{1.f, 1.f, 1.f, 0.f});
    notice.object().setActive(false);

    const EndOverlay end = buildEndOverlay(world, game, points);

    Object& timerObject = world.createObject("FuelTimer", &game);
    auto& timer = timerObject.addComponent<game::Timer>();
    timer.startTime = kFuelSeconds;
    timer.timer = fuel;
    timer.finalMessage = lastSeconds;
    auto& runStats = fuelBox.addComponent<game::HudStats>();
    runStats.points = points;
    runStats.timer = timer;
    runStats.label = stats;
    return {&game, &controls, &notice, end, &timer};
}

// ---- pop-up messages -------------------------------------------------------------------------------

/// Over whichever screen shows (gear changes and kills happen in training too), below the fade. Each
/// message is a copy of the template, made beside it.
engine::TextLabel& buildMessages(World& world, Object& canvas) {
    Object& messages = uiObject(world, "Messages", canvas, UiRect::stretch());
    // 42 high: the longest two lines clear the fire controls at 4:3
    auto& message = label(world, "Message", messages, anchored({0.5f, 1.f}, 0, kFirstMessageLine, 1000, 56),
                          "", 42, kWhite, TextAlign::Center, true);
    message.object().addComponent<game::TextANim>().txt = message;
    message.object().setActive(false);
    auto& lines = messages.addComponent<game::MessageLines>();
    lines.sample = message;
    lines.firstLine = kFirstMessageLine;
    lines.lineStep = kMessageLineStep;
    return message;
}

struct Overlay {
    engine::Image *fade, *phone, *car;
};

// ---- above the screens: the fade, then the tilt hint and the car picture on it ---------------------
Overlay buildOverlay(World& world, Object& canvas, Object& flow) {
    auto& fade = image(world, "Fade", canvas, UiRect::stretch(), kClearBlack);
    auto& phone = icon(world, "PhoneTilt", canvas, centered(-170, 10, 160, 260), "phone", kClearWhite);
    phone.object().setActive(false);
    auto& car = icon(world, "CarPng", canvas, centered(140, -10, 300, 150), "car", kClearWhite);
    auto& hintWords = label(world, "ControlsHint", canvas, centered(0, -210, 1000, 110), "", 30, kClearWhite);
    auto& hint = flow.addComponent<game::FirstRunHint>();
    hint.tiltPicture = phone;
    hint.words = hintWords;
    hint.phoneText = "Tilt the phone to change lane\nDrag to aim, tap FIRE to shoot";
    hint.desktopText =
        "A / D or Left / Right: change lane    W / S: gear\n"
        "Drag to aim    Ctrl: fire    Shift: rocket    hold FLAME";
    return {&fade, &phone, &car};
}

struct FlowAudio {
    engine::AudioSource *musicStart, *musicGame, *slap, *countUp;
};

// ---- music and the flow's sounds -------------------------------------------------------------------
FlowAudio buildFlowAudio(World& world) {
    Object& sound = world.createObject("FlowAudio");
    auto& musicStart = audio(world, "MusicStart", sound, sounds::startMusic(), kStartMusicVolume, true);
    auto& musicGame = audio(world, "MusicGame", sound, sounds::gameMusic(), 0.f, true);
    auto& slap = audio(world, "SlapSound", sound, sounds::startSound(), kSlapVolume, false);
    auto& countUp = audio(world, "CountUp", sound, sounds::countingTicks(), 0.25f, false);
    return {&musicStart, &musicGame, &slap, &countUp};
}

// ---- wiring of the flow's components ---------------------------------------------------------------

void wireManager(game::Manager& manager, const GameScreen& game, game::Scenes& scenes,
                 game::CorvanAddOns& addOns, game::PointsCounter& points) {
    manager.controllerCanvas = *game.controls;
    manager.scene = scenes;
    manager.ads = addOns;
    manager.pointsStart = points;
    manager.countdown = *game.timer;
    game.timer->fuelRanOut = [m = engine::Ref<game::Manager>(manager)] {
        if (auto* run = m.get()) run->gameOver(true);
    };
    manager.txtAd = *game.notice;
    manager.gameoverdelay = kGameOverDelay;
    // car, and the hooks pathIntialSetup, shoterStartThings, carIntialSetup,
    // carStopDriving and carGameOver, are bound by the builders of the road, the gun and the car, which run
    // after this one.
}

void wireScenes(game::Scenes& scenes, game::CorvanAddOns& addOns, const StartScreen& start,
                const GameScreen& game, Object& training, const Overlay& over, const FlowAudio& sound) {
    scenes.addOns = addOns;
    scenes.imageBlackOutStart = *over.fade;
    scenes.PhoneTilt = *over.phone;
    scenes.CarPng = *over.car;
    scenes.audioStart = *sound.musicStart;
    scenes.audioGame = *sound.musicGame;
    scenes.SlapSound = *sound.slap;
    scenes.startSceneObj = *start.root;
    scenes.gameSceneObj = *game.root;
    scenes.traningObj = training;
    scenes.timer = *game.timer;
}

void wirePoints(game::PointsCounter& points, const StartScreen& start, const GameScreen& game,
                const FlowAudio& sound) {
    points.timer = *game.timer;
    points.textZombie = *start.zombies;
    points.textTime = *start.time;
    points.textratio = *start.ratio;
    points.textHeadFinal = *game.end.heads;
    points.textZombieFinal = *game.end.zombies;
    points.textTimeFinal = *game.end.time;
    points.timeFinalColor = kClearWhite;
    points.textRatioFinal = *game.end.ratio;
    points.bestImage = *game.end.best;
    points.finalCount = *game.end.root;
    points.audioS = *sound.countUp;
    points.counting = sounds::countingTicks();
    points.finalCountAudio = sounds::recordJingle();
}

void wireUi(World& world, game::UiStuff& ui, engine::TextLabel& message) {
    ui.trans = world.findComponent<game::TransformAnimations>();
    ui.txtSample = message;
    // no other games in the store yet: "more games" leads to this one's page
    ui.gameLinks = {game::CorvanAddOns::kDefaultPackageIdentifier};
}

}  // namespace

void buildFlow(World& world, SceneRefs& refs) {
    Object* canvas = refs.canvas.get();
    if (!canvas) {
        canvas = &world.createObject("Canvas");
        canvas->addComponent<engine::Canvas>();
        refs.canvas = *canvas;
    }

    // The flow's components sit on one object that stays active throughout (their routines live on it).
    // It is switched on last, once everything it refers to exists.
    Object& flow = world.createObject("GameFlow");
    flow.setActive(false);
    auto& manager = flow.addComponent<game::Manager>();
    auto& scenes = flow.addComponent<game::Scenes>();
    auto& points = flow.addComponent<game::PointsCounter>();
    auto& ui = flow.addComponent<game::UiStuff>();
    auto& addOns = flow.addComponent<game::CorvanAddOns>();

    const StartScreen start = buildStartScreen(world, *canvas, manager, scenes, ui);
    const GameScreen game = buildGameScreen(world, *canvas, points);
    Object& training = uiObject(world, "TrainingScreen", *canvas, UiRect::stretch());
    engine::TextLabel& message = buildMessages(world, *canvas);
    const Overlay over = buildOverlay(world, *canvas, flow);
    const FlowAudio sound = buildFlowAudio(world);

    wireManager(manager, game, scenes, addOns, points);
    wireScenes(scenes, addOns, start, game, training, over, sound);
    wirePoints(points, start, game, sound);
    wireUi(world, ui, message);

    // the left-handed layout mirrors the fire controls and the gear buttons, on every screen that has them
    canvas->addComponent<game::HandLayout>().mirrored = {"Shoot",  "Bazooka",  "Flame",
                                                         "GearUp", "GearDown", "GearPanel"};

    flow.setActive(true);

    refs.manager = manager;
    refs.scenes = scenes;
    refs.points = points;
    refs.timer = *game.timer;
    refs.ui = ui;
    refs.startScreen = *start.root;
    refs.watchBest = *start.watchBest;
    refs.gameScreen = *game.root;
    refs.trainingScreen = training;
}

}  // namespace content
