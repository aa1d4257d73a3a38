// The input's touches from frame to frame: what a frame shows of a finger whose events came within it,
// the bound on fingers tracked, and refused readings.

#include "engine/input/input.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace {

using P = TouchPhase;

/// One event fed in a frame: the finger and its phase (its position is the frame's index, so that the
/// frame an event shows in can be told).
struct Fed {
    int frame;
    int finger;
    P phase;
};

/// What a frame shows of a finger: its phase, and the frame whose event gave its position.
struct Seen {
    int frame;
    int finger;
    P phase;
    int from;
    bool operator==(const Seen&) const = default;
    friend void PrintTo(const Seen& s, std::ostream* os) {
        *os << "{frame " << s.frame << " finger " << s.finger << " phase " << static_cast<int>(s.phase)
            << " from " << s.from << "}";
    }
};

struct Case {
    const char* name;
    std::vector<Fed> fed;
    std::vector<Seen> seen;
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

std::vector<Seen> play(const std::vector<Fed>& fed, int frames) {
    Input in;
    std::vector<Seen> seen;
    for (int f = 0; f < frames; ++f) {
        in.beginFrame();
        for (const Fed& e : fed)
            if (e.frame == f) in.touch(e.finger, e.phase, Vec2(static_cast<float>(f), 0.f));
        for (const Touch& t : in.touches())
            seen.push_back({f, t.fingerId, t.phase, static_cast<int>(t.position.x)});
    }
    return seen;
}

class TouchFrames : public ::testing::TestWithParam<Case> {};

TEST_P(TouchFrames, EachPressAndReleaseShowsInAFrameOfItsOwn) {
    EXPECT_EQ(play(GetParam().fed, 5), GetParam().seen);
}

const Case kCases[] = {
    {"TapWithinOneFrame", {{1, 0, P::Began}, {1, 0, P::Ended}}, {{1, 0, P::Began, 1}, {2, 0, P::Ended, 1}}},
    {"TapOfOneFrame", {{1, 0, P::Began}, {2, 0, P::Ended}}, {{1, 0, P::Began, 1}, {2, 0, P::Ended, 2}}},
    {"TapOfTwoFrames",
     {{1, 0, P::Began}, {3, 0, P::Ended}},
     {{1, 0, P::Began, 1}, {2, 0, P::Stationary, 1}, {3, 0, P::Ended, 3}}},
    {"MoveThenLiftWithinThePressFrame",
     {{1, 0, P::Began}, {1, 0, P::Moved}, {1, 0, P::Ended}},
     {{1, 0, P::Began, 1}, {2, 0, P::Ended, 1}}},
    {"CanceledWithinThePressFrame",
     {{1, 0, P::Began}, {1, 0, P::Canceled}},
     {{1, 0, P::Began, 1}, {2, 0, P::Canceled, 1}}},
    {"TwoTapsOfOneFingerWithinOneFrame",
     {{1, 0, P::Began}, {1, 0, P::Ended}, {1, 0, P::Began}, {1, 0, P::Ended}},
     {{1, 0, P::Began, 1}, {2, 0, P::Ended, 1}, {3, 0, P::Began, 1}, {4, 0, P::Ended, 1}}},
    {"APressInTheFrameOfTheLastLift",
     {{1, 0, P::Began}, {2, 0, P::Ended}, {2, 0, P::Began}},
     {{1, 0, P::Began, 1}, {2, 0, P::Ended, 2}, {3, 0, P::Began, 2}, {4, 0, P::Stationary, 2}}},
    {"TwoFingersTapTogether",
     {{1, 0, P::Began}, {1, 1, P::Began}, {1, 0, P::Ended}, {2, 1, P::Ended}},
     {{1, 0, P::Began, 1}, {1, 1, P::Began, 1}, {2, 0, P::Ended, 1}, {2, 1, P::Ended, 2}}},
    {"ADragMovesEachFrame",
     {{1, 0, P::Began}, {2, 0, P::Moved}, {3, 0, P::Ended}},
     {{1, 0, P::Began, 1}, {2, 0, P::Moved, 2}, {3, 0, P::Ended, 3}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, TouchFrames, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Touches, AtMostTenFingersAreTrackedAndAFreedPlaceTakesTheNext) {
    std::vector<std::string> log;
    const int sink = log::addSink([&](log::Level, std::string_view line) { log.emplace_back(line); });
    Input in;
    in.beginFrame();
    for (int finger = 0; finger < 1000; ++finger) in.touch(finger, P::Began, Vec2(1.f));
    EXPECT_EQ(in.touchCount(), 10);
    EXPECT_EQ(in.getTouch(9).fingerId, 9);
    EXPECT_EQ(log, std::vector<std::string>{"Touch refused: more than 10 fingers at once"});

    in.touch(3, P::Ended, Vec2(1.f));  // a finger that began this frame lifts at the next
    in.beginFrame();
    in.beginFrame();
    in.touch(500, P::Began, Vec2(2.f));
    EXPECT_EQ(in.touchCount(), 10);
    EXPECT_EQ(in.touches().back().fingerId, 500);
    log::removeSink(sink);
}

TEST(Touches, ANonFiniteTouchIsRefusedAndClearDropsWhatWaits) {
    Input in;
    in.beginFrame();
    in.touch(0, P::Began, Vec2(NAN, 0.f));
    EXPECT_EQ(in.touchCount(), 0);
    in.touch(0, P::Began, Vec2(1.f));
    in.touch(0, P::Ended, Vec2(1.f));
    in.clear();
    in.beginFrame();
    EXPECT_EQ(in.touchCount(), 0) << "the held-back lift went with the finger";
}

}  // namespace
}  // namespace engine
