#pragma once
// Steps that were tuned as one a frame at 60 frames a second, kept at that pace at any frame rate: a
// routine that waits a frame at a time takes the steps its clock passed since it began, several in a
// long frame and none in a short one, so a count lasts as long on a 30 Hz phone as at 144 Hz.
//
//   engine::StepPace pace(time().realTime());
//   while (left > 0) {
//       co_await engine::nextFrame();
//       for (int n = pace.take(time().realTime()); n > 0 && left > 0; --n) --left;
//   }

#include <cmath>
#include <cstdint>

#include "engine/core/time.h"

namespace engine {

class StepPace {
public:
    /// seconds of one step: a frame at 60 frames a second
    static constexpr double kStep = 1.0 / 60.0;

    /// start: the clock's reading (seconds) when the count begins; the first step is due a step later.
    explicit StepPace(double start) : start_(start) {}

    /// Steps due by the clock's reading now (seconds) and not taken yet; they count as taken.
    int take(double now) {
        const double elapsed = now - start_;
        if (!(elapsed > 0)) return 0;
        // the slack keeps summed frame times of exactly a step apiece from falling just short of one
        const auto due = static_cast<int64_t>(std::floor((elapsed + dueSlack(elapsed)) / kStep));
        const int64_t fresh = due - taken_;
        if (fresh <= 0) return 0;
        taken_ = due;
        return fresh > INT32_MAX ? INT32_MAX : static_cast<int>(fresh);
    }

private:
    double start_;
    int64_t taken_ = 0;
};

}  // namespace engine
