#pragma once
// Plays a replay back: the frame times to step, the pause-menu quits to apply between frames, and when
// the watching is over (the run ended and the start screen is back), at the screen size it was kept at. It
// checks that the run ended when and as it did when it was kept; a replay that went another way says so in
// the log.

#include <cstdint>

#include "app/replay/replay_file.h"
#include "content/scene.h"
#include "engine/object/system.h"

namespace engine {
class World;
}

namespace app {

class ReplayPlayer : public engine::System {
public:
    explicit ReplayPlayer(Replay replay) : replay_(std::move(replay)) {}

    /// Holds the screen at the size the run was kept at, whatever the window's is: touches and aim rays
    /// land as they did. Add it after the devices.
    void beginFrame(engine::World& world) override;

    const Replay& replay() const { return replay_; }
    /// The player's input, for the timeline feeder (once).
    Timeline takeInput() { return std::move(replay_.input); }
    /// Seconds of the next frame, after `framesDone` frames; past the recorded ones, the last length.
    double frameTime(uint64_t framesDone);
    /// For a window: how many of the run's frames to step now, `realSeconds` after the last time it was
    /// asked, so that the run plays at the pace it was played whatever the display's rate (at least one, at
    /// most kMostFramesAtOnce; the frame after `framesDone` comes first).
    int framesDue(uint64_t framesDone, double realSeconds);
    static constexpr int kMostFramesAtOnce = 8;

    /// After each stepped frame: quits to the start screen due then, and the check at the run's end.
    void afterFrame(engine::World& world, const content::SceneRefs& refs);

    /// The frames before the kept run: a window steps them unseen.
    bool beforeRun(uint64_t framesDone) const { return framesDone + 1 < replay_.runStart; }
    /// The kept run has ended (at its frame) and the start screen is back, or long enough has passed, or
    /// the one watching left.
    bool over() const { return over_; }
    /// The one watching leaves before the end.
    void leave() { over_ = true; }
    /// The run ended at its frame, its record as kept; false until then, or when it went another way.
    bool matched() const { return matched_; }

private:
    Replay replay_;
    // where frameTime is in frameTimes: the run of equal lengths, the frame it starts at, the last asked
    std::size_t timeIndex_ = 0;
    uint64_t spanStart_ = 0;
    uint64_t asked_ = 0;
    std::size_t nextQuit_ = 0;
    std::size_t nextResize_ = 0;
    int width_ = 0, height_ = 0;
    double endedAt_ = 0;  /// real seconds
    double owed_ = 0;     /// real seconds the window has shown more than the frames stepped
    bool matched_ = false;
    bool checked_ = false;
    bool over_ = false;
};

}  // namespace app
