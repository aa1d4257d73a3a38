/*
 * Builds the small road that the tests run on and offers helpers to count pooled copies and
 * capture log lines. The builder makes the pool first and then the pieces, wiring each part while
 * it is inactive and activating it only when complete. The world owns all that is created, so the
 * returned pointers are valid only while that world and its objects live.
 */
#include "tests/game/world/road_test_support.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigid_body.h"
#include "game/pool/pool_item.h"
#include "game/world/road_blockes.h"
#include "game/world/wall_maker.h"

namespace game::test {
namespace {

// Creates the inactive template for one kind of pooled item. It is returned so the caller can add
// the components its copies need.
engine::Object& sample(engine::World& world, engine::Object& samples, const char* id, int copies) {
    engine::Object& o = world.createObject(id, &samples);
    o.setActive(false);
    auto& item = o.addComponent<poolItem>();
    item.id = id;
    item.numberOfObjs = copies;
    return o;
}

void children(engine::World& world, engine::Object& parent, const char* name, int n) {
    for (int i = 0; i < n; ++i) world.createObject(name, &parent);
}

}  // namespace

TestRoad buildTestRoad(engine::World& world, const RoadOptions& options) {
    TestRoad out;
    engine::Object& poolRoot = world.createObject("ObjectPool");
    poolRoot.setActive(false);
    engine::Object& samples = world.createObject("Samples", &poolRoot);
    // A piece draws at most five blockers, one barrel and one fuel, so three pieces need 15, 3 and
    // 3 copies. Fewer could run the pool dry when every piece draws its maximum.
    engine::Object& blocker = sample(world, samples, "_blocker", 5 * options.pieces);
    blocker.setTag("Blocker");
    engine::Object& shadow = world.createObject("Shadow", &blocker);
    auto& body = blocker.addComponent<engine::RigidBody>();
    blocker.addComponent<engine::BoxCollider>(engine::Vec3(3.f, 1.f, 1.f), engine::Vec3(0.f, 0.5f, 0.f));
    auto& rb = blocker.addComponent<RoadBlockes>();
    rb.shadow = shadow;
    rb.rgbd = body;
    sample(world, samples, "_barrel", options.pieces).addComponent<ResetCounter>();
    if (options.fuelSample) sample(world, samples, "_fuel", options.pieces).addComponent<ResetCounter>();
    out.pool = &poolRoot.addComponent<Pool>();
    out.pool->sampleItem = samples;
    // Activated only now, with the samples and sampleItem in place for the pool to use.
    poolRoot.setActive(true);

    engine::Object& road = world.createObject("Road");
    out.road = &road.addComponent<PathMaper>();
    for (int i = 0; i < options.pieces; ++i) {
        engine::Object& p = world.createObject("Piece" + std::to_string(i), &road);
        p.setActive(false);
        // The End, Blocker and Runis children are not assigned to the unit below, unlike the other
        // holders, so keep their names exactly as they stand.
        world.createObject("End", &p).setLocalPosition({0.f, 0.f, options.length});
        world.createObject("Blocker", &p);
        children(world, world.createObject("Runis", &p), "Ruin", options.ruins);
        engine::Object& outer = world.createObject("OutterRuins", &p);
        children(world, outer, "FarRuin", options.outerRuins);
        engine::Object& side = world.createObject("RoadSideRuins", &p);
        // Even indexes stand at -15 and odd ones at 15, so the default four give two on each side.
        for (int k = 0; k < options.sideRuins; ++k)
            world.createObject("SideRuin", &side).setLocalPosition({k % 2 ? 15.f : -15.f, 0.f, 0.f});
        engine::Object& rails = world.createObject("RoadSideRailing", &p);
        children(world, rails, "Railing", options.railings);
        engine::Object& storm = world.createObject("Storm", &p);
        auto& unit = p.addComponent<PathUnit>();
        unit.OutterRuins = outer;
        unit.RoadSideRuins = side;
        unit.RoadSideRailing = rails;
        unit.storm = storm;
        // Only the first piece carries a wall; on the others unit.wall stays unset.
        if (i == 0) {
            engine::Object& w = world.createObject("Wall", &p);
            w.setTag("Bricks");
            auto& maker = w.addComponent<WallMaker>();
            auto& col = w.addComponent<engine::BoxCollider>(engine::Vec3(18.f, 4.f, 1.f));
            col.setTrigger(true);
            maker.col = col;
            auto& crumble = w.addComponent<engine::AudioSource>();
            // A short silent clip made in memory, so the wall has a sound to play without loading
            // an asset.
            crumble.clip = std::make_shared<engine::AudioClip>(
                engine::AudioClip{"crumble", 44100, std::vector<float>(4410)});
            maker.WallFall = crumble;
            for (int b = 0; b < options.bricks; ++b) {
                engine::Object& brick = world.createObject("Brick", &w);
                brick.setTag("Bricks");
                brick.setLocalScale({1.5f, 0.5f, 0.8f});
                auto& brickBody = brick.addComponent<engine::RigidBody>();
                // Bricks start held in place, with their colliders off. Body and collider are
                // appended together, so the same index in Bricks and BricksCol means the same
                // brick.
                brickBody.setKinematic(true);
                auto& brickCol = brick.addComponent<engine::BoxCollider>();
                brickCol.setEnabled(false);
                maker.Bricks.emplace_back(brickBody);
                maker.BricksCol.emplace_back(brickCol);
            }
            unit.wall = maker;
        }
        // Activation comes last, once the unit's fields and any wall are wired.
        p.setActive(true);
        out.pieces.push_back(&unit);
    }
    return out;
}

int holding(const PathUnit& piece, std::string_view id) {
    int n = 0;
    // The null test comes first, so an empty entry counts as 0 and is not dereferenced.
    for (const auto& item : piece.blockers) n += item && item->id == id;
    return n;
}

// Scans the components of the whole world and skips items whose parent is named "Samples", as
// those are templates. Renaming that holder in the builder would add the templates to the count.
std::size_t poolSize(const engine::World& world) {
    std::size_t n = 0;
    for (engine::Component* c : world.allComponents())
        if (auto* item = dynamic_cast<poolItem*>(c)) {
            const engine::Object* parent = item->object().parent();
            if (!parent || parent->name() != "Samples") ++n;
        }
    return n;
}

// The sink writes through this object's address, which is why the class cannot be copied. The
// lines vector is declared before sink_ and so exists before the sink can be called.
LogCapture::LogCapture()
    : sink_(engine::log::addSink(
          [this](engine::log::Level, std::string_view line) { lines.emplace_back(line); })) {}

// Removes the sink before the members are destroyed, so later log lines cannot reach a dead
// vector.
LogCapture::~LogCapture() {
    engine::log::removeSink(sink_);
}

bool LogCapture::contains(std::string_view text) const {
    for (const auto& l : lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace game::test
