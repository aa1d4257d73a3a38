/*
 * Drives a trace writer and a trace watcher over small worlds and compares the JSON lines they
 * write with the lines expected. The writer is fed by label changes, log lines, attached settings
 * and analytics, messages, and the game's hit and crash reports. The watcher runs as a system of
 * the world and adds screen, time scale and state lines through the same writer. Stamps come from
 * the world's clock; each step is 0.25 s, which binary floating point holds exactly, so times can
 * be compared for equality.
 */
#include "app/trace/trace_writer.h"

#include <gtest/gtest.h>

#include <sstream>

#include "app/services/game_hooks.h"
#include "app/trace/trace_watcher.h"
#include "content/zombie_model.h"
#include "engine/core/random.h"
#include "engine/object/world.h"
#include "engine/platform/analytics.h"
#include "engine/platform/settings_store.h"
#include "engine/ui/widgets.h"
#include "game/zombies/hit_events.h"

namespace app {
namespace {

using nlohmann::json;

// Parses one JSON value per line; a line that is not valid JSON makes json::parse throw, which
// fails the test.
std::vector<json> lines(const std::string& text) {
    std::vector<json> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(json::parse(l));
    return out;
}

// The inner block bounds the writer's life: seven events inside it are expected as lines, and the
// three calls after it must add nothing.
TEST(TraceWriter, TracesLabelsLogSettingsAnalyticsAndMessagesWhileItLives) {
    engine::World world;
    engine::Object& canvas = world.createObject("Canvas");
    engine::Object& panel = world.createObject("Panel", &canvas);
    auto& score = world.createObject("Score", &panel).addComponent<engine::TextLabel>();
    engine::SettingsStore store;
    engine::Analytics analytics;
    std::ostringstream out;
    {
        TraceWriter trace(out, world, engine::log::Level::Info);
        trace.attach(store);
        trace.attach(analytics);
        // One step takes the clock to 0.25 s and the frame count to 1, the stamps on the whole
        // expected list.
        world.step(0.25);
        score.setText("12");
        score.setText("12");  // unchanged: no line
        engine::log::warning("Fuel low");
        engine::log::debug("below the trace's level");
        store.setInt("Zombie", 12);
        // 0.1f widened to a double is about 0.1000000015, which does not equal the 0.1 expected
        // below, so the trace has to carry the float's short form.
        store.setFloat("CarSensitivity", 0.1f);
        analytics.customEvent("Scene Loaded: 1");
        analytics.gameFinished(true, 3);
        // The byte 0xff cannot occur in UTF-8, so the line is expected to hold the replacement
        // character U+FFFD, bytes ef bf bd, in its place.
        traceMessage("Bad \xff byte");
    }
    // The label and the store outlive the writer, so a hook left connected would show here as an
    // extra line or a call into a destroyed object.
    score.setText("13");
    store.setInt("Zombie", 13);
    traceMessage("after");

    const std::vector<json> got = lines(out.str());
    const std::vector<json> want = {
        {{"t", 0.25},
         {"rt", 0.25},
         {"f", 1},
         {"ev", "label"},
         {"path", "Canvas/Panel/Score"},
         {"text", "12"}},
        {{"t", 0.25}, {"rt", 0.25}, {"f", 1}, {"ev", "log"}, {"level", "warning"}, {"text", "Fuel low"}},
        {{"t", 0.25}, {"rt", 0.25}, {"f", 1}, {"ev", "setting"}, {"key", "Zombie"}, {"value", 12}},
        {{"t", 0.25}, {"rt", 0.25}, {"f", 1}, {"ev", "setting"}, {"key", "CarSensitivity"}, {"value", 0.1}},
        {{"t", 0.25},
         {"rt", 0.25},
         {"f", 1},
         {"ev", "analytics"},
         {"name", "Scene Loaded: 1"},
         {"kind", "custom"}},
        {{"t", 0.25},
         {"rt", 0.25},
         {"f", 1},
         {"ev", "analytics"},
         {"name", "game_finished"},
         {"kind", "game_finished"},
         {"level_completed", true},
         {"score", 3}},
        {{"t", 0.25}, {"rt", 0.25}, {"f", 1}, {"ev", "message"}, {"text", "Bad \xef\xbf\xbd byte"}},
    };
    // Stops on a wrong count, since the loop below uses want's positions to index got.
    ASSERT_EQ(got.size(), want.size()) << out.str();
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << i;
    // Parsed objects compare equal whatever their key order, so the order is checked on the raw
    // text; rfind from position 0 gives 0 only for a prefix.
    EXPECT_EQ(out.str().rfind(R"({"t":0.25,"rt":0.25,"f":1,"ev":"label")", 0), 0u)
        << "the stamps lead each line";
}

// Frames 1 to 4 reach t = 1, frames 5 to 12 add 0.125 s each at half speed and reach t = 2, and
// the rest stand still. State lines therefore fall on frames 4 and 12 alone.
TEST(TraceWatcher, ReportsScreensTimeScaleAndAStateLineEachGameSecond) {
    engine::World world;
    content::SceneRefs refs;
    engine::Object& start = world.createObject("Start");
    engine::Object& game = world.createObject("Game");
    game.setActive(false);
    refs.startScreen = start;
    refs.gameScreen = game;
    std::ostringstream out;
    TraceWriter trace(out, world, engine::log::Level::Info);
    TraceWatcher watcher(trace, refs);
    world.addSystem(watcher);

    for (int i = 0; i < 4; ++i) world.step(0.25);  // t = 1
    start.setActive(false);
    game.setActive(true);
    world.time().setTimeScale(0.5f);
    for (int i = 0; i < 8; ++i) world.step(0.25);  // t = 2
    // The start screen is already off, so the shown screen stays the same and no screen line may
    // follow.
    world.destroy(start);
    world.time().setTimeScale(0.f);
    for (int i = 0; i < 8; ++i) world.step(0.25);  // t stays 2

    std::vector<std::string> summary;
    for (const json& l : lines(out.str())) {
        // Folds a line to its event, its frame and the fields under test, such as "state@4
        // objects=2".
        std::string s = l["ev"].get<std::string>() + "@" + std::to_string(l["f"].get<int>());
        if (l.contains("name")) s += " " + l["name"].get<std::string>();
        if (l.contains("value")) s += " " + l["value"].dump();
        if (l.contains("objects")) s += " objects=" + l["objects"].dump();
        summary.push_back(s);
    }
    const std::vector<std::string> want = {
        "screen@1 start",  "state@4 objects=2",  "screen@5 game",
        "timescale@5 0.5", "state@12 objects=2", "timescale@13 0.0",
    };
    EXPECT_EQ(summary, want);
}

TEST(TraceWriter, TracesEachHitWithWhatStruckWhatItStruckItsZoneAndWhetherAZombieLivedAndEachCrash) {
    engine::World world;
    engine::Random look(1);
    engine::Object& zombie = content::makeZombie(world, nullptr, look);
    zombie.setActive(true);
    auto& behaviour = *zombie.getComponent<game::ZombiesBehaviour>();
    engine::Object& barrel = world.createObject("Barrel");
    barrel.setTag("Barrel");
    std::ostringstream out;
    connectGameHooks();
    game::reportHit(game::Hit::By::Bullet, barrel);  // no trace yet: nothing written, nothing fails
    {
        // The Error level keeps lesser log lines out of a list that is compared whole.
        TraceWriter trace(out, world, engine::log::Level::Error);
        world.step(0.25);
        game::reportHit(game::Hit::By::Bullet, zombie, &behaviour, game::Hit::Zone::Head);
        // With no behaviour and no zone passed, the line is expected to say null for alive and
        // "none" for the zone.
        game::reportHit(game::Hit::By::Car, barrel);
        game::reportCrash(barrel);
    }
    const std::vector<json> got = lines(out.str());
    const std::vector<json> want = {
        {{"t", 0.25},
         {"rt", 0.25},
         {"f", 1},
         {"ev", "hit"},
         {"by", "bullet"},
         {"what", "Zombie"},
         {"zone", "head"},
         {"alive", true}},
        // a head shot is felt, after the hit's own line
        {{"t", 0.25},
         {"rt", 0.25},
         {"f", 1},
         {"ev", "haptic"},
         {"kind", "headshot"},
         {"strength", 0.35},
         {"seconds", 0.06}},
        {{"t", 0.25},
         {"rt", 0.25},
         {"f", 1},
         {"ev", "hit"},
         {"by", "car"},
         {"what", "Barrel"},
         {"zone", "none"},
         {"alive", nullptr}},
        {{"t", 0.25}, {"rt", 0.25}, {"f", 1}, {"ev", "crash"}, {"into", "Barrel"}},
        {{"t", 0.25},
         {"rt", 0.25},
         {"f", 1},
         {"ev", "haptic"},
         {"kind", "crash"},
         {"strength", 1.0},
         {"seconds", 0.35}},
    };
    EXPECT_EQ(got, want);
}

}  // namespace
}  // namespace app
