#pragma once
// The run flow's part of the built-in scene (its core and its screens, without road, car or gun, so that
// nothing but the flow can end a run) on a fixed frame time, with the platform's services in memory.
// Shared by the flow and score suites.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/builders.h"
#include "content/process_state.h"
#include "content/scene.h"
#include "engine/core/random.h"
#include "engine/object/world.h"
#include "engine/platform/analytics.h"
#include "engine/platform/device_services.h"
#include "engine/platform/settings_store.h"
#include "engine/ui/widgets.h"
#include "game/ads/corvan_add_ons.h"
#include "game/flow/manager.h"
#include "game/flow/scenes.h"
#include "game/hud/flow_events.h"
#include "game/score/points_counter.h"
#include "game/score/timer.h"

namespace game::test {

constexpr double kDt = 1.0 / 60.0;

inline int framesFor(double seconds) {
    return static_cast<int>(std::lround(seconds / kDt));
}

struct AnalyticsEvent {
    std::string kind;
    std::string name;
    nlohmann::json fields;
};

/// One text a label took, and the frame it took it on.
struct LabelChange {
    const engine::TextLabel* label;
    std::string text;
    uint64_t frame;
};

/// What the program does at start-up: the in-memory record starts at 0 and nothing has been made yet.
inline void resetProgramState() {
    content::resetGameState();
}

/// The platform's services, kept across scene builds so that a test can restart the program.
class Services {
public:
    Services() {
        engine::setSettings(&store);
        analytics.setListener([this](std::string_view kind, std::string_view name, const nlohmann::json& f) {
            events.push_back({std::string(kind), std::string(name), f});
        });
        engine::setAnalytics(&analytics);
        engine::setDeviceServices(&device);
        engine::random().setSeed(7);
    }
    ~Services() {
        engine::setSettings(nullptr);
        engine::setAnalytics(nullptr);
        engine::setDeviceServices(nullptr);
    }
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    std::vector<std::string> customEvents() const {
        std::vector<std::string> out;
        for (const auto& e : events)
            if (e.kind == "custom") out.push_back(e.name);
        return out;
    }

    engine::SettingsStore store;
    engine::Analytics analytics;
    engine::RecordingDeviceServices device;
    std::vector<AnalyticsEvent> events;
};

/// The whole scene, with counters on the manager's hooks into road, gun and car.
class FlowScene {
public:
    FlowScene() {
        resetProgramState();
        build();
    }
    ~FlowScene() {
        engine::TextLabel::setChangeListener({});
        FlowEvents::messageShown = {};
    }
    FlowScene(const FlowScene&) = delete;
    FlowScene& operator=(const FlowScene&) = delete;

    /// A restart of the program: a new scene over the same stored settings.
    void restart() {
        world.reset();
        resetProgramState();
        build();
    }

    void frames(int n) {
        while (n-- > 0) world->step(kDt);
    }
    void seconds(double s) { frames(framesFor(s)); }
    uint64_t frame() const { return world->time().frameCount(); }

    /// A tap on a start-screen control, as the pointer path would deliver it.
    void press(const std::string& name) {
        engine::Object* o = refs.startScreen->findChild(name);
        ASSERT_NE(o, nullptr) << name;
        o->getComponent<engine::Button>()->click();
    }

    Manager& manager() { return *refs.manager; }
    Scenes& scenes() { return *refs.scenes; }
    PointsCounter& points() { return *refs.points; }
    Timer& timer() { return *refs.timer; }
    engine::Object& finalCount() { return *refs.points->finalCount; }

    /// Texts a label took since recording began, in order.
    std::vector<std::string> textsOf(const engine::TextLabel& label) const {
        std::vector<std::string> out;
        for (const auto& c : changes)
            if (c.label == &label) out.push_back(c.text);
        return out;
    }
    std::vector<uint64_t> framesOf(const engine::TextLabel& label) const {
        std::vector<uint64_t> out;
        for (const auto& c : changes)
            if (c.label == &label) out.push_back(c.frame);
        return out;
    }
    void recordLabels() {
        engine::TextLabel::setChangeListener([this](const engine::TextLabel& l, const std::string& text) {
            changes.push_back({&l, text, world->time().frameCount()});
        });
    }

    Services services;
    std::unique_ptr<engine::World> world;
    content::SceneRefs refs;

    // What reached the road, the gun and the car through the manager's hooks.
    int roadSetups = 0, gunSetups = 0, carSetups = 0, carStops = 0, carGameOvers = 0;
    std::vector<uint64_t> gameOverFrames;
    std::vector<LabelChange> changes;

private:
    void build() {
        world = std::make_unique<engine::World>();
        refs = {};
        content::buildCore(*world, refs);
        content::buildFlow(*world, refs);
        Manager& m = *refs.manager;
        m.pathIntialSetup = [this] { ++roadSetups; };
        m.shoterStartThings = [this] { ++gunSetups; };
        m.carIntialSetup = [this] { ++carSetups; };
        m.carStopDriving = [this] {
            ++carStops;
            gameOverFrames.push_back(frame());
        };
        m.carGameOver = [this] { ++carGameOvers; };
    }
};

}  // namespace game::test
