#pragma once
// Keeps the best run as a replay: records every frame's length and the player's input from the session's
// first frame, and when a run sets the record writes the session up to that moment beside the settings
// (best-run.replay, replaced atomically). Watching it never touches the record: the replay is played
// against a copy of the settings the session started with.
//
// Add it after everything that feeds the input (devices, a timeline, the bot) and before the pointer
// path, so that what it records is what the game reads.

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <utility>
#include <vector>

#include "app/replay/replay_file.h"
#include "app/script/input_recorder.h"
#include "content/scene.h"
#include "engine/object/system.h"
#include "engine/platform/atomic_file.h"

namespace engine {
class SettingsStore;
}

namespace app {

/// seconds: the shortest frame a kept session may hold. The input is stamped with the real time of the
/// frame that saw it, so two frames at one time could not be told apart; a window or page steps at least
/// this long a frame even when its clock (a browser's coarse one) shows none passing.
inline constexpr double kShortestKeptFrame = 1e-6;

class ReplayRecorder : public engine::System {
public:
    /// Takes the settings as they stand now (before the scene is built) as the session's start, and the
    /// screen's size at the first frame.
    ReplayRecorder(const engine::Input& input, engine::SettingsStore& settings,
                   const content::SceneRefs& refs, uint64_t seed, std::filesystem::path file);

    void beginFrame(engine::World& world) override;
    void endFrame(engine::World& world) override;

    /// The player quit the run from the pause menu after the frame just stepped.
    void quitChosen(uint64_t frame) { replay_.quits.push_back(frame); }

    /// Replays written so far (one each record).
    int kept() const { return kept_; }
    /// The input grew past kMaxReplayBytes: no later record of this session is kept.
    bool full() const { return full_; }

private:
    void keep(uint64_t frame, int playTime);

    const engine::Input& input_;
    engine::SettingsStore& settings_;
    const content::SceneRefs& refs_;
    std::ostringstream events_;
    InputRecorder inputRecorder_;
    Replay replay_;
    engine::atomic_file::Target target_;
    engine::Platform platform_;
    int width_ = 0, height_ = 0;
    int record_ = 0;
    uint64_t shownStart_ = 0;
    int kept_ = 0;
    bool full_ = false;
};

}  // namespace app
