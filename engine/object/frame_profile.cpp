/*
 * Gives each frame phase its printed label and adds up the time the phases have gathered.
 */
#include "engine/object/frame_profile.h"

namespace engine {

const char* framePhaseName(FramePhase phase) {
    switch (phase) {
        case FramePhase::FrameStart:
            return "frame start (input, bot)";
        case FramePhase::FixedUpdate:
            return "fixed updates";
        case FramePhase::Physics:
            return "physics";
        case FramePhase::Starts:
            return "starts";
        case FramePhase::Update:
            return "updates";
        case FramePhase::Routines:
            return "routines";
        case FramePhase::LateUpdate:
            return "late updates";
        case FramePhase::Present:
            return "present (output, trace)";
        case FramePhase::EndOfFrame:
            return "end of frame";
        case FramePhase::FrameEnd:
            return "frame end (settings)";
        case FramePhase::Count:
            break;
    }
    // Count and any value outside the enum end here, so the caller still gets a printable string
    // and not null.
    return "?";
}

// The sum covers marked phases over all frames since the last reset; divide by frames() for a mean
// per frame.
double FrameProfile::totalSeconds() const {
    double sum = 0.0;
    for (double s : seconds_) sum += s;
    return sum;
}

}  // namespace engine
