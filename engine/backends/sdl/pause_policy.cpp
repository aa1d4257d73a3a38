/*
 * Keeps the pause as a single cause, where None means running. runningFrame and pausedFrame read a
 * frame's requests and go through pause and resume, while the release and the quit choice wait as
 * flags until taken.
 */
#include "engine/backends/sdl/pause_policy.h"

#include "engine/backends/sdl/pause_menu.h"
#include "engine/core/log.h"

namespace engine::sdl {

void PausePolicy::reset(bool pauseOnFocusLoss, bool escapePauses) {
    pauseOnFocusLoss_ = pauseOnFocusLoss;
    escapePauses_ = escapePauses;
    cause_ = Cause::None;
    releasePending_ = false;
}

void PausePolicy::pause(Cause why) {
    if (why == Cause::None) return;
    if (!paused()) log::info(why == Cause::Focus ? "paused: the window lost the focus" : "paused");
    // A player's pause replaces a focus pause, so the focus coming back no longer resumes the
    // game.
    cause_ = why;
    releasePending_ = true;
}

void PausePolicy::resume() {
    if (paused()) log::info("resumed");
    // A release not yet taken stays pending, so even a pause ended at once still lets the keys go.
    cause_ = Cause::None;
}

bool PausePolicy::runningFrame(const RawInput& raw) {
    // Checked before the focus, so when both come in one frame the cause is Player.
    if (raw.pausePressed && escapePauses_)
        pause(Cause::Player);
    else if (raw.focusLost && pauseOnFocusLoss_)
        pause(Cause::Focus);
    else
        return false;
    return true;
}

bool PausePolicy::pausedFrame(const RawInput& raw) {
    if ((raw.pausePressed && escapePauses_) || (raw.focusGained && cause_ == Cause::Focus)) {
        resume();
        return true;
    }
    if (!raw.pausedTap) return false;
    const PauseMenu::Choice choice =
        PauseMenu::layout(raw.drawableWidth, raw.drawableHeight).choiceAt(raw.pausedTapAt, quitOffered_);
    if (choice == PauseMenu::Choice::None) return false;
    quitChosen_ = choice == PauseMenu::Choice::Quit;
    resume();
    return true;
}

}  // namespace engine::sdl
