#pragma once
// Leaving a run from the pause overlay: whether there is a run to leave, and ending it as the fuel's end
// does (the record saved, the figures counted up, then the start screen). The training is left the same
// way, straight back to the start screen.

#include <functional>

#include "content/scene.h"
#include "engine/object/system.h"

namespace app {

/// A run is on: the game screen shows, the manager is not switching screens, the car has not crashed.
bool runInProgress(const content::SceneRefs& refs);
/// The pause overlay offers Quit to start: a run is on, or the training shows and may be left.
bool quitOffered(const content::SceneRefs& refs);
/// Ends the run in progress through the game over, or leaves the training; false when there is neither.
bool quitRun(const content::SceneRefs& refs);

/// The Quit to start the player chose while the game stood paused, carried out at the start of the next
/// frame: the point where a replay carries out the recorded `quit` line too, so the two stay one run.
/// Add it after the input timeline, whose `quit` lines it takes.
class QuitRequest : public engine::System {
public:
    explicit QuitRequest(const content::SceneRefs& refs) : refs_(refs) {}

    void request() { pending_ = true; }
    /// Told of every quit carried out, with the real time (s) of its frame: the recorder writes it.
    void onQuit(std::function<void(double)> done) { done_ = std::move(done); }

    void beginFrame(engine::World& world) override;

private:
    content::SceneRefs refs_;
    std::function<void(double)> done_;
    bool pending_ = false;
};

}  // namespace app
