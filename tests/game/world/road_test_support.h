#pragma once
// A small road for the road, wall and blocker tests: a pool with road samples and a few short-listed
// pieces, each with every child the layout touches.

#include <string>
#include <string_view>
#include <vector>

#include "engine/object/world.h"
#include "game/pool/pool.h"
#include "game/world/path_maper.h"
#include "game/world/path_unit.h"

namespace game::test {

/// Counts the "_reset" messages a pooled barrel receives.
class ResetCounter : public engine::ComponentOf<ResetCounter> {
public:
    int resets = 0;
    bool onMessage(std::string_view name, const engine::MessageArg&) override {
        if (name != "_reset") return false;
        ++resets;
        return true;
    }
};

struct RoadOptions {
    int pieces = 3;
    bool fuelSample = true;
    int ruins = 6;
    int outerRuins = 6;
    int sideRuins = 4;
    int railings = 8;
    int bricks = 22;
    /// units from a piece's start to its "End"
    float length = 500.f;
};

struct TestRoad {
    Pool* pool = nullptr;
    PathMaper* road = nullptr;
    std::vector<PathUnit*> pieces;  // in child order
};

TestRoad buildTestRoad(engine::World& world, const RoadOptions& options = {});

/// How many copies of `id` the piece holds now.
int holding(const PathUnit& piece, std::string_view id);
/// Every pooled copy of every kind, free or in use.
std::size_t poolSize(const engine::World& world);

/// Collects the log lines written while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    std::vector<std::string> lines;
    bool contains(std::string_view text) const;

private:
    int sink_;
};

}  // namespace game::test
