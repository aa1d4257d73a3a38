// Timed routines as components own them: started, waiting on the world's clock, and ended with their
// owner's object.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/object/world.h"
#include "tests/engine/core/log_capture.h"
#include "tests/engine/object/object_test_support.h"

namespace engine {
namespace {

using test::Notes;
using test::runFrames;

// The component that owns most of the routines below. They get a Host pointer, write to the
// journal through it and read the frame counter of its world. The journal is held by plain pointer
// and must outlive the host.
class Host : public ComponentOf<Host> {
public:
    explicit Host(Notes* notes) : notes(notes) {}
    void note(const std::string& s) { notes->push_back(s); }
    uint64_t frame() const { return world().time().frameCount(); }

    Notes* notes;
};

// Counts destructions in a counter the test owns. As a local of a coroutine it shows when the
// coroutine's frame is torn down, even if the body is suspended in an endless loop. Copying is
// deleted so that one guard can't be counted twice.
struct Guard {
    int* destroyed;
    explicit Guard(int* d) : destroyed(d) {}
    Guard(const Guard&) = delete;
    ~Guard() { ++*destroyed; }
};

// Waits before it notes, so starting it writes nothing and each resume writes one tag. The loop
// has no exit, so it ends only when it is stopped from outside.
Routine ticker(Host* h, const char* tag) {
    for (;;) {
        co_await nextFrame();
        h->note(tag);
    }
}

// The guard is built in the body, so a routine that never begins leaves the counter at 0. The same
// awaiter is awaited on every turn of the loop and has to start a new wait each time.
Routine guarded(Host* h, int* destroyed, WaitAwaiter w) {
    Guard g(destroyed);
    for (;;) {
        co_await w;
        h->note("guarded");
    }
}

/// Notes the frame it started on and the frame its wait ended on.
Routine timed(Host* h, WaitAwaiter w, uint64_t* started, uint64_t* resumed) {
    *started = h->frame();
    co_await w;
    *resumed = h->frame();
}

class RoutineTest : public ::testing::Test {
protected:
    // Creates the object and its Host in one go, with the fixture's journal attached. The world
    // owns both, so the reference is good only until the object or component is destroyed.
    Host& host(const char* name = "Host", Object* parent = nullptr) {
        return world.createObject(name, parent).addComponent<Host>(&notes);
    }
    int count(const char* s) const { return static_cast<int>(std::count(notes.begin(), notes.end(), s)); }

    // Members are destroyed in reverse order of declaration, and the hosts in the world point at
    // this journal.
    Notes notes;  // outlives the world
    World world;
};

Routine eager(Host* h) {
    h->note("first part");
    co_await nextFrame();
    h->note("second part");
}

TEST_F(RoutineTest, StartingRunsUpToTheFirstWaitInsideTheCall) {
    Host& h = host();
    const RoutineId id = h.startRoutine("eager", eager(&h));
    EXPECT_EQ(notes, Notes{"first part"});
    EXPECT_TRUE(h.isRoutineRunning("eager"));
    EXPECT_TRUE(h.isRoutineRunning(id));
    EXPECT_EQ(h.routineCount(), 1u);
    // One step resumes the routine and lets it run to its end, after which it is gone by name, by
    // id and from the count.
    world.step(test::kFrame);
    EXPECT_EQ(notes, (Notes{"first part", "second part"}));
    EXPECT_FALSE(h.isRoutineRunning("eager"));
    EXPECT_FALSE(h.isRoutineRunning(id));
    EXPECT_EQ(h.routineCount(), 0u);
    h.startRoutine(eager(&h));  // without a name
    // The second start adds only its first part to the two notes already there.
    EXPECT_EQ(notes.size(), 3u);
}

struct WorldWait {
    const char* what;
    WaitAwaiter wait;
    float timeScale;
    int frames;  // 0: never within 2000 frames
};

TEST_F(RoutineTest, WaitsCountFramesOfTheWorldClock) {
    // Frames follow from 60 steps a second. A wait counts scaled time: 2.4 seconds take 144
    // frames, 288 at half speed, and 1 second at scale 0.05 takes 1200. waitReal ignores the scale
    // and keeps 144 and 60, even with time stopped. A wait of 0 still lasts until the next frame.
    const WorldWait cases[] = {
        {"wait 2.4", wait(2.4f), 1.f, 144},
        {"wait 2.4 at half speed", wait(2.4f), 0.5f, 288},
        {"wait 1 in slow motion", wait(1.f), 0.05f, 1200},
        {"waitReal 2.4 at half speed", waitReal(2.4f), 0.5f, 144},
        {"waitReal 1 stopped", waitReal(1.f), 0.f, 60},
        {"wait 1 stopped", wait(1.f), 0.f, 0},
        {"wait 0 stopped", wait(0), 0.f, 1},
        {"wait 0", wait(0), 1.f, 1},
        {"next frame", nextFrame(), 1.f, 1},
    };
    for (const WorldWait& c : cases) {
        World w;
        Host& h = w.createObject("H").addComponent<Host>(&notes);
        w.time().setTimeScale(c.timeScale);
        // Starting on frame 7 shows that waits are counted from the start of the routine. It also
        // leaves 0 free to mean that the routine has not resumed yet.
        runFrames(w, 7);
        uint64_t started = 0, resumed = 0;
        h.startRoutine("timed", timed(&h, c.wait, &started, &resumed));
        // The limit ends the case that never resumes and lies well above the longest expected wait
        // of 1200 frames.
        for (int f = 0; f < 2000 && !resumed; ++f) w.step(test::kFrame);
        EXPECT_EQ(started, 7u) << c.what;
        EXPECT_EQ(resumed ? resumed - started : 0, static_cast<uint64_t>(c.frames)) << c.what;
    }
}

class TimedFromUpdate : public ComponentOf<TimedFromUpdate> {
public:
    void update() override {
        // The counter equals 10 in a single frame, so the routine is started once, from inside a
        // step.
        if (time().frameCount() == 10) startRoutine("timed", run());
    }
    Routine run() {
        started = time().frameCount();
        co_await wait(2.4f);
        resumed = time().frameCount();
        co_await wait(2.4f);
        again = time().frameCount();
    }
    uint64_t started = 0, resumed = 0, again = 0;
};

TEST_F(RoutineTest, TwoPointFourSecondsAtSixtyFramesIsExactly144Frames) {
    TimedFromUpdate& t = world.createObject("T").addComponent<TimedFromUpdate>();
    // Each wait takes 2.4 * 60 = 144 frames, so frame 10 leads to 154 and then 298. The second
    // wait begins in the frame that ended the first, so a rounding error in either would show as a
    // frame too many or too few.
    runFrames(world, 400);
    EXPECT_EQ(t.started, 10u);
    EXPECT_EQ(t.resumed, 154u);
    EXPECT_EQ(t.again, 298u);
}

TEST_F(RoutineTest, StopsByNameOrAllAndIgnoresWhatIsNotRunning) {
    Host& h = host();
    h.startRoutine("a", ticker(&h, "a"));
    h.startRoutine("b", ticker(&h, "b"));
    h.startRoutine("b", ticker(&h, "b"));
    const RoutineId c = h.startRoutine("c", ticker(&h, "c"));
    world.step(test::kFrame);
    // Two routines share this name, and the one call ends both.
    h.stopRoutine("b");
    h.stopRoutine(c);
    EXPECT_FALSE(h.isRoutineRunning("b"));
    EXPECT_TRUE(h.isRoutineRunning("a"));
    // Stopping again by name, by a name never used, by an id already stopped and by a default id
    // must all leave the remaining routine alone.
    h.stopRoutine("b");
    h.stopRoutine("none");
    h.stopRoutine(c);
    h.stopRoutine(RoutineId{});
    world.step(test::kFrame);
    // The first step gives a, b, b, c in the order they were started, and the second adds only the
    // a that is left.
    EXPECT_EQ(notes, (Notes{"a", "b", "b", "c", "a"}));
    h.stopAllRoutines();
    h.stopAllRoutines();
    EXPECT_EQ(h.routineCount(), 0u);
    world.step(test::kFrame);
    EXPECT_EQ(notes.size(), 5u);
}

// Its routines start and stop others from within, so the component's set of routines changes while
// one of them is being resumed.
class Juggler : public ComponentOf<Juggler> {
public:
    Routine stopsItself() {
        co_await nextFrame();
        // Stopping does not cut the body short: it runs on to its next co_await, so the note after
        // this call appears and the one after the wait never does.
        stopRoutine("self");
        log.push_back(isRoutineRunning("self") ? "self still running" : "self stopped");
        co_await nextFrame();
        log.push_back("self resumed after stopping");
    }
    Routine startsOthers() {
        co_await nextFrame();
        // Each child runs its first part inside startRoutine, so both starts are noted before the
        // parent's own line.
        startRoutine("child", child());
        startRoutine("child", child());
        log.push_back("parent waits");
        co_await nextFrame();
        log.push_back("parent resumed");
    }
    Routine child() {
        log.push_back("child starts");
        co_await nextFrame();
        log.push_back("child resumed");
    }
    Notes log;
};

TEST_F(RoutineTest, RoutineMayStopItselfOrStartOthers) {
    Juggler& j = world.createObject("J").addComponent<Juggler>();
    j.startRoutine("self", j.stopsItself());
    j.startRoutine("parent", j.startsOthers());
    world.step(test::kFrame);
    EXPECT_EQ(j.log, (Notes{"self stopped", "child starts", "child starts", "parent waits"}));
    EXPECT_FALSE(j.isRoutineRunning("self"));
    j.log.clear();
    runFrames(world, 3);
    // The order in which children and parent resume is left open here, so the notes are sorted
    // before they are compared.
    std::sort(j.log.begin(), j.log.end());
    EXPECT_EQ(j.log, (Notes{"child resumed", "child resumed", "parent resumed"}));
    EXPECT_EQ(j.routineCount(), 0u);
}

TEST_F(RoutineTest, DeactivatingTheObjectEndsItsRoutinesForGood) {
    Object& root = world.createObject("Root");
    Host& h = host("Host", &root);
    int destroyed = 0;
    h.startRoutine("scaled", guarded(&h, &destroyed, wait(0.1f)));
    h.startRoutine("real", guarded(&h, &destroyed, waitReal(0.1f)));
    h.startRoutine("frame", guarded(&h, &destroyed, nextFrame()));
    runFrames(world, 10);
    const int before = count("guarded");
    // In ten frames the next-frame routine alone gives 10 notes. More than that means the timed
    // waits of about six frames have come round as well.
    EXPECT_GT(before, 10);

    root.setActive(false);    // an ancestor is enough
    EXPECT_EQ(destroyed, 3);  // locals are destroyed on the spot
    EXPECT_EQ(h.routineCount(), 0u);
    runFrames(world, 20);
    root.setActive(true);
    runFrames(world, 20);
    EXPECT_EQ(count("guarded"), before);

    // an inactive object starts nothing
    h.object().setActive(false);
    test::LogLines log;
    int never = 0;
    // The coroutine object is made by the call to guarded, but the start is refused with an
    // invalid id and one log line.
    EXPECT_FALSE(h.startRoutine("late", guarded(&h, &never, nextFrame())).valid());
    EXPECT_EQ(never, 0);  // its body never ran
    EXPECT_EQ(h.routineCount(), 0u);
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(RoutineTest, DisablingOnlyTheComponentLeavesItsRoutinesRunning) {
    Host& h = host();
    h.startRoutine("tick", ticker(&h, "tick"));
    // This switches off the component and not its object, which stays active, so the routine
    // resumes in all five frames.
    h.setEnabled(false);
    runFrames(world, 5);
    EXPECT_EQ(count("tick"), 5);
    EXPECT_TRUE(h.isRoutineRunning("tick"));
}

TEST_F(RoutineTest, DestroyingTheObjectOrRemovingTheComponentEndsItsRoutines) {
    Host& a = host("A");
    Host& b = host("B");
    Host& keep = host("Keep");
    int destroyed = 0;
    a.startRoutine("a", guarded(&a, &destroyed, nextFrame()));
    b.startRoutine("b", guarded(&b, &destroyed, nextFrame()));
    keep.startRoutine("k", ticker(&keep, "k"));
    // The reference a dangles once the object is gone, while this handle can still be asked.
    const ObjectRef refA(a.object());
    world.step(test::kFrame);
    world.destroy(a.object());
    // Removes only the component. Its routine must end just as it does when a whole object is
    // destroyed.
    world.destroy(b);
    world.step(test::kFrame);  // both still resume in this frame, and end at its end
    EXPECT_EQ(destroyed, 2);
    EXPECT_FALSE(refA);
    runFrames(world, 10);
    // Two routines resumed in two frames each, the one before the destroy calls and the one that
    // carried them out, which makes 4. The kept ticker ran in 1 + 1 + 10 = 12 frames.
    EXPECT_EQ(count("guarded"), 4);
    EXPECT_EQ(count("k"), 12);
    EXPECT_EQ(world.scheduler().liveCount(), 1u);
}

// Has routines that switch off or destroy the very object they run on, beside a plain one that
// shows what happens to its siblings.
class Pooled : public ComponentOf<Pooled> {
public:
    explicit Pooled(Notes* log) : log(log) {}
    Routine giveBack() {
        log->push_back("used");
        co_await nextFrame();
        object().setActive(false);  // back to the pool
        log->push_back(object().activeInHierarchy() ? "still active" : "runs on after giving back");
        co_await nextFrame();
        log->push_back("resumed while pooled");
    }
    Routine destroySelf() {
        co_await nextFrame();
        world().destroy(object());
        log->push_back("runs on after destroy");
        co_await nextFrame();
        log->push_back("resumed after destroy");
    }
    Routine other() {
        for (;;) {
            co_await nextFrame();
            log->push_back("other");
        }
    }
    Notes* log;
};

TEST_F(RoutineTest, RoutineThatDeactivatesItsOwnObjectRunsToItsNextWaitAndEnds) {
    Pooled& p = world.createObject("Bullet").addComponent<Pooled>(&notes);
    // Started first, so it gets its one resume before the second routine switches the object off.
    p.startRoutine("other", p.other());
    p.startRoutine("give back", p.giveBack());
    runFrames(world, 1);
    EXPECT_EQ(notes, (Notes{"used", "other", "runs on after giving back"}));
    EXPECT_EQ(p.routineCount(), 0u);
    p.object().setActive(true);  // taken from the pool again: nothing old comes back
    runFrames(world, 5);
    EXPECT_EQ(notes.size(), 3u);
    EXPECT_EQ(world.scheduler().liveCount(), 0u);
}

TEST_F(RoutineTest, RoutineThatDestroysItsOwnObjectNeverResumes) {
    Pooled& p = world.createObject("Zombie").addComponent<Pooled>(&notes);
    p.startRoutine("destroy", p.destroySelf());
    p.startRoutine("other", p.other());
    const ObjectRef ref(p.object());
    runFrames(world, 5);
    EXPECT_FALSE(ref);
    // Here the destroying routine resumes first, yet the other still has its turn: destruction
    // waits for the end of the frame, unlike deactivation, which ends routines at once.
    EXPECT_EQ(notes, (Notes{"runs on after destroy", "other"}));
    EXPECT_EQ(world.scheduler().liveCount(), 0u);
    EXPECT_EQ(world.objectCount(), 0u);
}

}  // namespace
}  // namespace engine
