/*
 * Checks the scheduler that runs coroutines for their owners: when a waiting routine resumes, in
 * what order, and how it is stopped. A test starts small routines that leave notes, advances a
 * hand-driven clock, calls resumeDue and compares the notes. Start runs a routine to its first
 * wait at once; after that it moves only inside resumeDue, and only once the clock's frame has
 * advanced. Owner counts and the scheduler's live count show whether ended routines were let go.
 */
#include "engine/core/scheduler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace engine {
namespace {

using Notes = std::vector<std::string>;

/// Frames as the world counts them: summed double frame times, scaled and real.
struct Clock {
    SchedulerClock now;
    double scale = 1;
    void advance(double dt) {
        ++now.frame;
        // Only scaled time follows the scale; at scale 0 it stands still while real time and the
        // frame number go on.
        now.scaledTime += dt * scale;
        now.realTime += dt;
    }
};

class SchedulerTest : public ::testing::Test {
protected:
    void frame(double dt = 1.0 / 60) {
        // The clock has to move first: resumeDue with an unchanged frame number resumes nothing.
        clock.advance(dt);
        scheduler.resumeDue(clock.now);
    }
    RoutineId start(Routine r, std::string_view name = "r", RoutineOwner* who = nullptr) {
        // Without who, the routine belongs to the fixture's owner. The clock's present state is
        // what the routine's first wait is measured from.
        return scheduler.start(std::move(r), who ? *who : owner, name, clock.now);
    }

    RoutineOwner owner;  // owners outlive the scheduler, as components outlive their world's routines
    Scheduler scheduler;
    Clock clock;
    Notes notes;
};

// The awaiter comes ready-made but holds a length of time, not a deadline: the wait cases below
// build theirs before the clock that measures them exists. Notes are reached by pointer and must
// outlive the routine.
Routine twoSteps(Notes* notes, WaitAwaiter w) {
    notes->push_back("before");
    co_await w;
    notes->push_back("after");
}

// Never ends by itself and leaves one note per frame, so the number of notes tells how many frames
// it was resumed in.
Routine forever(Notes* notes, const char* tag) {
    for (;;) {
        co_await nextFrame();
        notes->push_back(tag);
    }
}

TEST_F(SchedulerTest, StartRunsTheRoutineUpToItsFirstWaitInsideTheCall) {
    start(twoSteps(&notes, nextFrame()));
    EXPECT_EQ(notes, Notes{"before"});
    EXPECT_TRUE(scheduler.isRunning(owner, "r"));
    scheduler.resumeDue(clock.now);  // same frame: not yet
    EXPECT_EQ(notes, Notes{"before"});
    frame();
    EXPECT_EQ(notes, (Notes{"before", "after"}));
    EXPECT_FALSE(scheduler.isRunning(owner, "r"));
    EXPECT_EQ(owner.count, 0u);
    EXPECT_EQ(scheduler.liveCount(), 0u);
}

Routine noWait(Notes* notes) {
    notes->push_back("ran");
    // Without a co_ keyword in the body this would be a plain function and not a coroutine.
    co_return;
}

TEST_F(SchedulerTest, RoutineWithoutAWaitEndsInsideStart) {
    const RoutineId id = start(noWait(&notes));
    EXPECT_EQ(notes, Notes{"ran"});
    // The id returned is already out of date, since the routine ended before start came back.
    EXPECT_FALSE(scheduler.isRunning(id));
    EXPECT_EQ(owner.count, 0u);
    EXPECT_EQ(scheduler.liveCount(), 0u);
}

struct WaitCase {
    const char* what;
    WaitAwaiter wait;
    double timeScale;
    double frameTime;
    int frames;  // frames after the start at which the routine resumes; 0 for never
};

TEST_F(SchedulerTest, WaitsLastTheirTimeAndNeverLessThanOneFrame) {
    // The counts take each float as the decimal written. 0.1f is slightly more than 0.1, so six
    // frames of 1/60 fall just short of it and a bare comparison would take a seventh; 6 is still
    // expected. Scale stretches the scaled waits: at 0.05 a frame adds 1/1200 s, so wait(1) takes
    // 1200 frames.
    const WaitCase cases[] = {
        {"next frame", nextFrame(), 1, 1.0 / 60, 1},
        {"next frame at scale 0", nextFrame(), 0, 1.0 / 60, 1},
        {"wait 0", wait(0), 1, 1.0 / 60, 1},
        {"wait 0 at scale 0", wait(0), 0, 1.0 / 60, 1},
        {"waitReal 0", waitReal(0), 1, 1.0 / 60, 1},
        {"wait shorter than a frame", wait(0.001f), 1, 1.0 / 60, 1},
        {"negative wait", wait(-3), 1, 1.0 / 60, 1},
        {"wait a frame's length", wait(0.02f), 1, 0.02, 1},
        {"wait 0.5", wait(0.5f), 1, 1.0 / 60, 30},
        {"wait 2.4", wait(2.4f), 1, 1.0 / 60, 144},
        {"wait 2.4 at 30 fps", wait(2.4f), 1, 1.0 / 30, 72},
        {"wait 0.1 at 1/60", wait(0.1f), 1, 1.0 / 60, 6},
        {"wait 0.7 at 1/60", wait(0.7f), 1, 1.0 / 60, 42},
        {"wait 100.3", wait(100.3f), 1, 1.0 / 60, 6018},
        {"wait 0.5 at half speed", wait(0.5f), 0.5, 1.0 / 60, 60},
        {"wait 1 at scale 0.05", wait(1), 0.05, 1.0 / 60, 1200},
        {"waitReal 2.4", waitReal(2.4f), 1, 1.0 / 60, 144},
        {"waitReal 0.5 at half speed", waitReal(0.5f), 0.5, 1.0 / 60, 30},
        {"waitReal 0.5 at scale 0", waitReal(0.5f), 0, 1.0 / 60, 30},
        {"wait 0.5 at scale 0", wait(0.5f), 0, 1.0 / 60, 0},
    };
    for (const WaitCase& c : cases) {
        RoutineOwner o;
        Scheduler s;
        Clock clk;
        clk.scale = c.timeScale;
        // start some way into the run, as game code does
        for (int i = 0; i < 37; ++i) clk.advance(c.frameTime);
        Notes n;
        s.start(twoSteps(&n, c.wait), o, "w", clk.now);
        int resumedAt = 0;
        // 10000 frames exceed the longest expected wait, 6018, so resumedAt staying 0 stands for
        // never.
        for (int f = 1; f <= 10000 && !resumedAt; ++f) {
            clk.advance(c.frameTime);
            s.resumeDue(clk.now);
            if (n.size() == 2) resumedAt = f;
        }
        EXPECT_EQ(resumedAt, c.frames) << c.what;
    }
}

TEST_F(SchedulerTest, ScaledWaitStallsWhileTimeStandsStillAndGoesOnAfter) {
    clock.scale = 0;
    start(twoSteps(&notes, wait(1)), "scaled");
    Notes real;
    start(twoSteps(&real, waitReal(1)), "real");
    // 600 frames are 10 s of real time, ample for the real wait, yet they add nothing to the
    // scaled one.
    for (int i = 0; i < 600; ++i) frame();
    EXPECT_EQ(real.size(), 2u);
    EXPECT_EQ(notes.size(), 1u);
    clock.scale = 1;
    // The scaled second is still whole after the standstill: 59 frames are not enough and the 60th
    // ends it.
    for (int i = 0; i < 59; ++i) frame();
    EXPECT_EQ(notes.size(), 1u);
    frame();
    EXPECT_EQ(notes.size(), 2u);
}

TEST_F(SchedulerTest, StopsByNameAllOrIdAndIgnoresWhatIsNotRunning) {
    Notes a, b, c;
    const RoutineId ida = start(forever(&a, "a"), "A");
    start(forever(&b, "b"), "B");
    start(forever(&b, "b2"), "B");  // two routines may share a name
    const RoutineId idc = start(forever(&c, "c"), "C");
    frame();
    EXPECT_EQ(owner.count, 4u);

    scheduler.stopByName(owner, "B");
    EXPECT_FALSE(scheduler.isRunning(owner, "B"));
    EXPECT_EQ(owner.count, 2u);
    scheduler.stop(owner, idc);
    EXPECT_FALSE(scheduler.isRunning(idc));
    frame();
    // A ran in both frames. The others ran only in the first, where the two routines named B left
    // one note each.
    EXPECT_EQ(a, (Notes{"a", "a"}));
    EXPECT_EQ(b.size(), 2u);
    EXPECT_EQ(c, Notes{"c"});

    // stopping what is not running does nothing, whatever it is
    scheduler.stopByName(owner, "B");
    scheduler.stopByName(owner, "never started");
    scheduler.stop(owner, idc);
    scheduler.stop(owner, RoutineId{});
    RoutineOwner other;
    // A valid id is not enough to stop a routine; the owner passed must be the one it was started
    // with.
    scheduler.stop(other, ida);  // not other's routine
    scheduler.stopAll(other);
    EXPECT_TRUE(scheduler.isRunning(ida));

    scheduler.stopAll(owner);
    EXPECT_EQ(owner.count, 0u);
    EXPECT_EQ(scheduler.liveCount(), 0u);
    frame();
    EXPECT_EQ(a.size(), 2u);
    scheduler.stopAll(owner);
}

TEST_F(SchedulerTest, StaleIdNeverStopsALaterRoutineInTheSameSlot) {
    const RoutineId old = start(twoSteps(&notes, nextFrame()), "old");
    frame();
    EXPECT_FALSE(scheduler.isRunning(old));
    Notes later;
    const RoutineId now = start(forever(&later, "x"), "new");
    // As both ids share an index, something else in the id must tell them apart, or the stop below
    // would hit the new routine.
    EXPECT_EQ(now.index, old.index);  // the slot is reused
    scheduler.stop(owner, old);
    EXPECT_TRUE(scheduler.isRunning(now));
}

struct StopSelf {
    Scheduler* scheduler;
    RoutineOwner* owner;
    Notes* notes;
    bool all = false;
};

Routine stopsItself(StopSelf s) {
    s.notes->push_back("start");
    co_await nextFrame();
    // The routine is running while it is stopped, and s lives in its coroutine frame. Destroying
    // that frame here would leave the next lines reading freed memory, so the frame must last
    // until the next co_await, although isRunning turns false at once.
    if (s.all)
        s.scheduler->stopAll(*s.owner);
    else
        s.scheduler->stopByName(*s.owner, "self");
    s.notes->push_back(s.scheduler->isRunning(*s.owner, "self") ? "still running" : "stopped");
    co_await nextFrame();
    s.notes->push_back("resumed after stopping");
}

TEST_F(SchedulerTest, RoutineThatStopsItselfRunsToItsNextWaitAndEnds) {
    for (bool all : {false, true}) {
        RoutineOwner o;
        Scheduler s;
        Clock clk;
        Notes n, other;
        s.start(stopsItself({&s, &o, &n, all}), o, "self", clk.now);
        s.start(forever(&other, "other"), o, "other", clk.now);
        for (int i = 0; i < 5; ++i) {
            clk.advance(1.0 / 60);
            s.resumeDue(clk.now);
        }
        EXPECT_EQ(n, (Notes{"start", "stopped"})) << all;
        EXPECT_EQ(o.count, all ? 0u : 1u);
        // The stopping routine was started first and so resumes first. With stopAll the other one
        // is gone before its first resume, hence 0 notes; otherwise it gets all 5 frames.
        EXPECT_EQ(other.size(), all ? 0u : 5u);
    }
}

struct Spawner {
    Scheduler* scheduler;
    RoutineOwner* owner;
    Notes* notes;
    // A pointer, so that children are started with the time of the frame the spawner runs in, not
    // of the frame it was started in.
    const SchedulerClock* clock;
};

Routine child(Notes* notes) {
    notes->push_back("child start");
    co_await nextFrame();
    notes->push_back("child resumed");
}

Routine spawner(Spawner s) {
    co_await nextFrame();
    s.notes->push_back("spawning");
    for (int i = 0; i < 300; ++i) {  // enough to move the scheduler's storage
        // This runs inside resumeDue. A reference the scheduler kept into its own table across the
        // resume would dangle once the table grows.
        s.scheduler->start(child(s.notes), *s.owner, "child", *s.clock);
    }
    s.notes->push_back("spawned");
    co_await nextFrame();
    s.notes->push_back("spawner resumed");
}

TEST_F(SchedulerTest, RoutineStartsOthersThatWaitForALaterFrame) {
    // a freed slot after the spawner's, so a child lands where this frame's pass has not reached yet
    start(spawner({&scheduler, &owner, &notes, &clock.now}), "spawner");
    Notes filler;
    const RoutineId gap = start(forever(&filler, "f"), "filler");
    scheduler.stop(owner, gap);
    frame();
    // One "spawning", 300 "child start" and one "spawned": each child ran to its first wait inside
    // start, and none was resumed in the same pass.
    ASSERT_EQ(notes.size(), 302u);
    EXPECT_EQ(notes.front(), "spawning");
    EXPECT_EQ(notes[1], "child start");
    EXPECT_EQ(notes.back(), "spawned");
    EXPECT_EQ(std::count(notes.begin(), notes.end(), "child resumed"), 0);
    frame();
    EXPECT_EQ(std::count(notes.begin(), notes.end(), "child resumed"), 300);
    EXPECT_EQ(std::count(notes.begin(), notes.end(), "spawner resumed"), 1);
    EXPECT_EQ(scheduler.liveCount(), 0u);
}

Routine note(Notes* notes, const char* tag, WaitAwaiter w) {
    co_await w;
    notes->push_back(tag);
}

// The victim's id is read through the pointer only after the wait, so the variable must still be
// alive then.
Routine stopsAnother(Scheduler* s, RoutineOwner* owner, RoutineId* victim, Notes* notes, WaitAwaiter w) {
    co_await w;
    notes->push_back("stopper");
    s->stop(*owner, *victim);
}

TEST_F(SchedulerTest, RoutinesDueInOneFrameResumeInTheOrderTheirWaitsRanOut) {
    // a long frame (a hitch) with several waits running out in it, started in the wrong order for their
    // slots; at time scale 0.5 a scaled 0.02 s runs out 0.04 s of real time into the frame
    clock.scale = 0.5;
    start(note(&notes, "real 0.09", waitReal(0.09f)));
    start(note(&notes, "real 0.03", waitReal(0.03f)));
    start(note(&notes, "scaled 0.02", wait(0.02f)));
    start(note(&notes, "frame", nextFrame()));
    start(note(&notes, "real 0.03 again", waitReal(0.03f)));
    start(note(&notes, "real 0.5", waitReal(0.5f)));
    frame(0.1);
    // nextFrame counts as due at the very start of the frame. The two 0.03 waits tie and keep
    // their starting order, and the scaled wait, due at 0.04, falls between them and 0.09. "real
    // 0.5" is missing because only 0.1 s has passed.
    EXPECT_EQ(notes, (Notes{"frame", "real 0.03", "real 0.03 again", "scaled 0.02", "real 0.09"}));
    frame(0.5);
    EXPECT_EQ(notes.back(), "real 0.5");
}

TEST_F(SchedulerTest, ARoutineStoppedByOneDueEarlierInTheSameFrameDoesNotRun) {
    RoutineId victim = start(note(&notes, "victim", waitReal(0.05f)), "victim");
    // Both waits run out within the 0.1 s frame, the stopper's at 0.01 and the victim's at 0.05.
    // The victim was started first, so this also fails if routines resume in starting order, or if
    // the due ones are not checked again after each resume.
    start(stopsAnother(&scheduler, &owner, &victim, &notes, waitReal(0.01f)), "stopper");
    frame(0.1);
    EXPECT_EQ(notes, Notes{"stopper"});
    EXPECT_EQ(scheduler.liveCount(), 0u);
}

struct Guard {
    int* destroyed;
    explicit Guard(int* d) : destroyed(d) {}
    // A copy would add a second destructor call and spoil the count of one per routine.
    Guard(const Guard&) = delete;
    ~Guard() { ++*destroyed; }
};

Routine holdsAGuard(int* destroyed, WaitAwaiter w) {
    // Lives in the coroutine frame, so it is destroyed either when the body ends or when the frame
    // is destroyed during a wait.
    Guard g(destroyed);
    co_await w;
    co_await nextFrame();
}

TEST_F(SchedulerTest, StoppingARoutineRunsItsLocalsDestructors) {
    int byName = 0, byAll = 0, finished = 0, atTeardown = 0;
    start(holdsAGuard(&byName, wait(10)), "name");
    RoutineOwner second;
    start(holdsAGuard(&byAll, waitReal(10)), "all", &second);
    start(holdsAGuard(&byAll, nextFrame()), "all", &second);
    start(holdsAGuard(&finished, nextFrame()), "finishes");
    {
        RoutineOwner o;
        Scheduler s;
        s.start(holdsAGuard(&atTeardown, wait(10)), o, "t", clock.now);
    }
    // Leaving the block destroys the scheduler with its routine still waiting, and that must run
    // the local's destructor too.
    EXPECT_EQ(atTeardown, 1);
    frame();
    // The routines on nextFrame have now resumed once and stand at their second wait, so no guard
    // is gone yet.
    EXPECT_EQ(byName + byAll + finished, 0);
    scheduler.stopByName(owner, "name");
    scheduler.stopAll(second);
    // Unlike a routine that stops itself, one that is waiting is destroyed within the stop call,
    // with no frame in between.
    EXPECT_EQ(byName, 1);
    EXPECT_EQ(byAll, 2);
    frame();
    EXPECT_EQ(finished, 1);
}

}  // namespace
}  // namespace engine
