/*
 * Exercises the endless road directly, with neither a car nor a physics step. Each test builds a
 * small road in its own world, then calls IntialSetup, playerCrossed or pathReset and reads back
 * piece positions, list order, held pool copies and child transforms. Layouts draw from the shared
 * engine random generator, so the fixture seeds it before building and one test replays its draws
 * on a second generator. Build has to run first, because the fixture's road pointers are null or
 * empty until then.
 */
#include "game/world/path_maper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/object/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "game/pool/pool_item.h"
#include "game/world/path_unit.h"
#include "game/world/road_blockes.h"
#include "game/world/wall_maker.h"
#include "tests/game/world/road_test_support.h"

namespace game {
namespace {

using test::holding;

// Rounds to nearest because angles read back from a rotation carry float error: 358.9998 has to
// count as 359, where a plain cast would give 358.
int rounded(float v) {
    return static_cast<int>(std::lround(v));
}

/// Where every debris and railing child of a piece stands, and whether it shows.
struct Snapshot {
    std::vector<engine::Vec3> positions;
    std::vector<bool> shown;
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

// Walks the holders and their children in a fixed order, so equal indexes in two snapshots mean
// the same child. Positions are compared exactly, and rotations are not recorded.
Snapshot snapshot(const PathUnit& piece) {
    Snapshot s;
    for (const engine::Object* holder :
         {piece.ruins.get(), piece.OutterRuins.get(), piece.RoadSideRuins.get(), piece.RoadSideRailing.get()})
        for (const engine::Object* c : holder->children()) {
            s.positions.push_back(c->localPosition());
            s.shown.push_back(c->activeSelf());
        }
    return s;
}

class PathMaperTest : public ::testing::Test {
protected:
    // Seeding before the build makes every layout that follows repeat from run to run.
    void build(const test::RoadOptions& options = {}) {
        engine::random().setSeed(7);
        road = test::buildTestRoad(world, options);
    }
    PathUnit& piece(int i) { return *road.pieces[std::size_t(i)]; }
    // Copies the road's current list into plain pointers, which compare directly with road.pieces,
    // the child order fixed at build time.
    std::vector<PathUnit*> order() const {
        std::vector<PathUnit*> out;
        for (const auto& u : road.road->units) out.push_back(u.get());
        return out;
    }

    engine::World world;
    test::TestRoad road;
};

TEST_F(PathMaperTest, IntialSetupLaysThePiecesEndToEndFromTheOrigin) {
    build();
    // Scatters the pieces first, so the positions checked below can only come from IntialSetup.
    for (int i = 0; i < 3; ++i) piece(i).object().setPosition({3.f * float(i), 1.f, -40.f});
    road.road->IntialSetup();

    EXPECT_EQ(order(), road.pieces);
    EXPECT_TRUE(road.road->sequneceManager.empty());
    EXPECT_EQ(piece(0).object().position(), engine::Vec3(0.f));
    // With the default length of 500 the three pieces start at 0, 500 and 1000, each exactly at
    // the end of the one before.
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(piece(i).object().position(), piece(i - 1).postionEnd());
        EXPECT_FLOAT_EQ(piece(i).object().position().z, 500.f * float(i));
    }
    EXPECT_TRUE(piece(0).FirstPiece);
    EXPECT_FALSE(piece(1).FirstPiece);
    EXPECT_FALSE(piece(2).FirstPiece);
    // the wall waits for the first piece's first recycling
    EXPECT_FALSE(piece(0).wall->object().activeSelf());
}

TEST_F(PathMaperTest, EnteringAPieceSendsThePieceEnteredBeforeToTheFarEnd) {
    build();
    road.road->IntialSetup();
    // Free and held copies are counted before the recycling, so that the balance can be checked
    // after it.
    const std::size_t freeBefore = road.pool->poolList.size();
    const std::size_t heldBefore = piece(0).blockers.size();

    // The first entry has no earlier piece to send away: it is only remembered in sequneceManager.
    road.road->playerCrossed(piece(0));
    EXPECT_EQ(order(), road.pieces);
    EXPECT_EQ(piece(0).object().position(), engine::Vec3(0.f));
    // the held piece entered again (the car leaving and re-entering its volume) moves nothing
    road.road->playerCrossed(piece(0));
    EXPECT_EQ(piece(0).object().position(), engine::Vec3(0.f));
    ASSERT_EQ(road.road->sequneceManager.size(), 1u);

    // The three pieces cover 0 to 1500, so the piece left behind goes to 1500 and becomes last in
    // the list, while piece 1 becomes the remembered one.
    road.road->playerCrossed(piece(1));
    EXPECT_FLOAT_EQ(piece(0).object().position().z, 1500.f);
    EXPECT_EQ(order(), (std::vector<PathUnit*>{&piece(1), &piece(2), &piece(0)}));
    ASSERT_EQ(road.road->sequneceManager.size(), 1u);
    EXPECT_EQ(road.road->sequneceManager[0].get(), &piece(1));
    // recycled: the wall stands again, every copy it held went back before new ones were taken
    WallMaker& wall = *piece(0).wall;
    EXPECT_TRUE(wall.object().activeSelf());
    EXPECT_TRUE(wall.col->enabled());
    const engine::Vec3 brick = wall.Bricks[11]->object().localPosition();
    EXPECT_FLOAT_EQ(brick.x, -7.2f);
    EXPECT_NEAR(brick.y, 0.9f, 1e-5f);
    // Free plus held stays constant: if the piece held 4 copies and now holds 2, the free list has
    // grown by 2.
    EXPECT_EQ(road.pool->poolList.size(), freeBefore + heldBefore - piece(0).blockers.size());

    // Piece 0 now ends at 1500 + 500, so piece 1 lands at 2000.
    road.road->playerCrossed(piece(2));
    EXPECT_FLOAT_EQ(piece(1).object().position().z, 2000.f);
    EXPECT_EQ(order(), (std::vector<PathUnit*>{&piece(2), &piece(0), &piece(1)}));

    // a new run starts over: its first entry is only remembered
    road.road->IntialSetup();
    // The list stood at 2, 0, 1 before this second setup, so the order check also shows that setup
    // restores the child order.
    road.road->playerCrossed(piece(1));
    EXPECT_FLOAT_EQ(piece(0).object().position().z, 0.f);
    EXPECT_EQ(order(), road.pieces);
}

// Resets two pieces 1500 times each and records the lowest and highest value of every drawn
// quantity, along with how often the optional parts show.
TEST_F(PathMaperTest, LayoutsStayInTheirRangesAndNeverGrowThePool) {
    build();
    road.road->IntialSetup();
    const std::size_t copies = test::poolSize(world);
    struct Range {
        // Starts inverted, so the first value added sets both ends. A name that was never recorded
        // keeps these extremes and fails the comparison below.
        int lo = 1 << 30, hi = -(1 << 30);
        void add(int v) { lo = std::min(lo, v), hi = std::max(hi, v); }
    };
    std::map<std::string, Range> seen;
    int resets = 0, storms = 0, ruinsShown = 0, farShown = 0, railsShown = 0, placedBarrels = 0;
    // The reset counters have been running since the build, so what the initial setup placed on
    // all three pieces has to be counted too, including piece 2, which the loop leaves alone.
    for (int k = 0; k < 3; ++k) placedBarrels += holding(piece(k), "_barrel") + holding(piece(k), "_fuel");
    for (int round = 0; round < 1500; ++round) {
        for (int k = 0; k < 2; ++k) {
            PathUnit& p = piece(k);  // piece 0 is the first piece, piece 1 is not
            const std::string tag = k == 0 ? "first " : "other ";
            p.pathReset(false);
            ++resets;
            seen[tag + "blockers"].add(holding(p, "_blocker"));
            seen[tag + "barrels"].add(holding(p, "_barrel"));
            seen[tag + "fuel"].add(holding(p, "_fuel"));
            placedBarrels += holding(p, "_barrel") + holding(p, "_fuel");
            for (const auto& item : p.blockers) {
                const engine::Object& o = item->object();
                ASSERT_EQ(o.parent(), p.blocker.get());
                ASSERT_TRUE(o.activeSelf());
                ASSERT_EQ(o.localPosition().y, 0.f);
                seen[tag + "copy x"].add(rounded(o.localPosition().x));
                seen[tag + "copy z"].add(rounded(o.localPosition().z));
            }
            storms += p.storm->activeSelf();
            for (const engine::Object* r : p.ruins->children()) {
                // A hidden ruin gets no new place, so its old transform would say nothing about
                // this draw. Far ruins are placed whether shown or not and are measured without
                // this check.
                if (!r->activeSelf()) continue;
                ++ruinsShown;
                ASSERT_EQ(r->localPosition().y, 5.f);
                seen[tag + "ruin x"].add(rounded(r->localPosition().x));
                seen[tag + "ruin z"].add(rounded(r->localPosition().z));
                // The modulo folds an angle that rounds up to 360 back to 0.
                seen["ruin angle"].add(rounded(r->localEulerAngles().y) % 360);
            }
            for (const engine::Object* r : p.OutterRuins->children()) {
                farShown += r->activeSelf();
                const int x = rounded(r->localPosition().x);
                // Left and right are kept apart because a single range of -60 to 59 would hide
                // whether the road between -41 and 40 stays clear.
                seen[x < 0 ? "far left x" : "far right x"].add(x);
                seen["far z"].add(rounded(r->localPosition().z));
                seen["far angle"].add(rounded(r->localEulerAngles().y) % 360);
            }
            for (const engine::Object* r : p.RoadSideRuins->children()) {
                ASSERT_TRUE(r->activeSelf());
                // Side ruins keep the 15 units to either side given by the builder; only their z
                // is drawn.
                ASSERT_EQ(std::abs(r->localPosition().x), 15.f);
                ASSERT_EQ(r->localRotation(), engine::Quat(1.f, 0.f, 0.f, 0.f));
                seen["side z"].add(rounded(r->localPosition().z));
            }
            for (const engine::Object* r : p.RoadSideRailing->children()) railsShown += r->activeSelf();
        }
    }
    // Both ends are inclusive and both must be reached, so a range that is too narrow fails as
    // well as one that is too wide. The generator's upper bound is exclusive: range(0, 6) yields 0
    // to 5. The first piece keeps its opening 100 units free of copies and ruins.
    const std::map<std::string, std::pair<int, int>> expected = {
        {"first blockers", {0, 5}},  {"first barrels", {0, 1}},    {"first fuel", {0, 1}},
        {"other blockers", {0, 5}},  {"other barrels", {0, 1}},    {"other fuel", {0, 1}},
        {"first copy x", {-8, 7}},   {"first copy z", {100, 499}}, {"other copy x", {-8, 7}},
        {"other copy z", {0, 499}},  {"first ruin x", {-12, 12}},  {"first ruin z", {100, 499}},
        {"other ruin x", {-12, 12}}, {"other ruin z", {0, 499}},   {"ruin angle", {0, 359}},
        {"far left x", {-60, -41}},  {"far right x", {40, 59}},    {"far z", {0, 499}},
        {"far angle", {0, 179}},     {"side z", {0, 499}},
    };
    for (const auto& [name, range] : expected) {
        EXPECT_EQ(seen[name].lo, range.first) << name;
        EXPECT_EQ(seen[name].hi, range.second) << name;
    }
    // one piece in three has a storm, one ruin in four shows, one far ruin in five, one railing in four
    EXPECT_NEAR(double(storms) / resets, 1.0 / 3.0, 0.03);
    // There are 3000 resets, so 6 ruins each give 18000 chances and about 4500 shown; the
    // tolerance allows 360 either way.
    EXPECT_NEAR(double(ruinsShown) / (resets * 6), 0.25, 0.02);
    EXPECT_NEAR(double(farShown) / (resets * 6), 0.2, 0.02);
    EXPECT_NEAR(double(railsShown) / (resets * 8), 0.25, 0.02);

    // every barrel placed was re-armed; the copies went back before new ones were taken
    int resetsSent = 0;
    for (engine::Component* c : world.allComponents())
        if (auto* counter = dynamic_cast<test::ResetCounter*>(c)) resetsSent += counter->resets;
    EXPECT_EQ(resetsSent, placedBarrels);
    EXPECT_EQ(test::poolSize(world), copies);
}

// Replays a layout on a twin generator with the same seed. One draw added, dropped or moved in
// pathReset shifts the values after it and fails here.
TEST_F(PathMaperTest, ASeededLayoutTakesItsDrawsInTheirStatedOrder) {
    build();
    road.road->IntialSetup();
    for (uint64_t seed : {1u, 99u, 12345u}) {
        engine::random().setSeed(seed);
        engine::Random twin(seed);
        // Piece 1 is used because the first piece draws its z values from 100 instead of 0.
        PathUnit& p = piece(1);
        p.pathReset(false);

        std::size_t next = 0;
        // The count is drawn as the argument, before any copy's x and z. The two are stored in
        // separate statements since C++ leaves the evaluation order of function arguments open.
        // The index next carries on across calls, because the kinds share one blockers list in the
        // order they were taken.
        auto expectCopies = [&](const char* id, int n) {
            for (int i = 0; i < n; ++i, ++next) {
                ASSERT_LT(next, p.blockers.size());
                EXPECT_EQ(p.blockers[next]->id, id);
                const float x = float(twin.range(-8, 8));
                const float z = float(twin.range(0, 500));
                EXPECT_EQ(p.blockers[next]->object().localPosition(), engine::Vec3(x, 0.f, z));
            }
        };
        expectCopies("_blocker", twin.range(0, 6));
        expectCopies("_barrel", twin.range(0, 2));
        EXPECT_EQ(p.storm->activeSelf(), twin.range(0, 3) == 0);
        expectCopies("_fuel", twin.range(0, 2));
        EXPECT_EQ(next, p.blockers.size());
        for (const engine::Object* r : p.ruins->children()) {
            const bool shown = twin.range(0, 4) == 0;
            EXPECT_EQ(r->activeSelf(), shown);
            // A hidden ruin costs one draw; drawing its place anyway would put the twin out of
            // step.
            if (!shown) continue;
            const float x = float(twin.range(-12, 13));
            const float z = float(twin.range(0, 500));
            EXPECT_EQ(r->localPosition(), engine::Vec3(x, 5.f, z));
            EXPECT_EQ(rounded(r->localEulerAngles().y) % 360, twin.range(0, 360));
        }
        for (const engine::Object* r : p.OutterRuins->children()) {
            // A far ruin takes its side, x, z, angle and visibility in that order, even when it
            // ends up hidden. Side 0 is the right, 40 to 59; side 1 is the left, -60 to -41.
            const int side = twin.range(0, 2);
            const float x = float(side != 0 ? twin.range(-60, -40) : twin.range(40, 60));
            const float z = float(twin.range(0, 500));
            EXPECT_EQ(r->localPosition(), engine::Vec3(x, 0.f, z));
            EXPECT_EQ(rounded(r->localEulerAngles().y) % 360, twin.range(0, 180));
            EXPECT_EQ(r->activeSelf(), twin.range(0, 5) == 0);
        }
        for (const engine::Object* r : p.RoadSideRuins->children())
            EXPECT_EQ(r->localPosition().z, float(twin.range(0, 500)));
        // A railing shows on a draw of 1, whereas ruins show on 0. The odds are the same, but the
        // test would fail if the two were swapped.
        for (const engine::Object* r : p.RoadSideRailing->children())
            EXPECT_EQ(r->activeSelf(), twin.range(0, 4) == 1);
        // the layout used exactly these draws
        EXPECT_EQ(engine::random().nextBits(), twin.nextBits());
    }
}

// The fuel draw comes after the blockers, barrels and storm but before the debris, so a failed
// fuel request leaves debris and railing as the previous layout set them.
TEST_F(PathMaperTest, WithoutAFuelSampleAPieceThatDrawsOneKeepsItsDebrisAndRailing) {
    test::RoadOptions options;
    options.fuelSample = false;
    build(options);
    test::LogCapture log;
    road.road->IntialSetup();
    int kept = 0, laidOut = 0;
    for (int round = 0; round < 60; ++round) {
        const Snapshot before = snapshot(piece(1));
        // Only lines added during this one reset count, so messages from setup or earlier rounds
        // do not matter.
        const std::size_t lines = log.lines.size();
        piece(1).pathReset(false);
        const bool drewFuel = log.lines.size() > lines;
        if (drewFuel) {
            EXPECT_EQ(log.lines.back(), "Id Not Found _fuel");
            EXPECT_EQ(snapshot(piece(1)), before);
            ++kept;
        } else {
            laidOut += !(snapshot(piece(1)) == before);
        }
        EXPECT_EQ(holding(piece(1), "_fuel"), 0);
    }
    // Fuel is drawn in about half of the 60 rounds, so each branch should run about 30 times; the
    // bounds make sure neither goes untested.
    EXPECT_GT(kept, 10);
    EXPECT_GT(laidOut, 10);
}

// With one piece the pool has just five blocker copies, so the ones disturbed here soon come round
// again.
TEST_F(PathMaperTest, ABlockerHandedOutAgainStandsAsNew) {
    test::RoadOptions options;
    options.pieces = 1;
    build(options);
    road.road->IntialSetup();
    int checked = 0;
    for (int round = 0; round < 40; ++round) {
        // knock over and blow the shadow off every blocker the piece holds
        for (const auto& item : piece(0).blockers) {
            auto* blocker = item->object().getComponent<RoadBlockes>();
            if (!blocker) continue;  // a barrel
            blocker->hideShadow();
            blocker->object().setLocalEulerAngles({80.f, 30.f, 0.f});
            blocker->rgbd->setVelocity({0.f, 3.f, 6.f});
            blocker->rgbd->setAngularVelocity({2.f, 0.f, 0.f});
        }
        // No world step runs between the reset and the checks, so the velocities read are the ones
        // the reset left.
        piece(0).pathReset(false);
        for (const auto& item : piece(0).blockers) {
            auto* blocker = item->object().getComponent<RoadBlockes>();
            if (!blocker) continue;
            EXPECT_TRUE(blocker->shadow->activeSelf());
            EXPECT_EQ(blocker->object().localRotation(), engine::Quat(1.f, 0.f, 0.f, 0.f));
            EXPECT_EQ(blocker->rgbd->velocity(), engine::Vec3(0.f));
            EXPECT_EQ(blocker->rgbd->angularVelocity(), engine::Vec3(0.f));
            ++checked;
        }
    }
    // Rounds average 2.5 blockers, about 100 over the 40 rounds, so this bound only guards against
    // a loop that checked almost nothing.
    EXPECT_GT(checked, 20);
}

}  // namespace
}  // namespace game
