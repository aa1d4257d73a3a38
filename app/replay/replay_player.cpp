/*
 * Gives a kept session back to the runner by frame number: lengths, screen sizes and quits. The
 * runner asks frameTime for the next frame's length, steps the world, during which beginFrame sets
 * the screen, then calls afterFrame for quits and the end check. The quit and resize indexes move
 * forward only, so one player serves one pass; frameTime alone can go back.
 */
#include "app/replay/replay_player.h"

#include <algorithm>
#include <tuple>

#include "app/runners/run_quit.h"
#include "content/shown_screen.h"
#include "engine/core/log.h"
#include "engine/object/world.h"
#include "engine/platform/settings_store.h"
#include "engine/render/screen.h"

namespace app {
namespace {

/// seconds after the run's end at which watching stops even if the start screen has not come back
constexpr double kLongestAfterRun = 30.0;

}  // namespace

void ReplayPlayer::beginFrame(engine::World& world) {
    if (world.time().frameCount() <= 1) width_ = replay_.width, height_ = replay_.height;
    const auto& resizes = replay_.resizes;
    // Relies on the resizes being in frame order; if several are due at once, the last one wins.
    for (; nextResize_ < resizes.size() && resizes[nextResize_].frame <= world.time().frameCount();
         ++nextResize_)
        width_ = resizes[nextResize_].width, height_ = resizes[nextResize_].height;
    engine::Screen::set(width_, height_);
}

// Walks spans of equal frames from where the last call stopped. With spans (3, 0.016) and (2,
// 0.02), frames 0 to 2 give 0.016; at 3 the walk moves on and gives 0.02, as it does from 5 on,
// because the last span is not left.
double ReplayPlayer::frameTime(uint64_t framesDone) {
    const auto& times = replay_.frameTimes;
    if (framesDone < asked_) timeIndex_ = 0, spanStart_ = 0;  // asked again from earlier: walk afresh
    asked_ = framesDone;
    while (timeIndex_ + 1 < times.size() && framesDone >= spanStart_ + times[timeIndex_].first)
        spanStart_ += times[timeIndex_++].first;
    return times[timeIndex_].second;
}

// Spends the real time owed on frame lengths, the first without asking if it is covered. With
// nothing owed, 0.040 s and frames of 0.016 s: two are stepped, 0.008 s stays owed.
int ReplayPlayer::framesDue(uint64_t framesDone, double realSeconds) {
    // a stall (a hidden page, a debugger) is not made up in a rush
    owed_ = std::min(owed_ + std::max(realSeconds, 0.0), 0.25);
    // Without putting this back, the next frameTime call would look like a step back and walk the
    // spans from the start.
    const auto cursor = std::tuple(timeIndex_, spanStart_, asked_);
    int n = 0;
    for (uint64_t f = framesDone; n < kMostFramesAtOnce; ++f) {
        const double dt = frameTime(f);
        if (n > 0 && owed_ < dt) break;
        owed_ = std::max(owed_ - dt, 0.0);
        ++n;
    }
    // frameTime walked ahead; the runner asks for these frames again as it steps them
    std::tie(timeIndex_, spanStart_, asked_) = cursor;
    return n;
}

void ReplayPlayer::afterFrame(engine::World& world, const content::SceneRefs& refs) {
    const uint64_t frame = world.time().frameCount();
    while (nextQuit_ < replay_.quits.size() && replay_.quits[nextQuit_] <= frame) {
        // A quit whose frame has already gone by is dropped, not applied late.
        if (replay_.quits[nextQuit_] == frame) quitRun(refs);
        ++nextQuit_;
    }
    // Judged once, at the first frame at or past the kept end; the record must be equal, not
    // merely reached.
    if (!checked_ && frame >= replay_.runEnd) {
        checked_ = true;
        const engine::SettingsStore& settings = engine::settings();
        matched_ =
            settings.getInt("Time", 0) == replay_.playTime && settings.getInt("Zombie", 0) == replay_.kills;
        if (matched_)
            engine::log::info("replay: the run ended at frame " + std::to_string(frame) +
                              ", as it was kept (" + std::to_string(replay_.playTime) + " s, " +
                              std::to_string(replay_.kills) + " kills)");
        else
            engine::log::warning("replay: the run went another way than it was kept (by frame " +
                                 std::to_string(frame) + " it had not set its record of " +
                                 std::to_string(replay_.playTime) + " s)");
        endedAt_ = world.time().realTime();
    }
    if (checked_ && !over_)
        over_ = content::shownScreen(refs) == content::ShownScreen::Start ||
                world.time().realTime() - endedAt_ >= kLongestAfterRun;
}

}  // namespace app
