// The start screen's settings panel and what its switches change, played headless on the built-in scene:
// the left-handed layout and reduced motion. (Haptics, the third switch, is tested with the pulses.)
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/key_bindings.h"
#include "engine/object/system.h"
#include "engine/object/world.h"
#include "game/camera/rotate_camera.h"
#include "game/vehicle/cam360.h"
#include "tests/app/scenario_support.h"

namespace app::test {
namespace {

/// The game screen's controls as the trace last gives them: name to centre, [x, y] pixels.
json gameControls(const Trace& t) {
    json last;
    for (const json* l : t.all("controls"))
        if ((*l)["at"].contains("Shoot")) last = (*l)["at"];
    return last;
}

void writeSettings(const Options& o, const std::string& ints) {
    std::filesystem::create_directories(o.settingsDir);
    writeText(std::filesystem::path(o.settingsDir) / "settings.json",
              R"({"version":1,"ints":{)" + ints + "}}");
}

struct ScreenCase {
    int width, height;
};

class LeftHanded : public HeadlessGame, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(LeftHanded, ThePanelsSwitchMirrorsTheFireAndGearControlsAndIsKept) {
    const auto [w, h] = GetParam();
    Options right = options("right", 3, 6, "0.5 press Start\n");
    right.width = w;
    right.height = h;
    const json usual = gameControls(play(right));
    ASSERT_FALSE(usual.empty());
    ASSERT_GT(usual["Shoot"][0].get<int>(), w / 2) << "right-handed, the fire controls are at the right";

    Options left = options("left", 3, 8,
                           "0.5 press Settings\n1 press LeftHanded\n1.5 press SettingsDone\n2 press Start\n");
    left.width = w;
    left.height = h;
    const Trace t = play(left);
    EXPECT_EQ(t.labels("SettingsPanel/Card/LeftHanded/Label").back(), "LEFT-HANDED: ON");
    // The open panel covers the start screen: only its own switches take a press.
    const json* panel = t.first("controls", [](const json& l) { return l["at"].contains("LeftHanded"); });
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE((*panel)["at"].contains("Start"));
    EXPECT_FALSE((*panel)["at"].contains("Sensitivity"));
    const json mirrored = gameControls(t);
    for (const char* name : {"Shoot", "Bazooka", "Flame", "GearUp", "GearDown"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(mirrored.contains(name));
        EXPECT_NEAR(mirrored[name][0].get<int>(), w - usual[name][0].get<int>(), 1) << "across the middle";
        EXPECT_EQ(mirrored[name][1], usual[name][1]) << "at the same height";
    }
    EXPECT_EQ(mirrored["RotateCam"], usual["RotateCam"]) << "the centred toggle stays";
    // Kept with the settings: the next game starts left-handed, and the switch turns it back.
    EXPECT_NE(readText(std::filesystem::path(left.settingsDir) / "settings.json").find("\"LeftHanded\": 1"),
              std::string::npos);
    left.traceFile = (dir.path() / "left-again.jsonl").string();
    left.inputFile = (dir.path() / "again.txt").string();
    writeText(left.inputFile, "0.5 press Start\n");
    EXPECT_EQ(gameControls(play(left)), mirrored);
    writeText(left.inputFile,
              "0.5 press Settings\n1 press LeftHanded\n1.5 press SettingsDone\n2 press Start\n");
    EXPECT_EQ(gameControls(play(left)), usual);
}

INSTANTIATE_TEST_SUITE_P(Screens, LeftHanded, ::testing::Values(ScreenCase{1280, 720}, ScreenCase{960, 720}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

/// Watches the cameras each frame: how far the shake moved them from rest, and how far the wall's turn
/// swung its pivot.
class CameraWatch : public engine::System {
public:
    void endFrame(engine::World& world) override {
        if (!rig) rig = world.findComponent<game::RotateCamera>();
        if (!turn) turn = world.findComponent<game::Cam360>();
        if (rig && rig->fpCam && rig->tpCam && rig->fpsPos != engine::Vec3(0.f)) {
            shake = std::max(shake, glm::length(rig->fpCam->localPosition() - rig->fpsPos));
            shake = std::max(shake, glm::length(rig->tpCam->localPosition() - rig->tpsPos));
        }
        if (turn && turn->effectRunning()) {
            const float y = turn->object().localEulerAngles().y;
            swing = std::max(swing, std::min(y, 360.f - y));
            turned = true;
        }
    }
    game::RotateCamera* rig = nullptr;
    game::Cam360* turn = nullptr;
    float shake = 0.f;  /// units
    float swing = 0.f;  /// degrees
    bool turned = false;
};

TEST_F(HeadlessGame, ReducedMotionStillsTheShakeAndTheWallsTurnAndPlaysTheSameGame) {
    // As in the wall scenario: a hand spends every rocket, so the car drives through the first wall.
    std::string script;
    for (int i = 30; i < 1200; ++i)
        script += std::to_string(i * 0.1) + " key down LeftShift\n" + std::to_string(i * 0.1 + 0.05) +
                  " key up LeftShift\n";
    for (const uint64_t seed : {1, 2, 3, 4, 5, 6}) {
        Options moving = options("moving" + std::to_string(seed), seed, 110, script);
        moving.autoplay = true;
        CameraWatch seen;
        const Trace usual = play(moving, &seen);
        if (!seen.turned) continue;
        SCOPED_TRACE("seed " + std::to_string(seed));
        EXPECT_GT(seen.shake, 0.f) << "blasts shake the cameras";
        EXPECT_GT(seen.swing, 90.f) << "the wall's turn swings the view round";

        Options still = options("still" + std::to_string(seed), seed, 110, script);
        still.autoplay = true;
        writeSettings(still, R"("ReducedMotion":1)");
        CameraWatch quiet;
        const Trace calm = play(still, &quiet);
        EXPECT_TRUE(quiet.turned) << "the wall still plays its slow motion";
        EXPECT_EQ(quiet.shake, 0.f);
        EXPECT_EQ(quiet.swing, 0.f);
        EXPECT_EQ(calm.text("state"), usual.text("state")) << "only what the cameras show changes";
        EXPECT_EQ(calm.text("timescale"), usual.text("timescale"));
        return;
    }
    FAIL() << "the car broke no wall in 110 s with any seed up to 6";
}

/// Stands in for the keyboard: the next key "pressed" while the game listens is J (SDL's 13).
class KeyboardStandIn : public engine::System {
public:
    void beginFrame(engine::World&) override {
        engine::KeyBindings& b = engine::keyBindings();
        if (const auto target = b.listening()) {
            b.bind(*target, 13);
            b.stopListening();
        }
    }
};

TEST_F(HeadlessGame, TheKeysPanelMovesAKeyKeepsItAndPutsEveryKeyBack) {
    Options o =
        options("keys", 3, 4, "0.5 press Settings\n1 press Keys\n1.5 press KeySteerLeft\n2 press KeysDone\n");
    KeyboardStandIn keyboard;
    const Trace moved = play(o, &keyboard);
    EXPECT_EQ(moved.labels("KeySteerLeft/Label").back(), "STEER LEFT: key 13");
    const std::filesystem::path settings = std::filesystem::path(o.settingsDir) / "settings.json";
    EXPECT_NE(readText(settings).find("\"Key.A\": 13"), std::string::npos) << readText(settings);

    // The next game starts with it; RESET puts it back and forgets it.
    writeText(o.inputFile, "0.5 press Settings\n1 press Keys\n1.5 press KeysReset\n");
    o.traceFile = (dir.path() / "keys-again.jsonl").string();
    const Trace reset = play(o);
    EXPECT_EQ(reset.labels("KeySteerLeft/Label").front(), "STEER LEFT: key 13");
    EXPECT_EQ(reset.labels("KeySteerLeft/Label").back(), "STEER LEFT: A");
    EXPECT_EQ(readText(settings).find("Key.A"), std::string::npos);
}

TEST_F(HeadlessGame, AStoredKeyThatIsNoKeyIsLoggedAndTheKeyKeepsItsOwn) {
    Options o = options("badkey", 3, 1);
    writeSettings(o, R"("Key.D":99999,"Key.W":13)");
    const Trace t = play(o);
    EXPECT_NE(t.first("log",
                      [](const json& l) {
                          return l["text"].get<std::string>().find("STEER RIGHT") != std::string::npos;
                      }),
              nullptr);
    EXPECT_EQ(t.labels("KeySteerRight/Label").back(), "STEER RIGHT: D");
    EXPECT_EQ(t.labels("KeyGearUp/Label").back(), "GEAR UP: key 13") << "the good one is kept";
}

}  // namespace
}  // namespace app::test
