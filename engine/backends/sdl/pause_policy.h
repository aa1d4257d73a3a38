#pragma once
// When the game pauses and resumes: Escape or a gamepad's Start (both ways), the window losing the focus
// (until it comes back), the program asking, and a tap on the pause overlay's buttons. Plain state over a
// frame's RawInput, so the rules are tested without a window.

#include "engine/backends/sdl/raw_input.h"

namespace engine::sdl {

class PausePolicy {
public:
    enum class Cause { None, Player, Focus };

    /// Unpaused, with these rules; an offered quit and a choice not yet taken stay.
    void reset(bool pauseOnFocusLoss, bool escapePauses);

    bool paused() const { return cause_ != Cause::None; }
    Cause cause() const { return cause_; }
    /// Pausing again only renews the cause and the release.
    void pause(Cause why);
    void resume();

    /// A running frame's requests; true when they pause.
    bool runningFrame(const RawInput& raw);
    /// A paused frame's requests; true when they resume: Escape or Start, the focus back after a pause for
    /// its loss, or a tap on Resume or (while offered) on Quit, which is also taken as the quit choice.
    bool pausedFrame(const RawInput& raw);

    /// True once after a pause: that frame lets go of every key, button and finger.
    bool takeRelease() {
        const bool release = releasePending_;
        releasePending_ = false;
        return release;
    }
    void setQuitOffered(bool offered) { quitOffered_ = offered; }
    bool quitOffered() const { return quitOffered_; }
    /// True once after the player chose to quit from the overlay.
    bool takeQuitChoice() {
        const bool chosen = quitChosen_;
        quitChosen_ = false;
        return chosen;
    }

private:
    Cause cause_ = Cause::None;
    bool releasePending_ = false;
    bool pauseOnFocusLoss_ = true;
    bool escapePauses_ = true;
    bool quitOffered_ = false;
    bool quitChosen_ = false;
};

}  // namespace engine::sdl
