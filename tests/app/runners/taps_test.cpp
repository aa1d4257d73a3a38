// Touches on the built-in scene through the real frame loop and the pointer path: taps shorter than a
// frame, of one frame and of two on each kind of control, quick taps in consecutive frames, two fingers at
// once, and a drag of the steering-sensitivity slider (its value, the stored setting and the trace).

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/runners/game_session.h"
#include "app/trace/trace_writer.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/platform/settings_store.h"
#include "engine/render/screen.h"
#include "engine/ui/ui_events.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets.h"
#include "game/flow/manager.h"
#include "game/vehicle/car_controller.h"
#include "game/vehicle/speed_changer.h"
#include "game/weapons/shootter.h"
#include "tests/app/scenario_support.h"
#include "tests/engine/ui/touch_script.h"

namespace app {
namespace {

constexpr double kDt = 1.0 / 60.0;
const engine::Vec2 kScreen{1280.f, 720.f};

/// The built-in scene with scripted touches ahead of the pointer path, as the runners order them.
class Taps : public ::testing::Test {
protected:
    Taps() {
        engine::setSettings(&store);
        content::resetProcessState(1, {1280, 720});
        session.build();
        world().addSystem(script);
        world().addSystem(pointer);
    }
    ~Taps() override {
        world().removeSystem(pointer);
        world().removeSystem(script);
        engine::input().clear();
        engine::setSettings(nullptr);
    }

    engine::World& world() { return session.world; }
    uint64_t frame() const { return session.world.time().frameCount(); }
    void frames(int n) {
        while (n-- > 0) world().step(kDt);
    }
    /// Presses Start and plays on until the run is set up and its fade has cleared.
    void startRun() {
        frames(1);
        script.tap(frame() + 1, 1, centre("Start"));
        frames(static_cast<int>(3.5 / kDt));
        ASSERT_FALSE(session.refs.manager->sceneChanging);
    }
    engine::Object* find(const std::string& name) {
        engine::Object* found = nullptr;
        std::function<void(engine::Object&)> walk = [&](engine::Object& o) {
            if (!found && o.name() == name) found = &o;
            for (auto* c : o.children()) walk(*c);
        };
        for (auto* r : world().roots()) walk(*r);
        return found;
    }
    engine::Vec2 centre(const std::string& name) {
        engine::Object* o = find(name);
        EXPECT_NE(o, nullptr) << name;
        const engine::Vec2 screen{float(engine::Screen::width()), float(engine::Screen::height())};
        return o ? engine::screenRect(*o, screen).center() : engine::Vec2(0.f);
    }
    /// Records the frames a control's press, release and tap reach it, then does what it did.
    struct Calls {
        std::vector<uint64_t> pressed, released, clicked;
    };
    void watch(const std::string& name, Calls& calls) {
        auto* b = find(name)->getComponent<engine::Button>();
        ASSERT_NE(b, nullptr) << name;
        const auto wrap = [this](std::function<void()>& action, std::vector<uint64_t>& at) {
            if (!action) return;
            action = [this, &at, inner = action] {
                at.push_back(frame());
                inner();
            };
        };
        wrap(b->onPress, calls.pressed);
        wrap(b->onRelease, calls.released);
        wrap(b->onClick, calls.clicked);
    }

    engine::SettingsStore store;
    GameSession session;
    engine::test::TouchScript script{engine::input()};
    engine::UiEvents pointer{engine::input()};
};

struct TapCase {
    const char* control;
    /// frames between the finger going down and lifting (0: both within one frame)
    uint64_t frames;
    friend void PrintTo(const TapCase& c, std::ostream* os) { *os << c.control << " " << c.frames; }
};

class TapLengths : public Taps, public ::testing::WithParamInterface<TapCase> {};

// Every tap presses its control in the frame the finger lands and lets go in the frame it lifts, or in
// the next when both came within one frame: a hold control gets its press and release as a pair.
TEST_P(TapLengths, EachTapDoesWhatItsControlDoesOnce) {
    const TapCase& c = GetParam();
    const std::string control = c.control;
    const bool onStart = control == "Start";
    if (!onStart) startRun();
    game::Shootter& gun = *session.refs.shooter;
    game::SpeedChanger& gears = *session.refs.speed;
    const int bullets = gun.bulletInGameCount, rockets = gun.bajukaInGameCount, gear = gears.gear();
    Calls calls;
    watch(control, calls);
    const uint64_t down = frame() + 1;
    script.tap(down, 7, centre(control), c.frames);
    frames(static_cast<int>(c.frames) + 3);

    const uint64_t up = down + std::max<uint64_t>(c.frames, 1);
    if (control == "Start" || control == "GearUp") {
        EXPECT_EQ(calls.clicked, std::vector<uint64_t>{up});
    } else {
        EXPECT_EQ(calls.pressed, std::vector<uint64_t>{down});
    }
    if (control == "Flame") {
        EXPECT_EQ(calls.released, std::vector<uint64_t>{up});
        EXPECT_FALSE(gun.isRoutineRunning("_FireEveryBody")) << "the flame went out with the finger";
    }
    if (control == "Start") {
        EXPECT_TRUE(session.refs.manager->sceneChanging);
    }
    if (onStart) return;
    EXPECT_EQ(gun.bulletInGameCount, bullets - (control == "Shoot" ? 1 : 0));
    EXPECT_EQ(gun.bajukaInGameCount, rockets - (control == "Bazooka" ? 1 : 0));
    EXPECT_EQ(gears.gear(), gear + (control == "GearUp" ? 1 : 0));
}

const TapCase kTapCases[] = {
    {"Start", 0},  {"Start", 1},   {"Start", 2},   {"Shoot", 0},   {"Shoot", 1},
    {"Shoot", 2},  {"Bazooka", 0}, {"Bazooka", 1}, {"Bazooka", 2}, {"GearUp", 0},
    {"GearUp", 1}, {"GearUp", 2},  {"Flame", 0},   {"Flame", 1},   {"Flame", 2},
};

INSTANTIATE_TEST_SUITE_P(Controls, TapLengths, ::testing::ValuesIn(kTapCases), [](const auto& info) {
    return std::string(info.param.control) + std::to_string(info.param.frames) + "Frames";
});

TEST_F(Taps, QuickTapsInConsecutiveFramesEachCount) {
    startRun();
    Calls down, up;
    watch("GearDown", down);
    watch("GearUp", up);
    const uint64_t f = frame() + 1;
    // one finger, two taps each within a frame, in consecutive frames
    script.tap(f, 3, centre("GearDown"));
    script.tap(f + 1, 3, centre("GearDown"));
    // another, one tap across a frame boundary and the next landing in the frame of its lift
    script.at(f + 2, 4, engine::TouchPhase::Began, centre("GearUp"));
    script.at(f + 3, 4, engine::TouchPhase::Ended, centre("GearUp"));
    script.tap(f + 3, 4, centre("GearUp"));
    frames(8);
    EXPECT_EQ(down.clicked, (std::vector<uint64_t>{f + 1, f + 3}));
    EXPECT_EQ(up.clicked, (std::vector<uint64_t>{f + 3, f + 5}));
    EXPECT_EQ(session.refs.speed->gear(), 3);  // 3, 2, 1, 2, 3
}

TEST_F(Taps, TwoFingersFlameAndShootTogether) {
    startRun();
    game::Shootter& gun = *session.refs.shooter;
    const int bullets = gun.bulletInGameCount;
    Calls flame;
    watch("Flame", flame);
    const uint64_t down = frame() + 1;
    script.at(down, 1, engine::TouchPhase::Began, centre("Flame"));
    script.tap(down, 2, centre("Shoot"));
    frames(3);
    EXPECT_TRUE(gun.isRoutineRunning("_FireEveryBody")) << "the flame burns while its finger stays";
    EXPECT_EQ(gun.bulletInGameCount, bullets - 1);
    script.at(frame() + 1, 1, engine::TouchPhase::Ended, centre("Flame"));
    frames(2);
    EXPECT_EQ(flame.pressed, std::vector<uint64_t>{down});
    EXPECT_EQ(flame.released.size(), 1u);
    EXPECT_FALSE(gun.isRoutineRunning("_FireEveryBody"));
}

TEST_F(Taps, DraggingTheSensitivitySliderSetsAndStoresItAndTracesEachValue) {
    std::ostringstream traced;
    std::optional<TraceWriter> trace;
    trace.emplace(traced, world(), engine::log::Level::Error);
    frames(1);
    engine::Object& o = *find("Sensitivity");
    auto& slider = *o.getComponent<engine::Slider>();
    const engine::Rect r = engine::screenRect(o, kScreen);
    const float y = r.y + r.h * 0.5f;
    const float left = r.x + r.h * 0.5f, travel = r.w - r.h;

    const uint64_t down = frame() + 1;
    script.at(down, 5, engine::TouchPhase::Began, {left + travel * 0.5f, y});  // the handle jumps there
    script.at(down + 1, 5, engine::TouchPhase::Moved, {left + travel * 0.75f, y + 30.f});
    script.at(down + 2, 5, engine::TouchPhase::Moved, {r.x + r.w + 200.f, y});  // past the end: the maximum
    script.at(down + 3, 5, engine::TouchPhase::Ended, {left, y});               // lifts over the minimum
    frames(1);
    EXPECT_FLOAT_EQ(slider.value(), 1.1f);
    frames(1);
    EXPECT_FLOAT_EQ(slider.value(), 1.55f);
    EXPECT_FLOAT_EQ(session.refs.car->CarSensitivity, 1.55f);
    EXPECT_FLOAT_EQ(store.getFloat("CarSensitivity", 0.f), 1.55f);
    frames(1);
    EXPECT_FLOAT_EQ(slider.value(), 2.f);
    frames(1);
    EXPECT_FLOAT_EQ(slider.value(), 0.2f);
    EXPECT_FLOAT_EQ(store.getFloat("CarSensitivity", 0.f), 0.2f);
    script.tap(frame() + 1, 5, {r.x + r.w + 200.f, y + 100.f});  // a tap beside the slider moves nothing
    frames(3);
    EXPECT_FLOAT_EQ(slider.value(), 0.2f);
    trace.reset();

    std::vector<float> values;
    std::istringstream lines(traced.str());
    for (std::string line; std::getline(lines, line);) {
        const auto l = nlohmann::json::parse(line);
        if (l["ev"] != "slider") continue;
        EXPECT_EQ(l["name"], "Sensitivity");
        values.push_back(l["value"].get<float>());
    }
    EXPECT_EQ(values, (std::vector<float>{1.1f, 1.55f, 2.f, 0.2f}));
}

// On a small phone (667x375 points at 2 pixels a point) the camera toggle is drawn 31 points high; a
// thumb 20 points off its centre, off its face but inside its touch area of 44, still switches it.
TEST_F(Taps, OnASmallPhoneAThumbBesideASmallControlStillPressesIt) {
    engine::Screen::set(1334, 750);
    engine::Screen::setPixelRatio(2.f);
    startRun();
    const engine::Vec2 screen(1334.f, 750.f);
    const engine::Rect face = engine::screenRect(*find("RotateCam"), screen);
    ASSERT_LT(face.h, 44.f * 2.f) << "the toggle is no longer smaller than a thumb: pick another control";
    const int rotate = store.getInt("Rotate", 0);
    script.tap(frame() + 1, 6, centre("RotateCam") - engine::Vec2(0.f, 20.f * 2.f), 1);
    frames(3);
    EXPECT_NE(store.getInt("Rotate", 0), rotate);

    engine::Screen::set(1280, 720);
    engine::Screen::setPixelRatio(1.f);
}

using TimelineTaps = test::HeadlessGame;

TEST_F(TimelineTaps, ATouchThatBeginsAndEndsAtOneTimeStartsTheGame) {
    const test::Trace trace =
        play(options("tap", 1, 3.0, "0.5 touch 1 began 640 150\n0.5 touch 1 ended 640 150\n"));
    EXPECT_EQ(trace.screens(), (std::vector<std::string>{"start", "game"}));
}

}  // namespace
}  // namespace app
