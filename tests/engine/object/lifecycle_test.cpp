/*
 * Checks when component hooks run and in what order, by having probes, systems and routines write
 * to one shared journal that each test compares with an exact list. Create and enable run at once
 * when a component becomes active, start waits for the next frame, and destruction takes effect
 * near the frame's end. Tests call take() to drop the notes of their setup before the part they
 * check. Physics steps are off unless a test sets a step length, which keeps them out of the other
 * journals.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>

#include "engine/object/world.h"
#include "tests/engine/object/object_test_support.h"

namespace engine {
namespace {

using test::Notes;
using test::Probe;
using test::runFrames;

class LifecycleTest : public ::testing::Test {
protected:
    /// The journal since the last call.
    Notes take() { return std::exchange(notes, {}); }

    Notes notes;  // before the world, which notes its last hooks as it goes
    // The settings go in at construction, so no frame ever runs with the default step length. The
    // helper is static because it is called while the fixture is still being built.
    World world{noPhysicsSteps()};

private:
    // physics steps only where a test asks for them
    static TimeSettings noPhysicsSteps() {
        TimeSettings s;
        // So long that the frames of a test never add up to one step.
        s.fixedDeltaTime = 1e6;
        return s;
    }
};

TEST_F(LifecycleTest, CreatedActiveRunsCreateAndEnableAtOnceThenStartBeforeTheFirstUpdate) {
    Object& o = world.createObject("O");
    o.addComponent<Probe>(&notes, "p");
    EXPECT_EQ(take(), (Notes{"p create", "p enable"}));
    world.step(test::kFrame);
    // Create and enable are absent here because they already ran inside addComponent; start comes
    // once, directly ahead of the first update.
    EXPECT_EQ(take(), (Notes{"p start", "p update", "p late"}));
    world.step(test::kFrame);
    EXPECT_EQ(take(), (Notes{"p update", "p late"}));
}

TEST_F(LifecycleTest, StartingInactiveDefersCreateUntilFirstActivated) {
    Object& parent = world.createObject("Training");
    parent.setActive(false);
    // Active by its own flag but not in the hierarchy, so it only waits for its parent. Hidden
    // below is also switched off itself and must stay silent when the parent comes on.
    Object& zombie = world.createObject("Zombie", &parent);
    zombie.addComponent<Probe>(&notes, "z");
    Object& hidden = world.createObject("Hidden", &zombie);
    hidden.setActive(false);
    hidden.addComponent<Probe>(&notes, "h");
    runFrames(world, 5);
    EXPECT_TRUE(take().empty());

    parent.setActive(true);  // the training reveals it
    EXPECT_EQ(take(), (Notes{"z create", "z enable"}));
    world.step(test::kFrame);
    EXPECT_EQ(take(), (Notes{"z start", "z update", "z late"}));

    // created once only, however often the object comes and goes
    parent.setActive(false);
    parent.setActive(true);
    // The second activation brings enable without create.
    EXPECT_EQ(take(), (Notes{"z disable", "z enable"}));

    // one never activated is never created, and nothing runs when it goes
    runFrames(world, 3);
    take();
    world.destroy(hidden);
    world.step(test::kFrame);
    // Only the zombie's frame is noted: hidden never had its create hook, so it gets neither
    // disable nor destroy.
    EXPECT_EQ(take(), (Notes{"z update", "z late"}));
}

TEST_F(LifecycleTest, EnableAndDisableFollowEveryChangeOfEnabledAndActive) {
    Object& root = world.createObject("Root");
    Object& spare = world.createObject("Spare");
    Object& o = world.createObject("O", &root);
    Probe& p = o.addComponent<Probe>(&notes, "p");
    take();
    // Makes an inactive parent to move O under; it holds no component, so this notes nothing.
    spare.setActive(false);
    const auto enable = [&] { p.setEnabled(true); };
    const auto disable = [&] { p.setEnabled(false); };
    const auto activate = [&] { o.setActive(true); };
    const auto deactivate = [&] { o.setActive(false); };
    const auto activateRoot = [&] { root.setActive(true); };
    const auto deactivateRoot = [&] { root.setActive(false); };
    const auto toSpare = [&] { o.setParent(&spare); };  // under an inactive parent
    const auto toRoot = [&] { o.setParent(&root); };
    struct Step {
        std::function<void()> op;
        Notes expected;
    };
    // The steps build on each other, so their order matters. A hook is due only when "enabled and
    // active in the hierarchy" changes as a whole: after deactivateRoot, disable and enable change
    // nothing visible, and activateRoot stays silent because O itself has been switched off
    // meanwhile, so the enable comes with the activate after it.
    const Step steps[] = {
        {disable, {"p disable"}},
        {disable, {}},
        {deactivate, {}},
        {activate, {}},
        {enable, {"p enable"}},
        {enable, {}},
        {deactivateRoot, {"p disable"}},
        {disable, {}},
        {enable, {}},
        {deactivate, {}},
        {activateRoot, {}},
        {activate, {"p enable"}},
        {toSpare, {"p disable"}},
        {toRoot, {"p enable"}},
        {deactivate, {"p disable"}},
        {activate, {"p enable"}},
    };
    int i = 0;
    for (const Step& s : steps) {
        s.op();
        // Taking the journal after each operation ties a stray hook to the step that caused it.
        EXPECT_EQ(take(), s.expected) << "step " << i;
        EXPECT_EQ(p.isActiveAndEnabled(), p.enabled() && o.activeInHierarchy()) << "step " << i;
        ++i;
    }
}

TEST_F(LifecycleTest, StartRunsOnceBeforeTheFirstUpdateAndWaitsForTheComponentToBeEnabled) {
    // Brings physics steps back, short enough to fall due within each frame, so that a fixed hook
    // running before start would be seen.
    world.time().setFixedDeltaTime(0.01f);
    Object& o = world.createObject("O");
    Probe& p = o.addComponent<Probe>(&notes, "p");
    p.setEnabled(false);
    take();
    runFrames(world, 3);
    EXPECT_TRUE(take().empty());  // not even a physics step before it has started
    p.setEnabled(true);
    EXPECT_EQ(take(), Notes{"p enable"});
    world.step(test::kFrame);
    Notes frame = take();
    const auto start = std::find(frame.begin(), frame.end(), "p start");
    ASSERT_NE(start, frame.end());
    // The search ends at start and returns it when nothing is found, so equality means no such
    // note came earlier in the frame.
    EXPECT_EQ(std::find(frame.begin(), start, "p fixed"), start) << "a physics step ran before start";
    EXPECT_EQ(std::find(frame.begin(), start, "p update"), start);
    p.setEnabled(false);
    p.setEnabled(true);
    runFrames(world, 2);
    frame = take();
    // Switching the component off and on again must not start it a second time, while both frames
    // still update it.
    EXPECT_EQ(std::count(frame.begin(), frame.end(), "p start"), 0);
    EXPECT_EQ(std::count(frame.begin(), frame.end(), "p update"), 2);
}

/// Notes the phases of the frame as a system sees them.
class PhaseSystem : public System {
public:
    explicit PhaseSystem(Notes* notes) : notes_(notes) {}
    void beginFrame(World&) override { notes_->push_back("system input"); }
    void physicsStep(World&, float) override { notes_->push_back("system physics"); }
    void present(World&) override { notes_->push_back("system present"); }
    void endFrame(World&) override { notes_->push_back("system end"); }

private:
    Notes* notes_;
};

// Waits before it notes anything, so starting the routine adds nothing and the first note comes
// from within a frame.
Routine notePerFrame(const Probe* p) {
    for (;;) {
        co_await nextFrame();
        p->note("routine");
    }
}

// Requests its own destruction in the middle of its update. Its two hooks then mark the point in
// the frame where destruction is carried out.
class Doomed : public ComponentOf<Doomed> {
public:
    explicit Doomed(Notes* notes) : notes_(notes) {}
    void update() override { world().destroy(*this); }
    void onDestroy() override { notes_->push_back("doomed destroy"); }
    void onDisable() override { notes_->push_back("doomed disable"); }

private:
    Notes* notes_;
};

TEST_F(LifecycleTest, FrameRunsItsPhasesInOrder) {
    world.time().setFixedDeltaTime(0.01f);  // two physics steps a frame of 0.02 s
    PhaseSystem system(&notes);
    world.addSystem(system);
    Object& o = world.createObject("O");
    Probe& p = o.addComponent<Probe>(&notes, "p");
    // Gone after the first frame, so the second shows the plain order without any destruction.
    o.addComponent<Doomed>(&notes);
    p.startRoutine("tick", notePerFrame(&p));
    take();
    world.step(0.02);
    // Both physics steps pass without "p fixed", as the probe starts only after them. The routine
    // resumes between update and late, and the destruction falls between present and the systems'
    // endFrame.
    EXPECT_EQ(take(),
              (Notes{"system input", "system physics", "system physics", "p start", "p update", "p routine",
                     "p late", "system present", "doomed disable", "doomed destroy", "system end"}));
    world.step(0.02);
    // Now that the probe has started, each step calls the component's fixed hook first and then
    // the system.
    EXPECT_EQ(take(), (Notes{"system input", "p fixed", "system physics", "p fixed", "system physics",
                             "p update", "p routine", "p late", "system present", "system end"}));
    // The system is local to this test while the world belongs to the fixture and outlives it.
    world.removeSystem(system);
}

// Only a component that is enabled on an active object hears quit: b is disabled and c's object is
// inactive. The second call adds nothing.
TEST_F(LifecycleTest, QuitRunsOnceOnLiveComponents) {
    Object& a = world.createObject("A");
    a.addComponent<Probe>(&notes, "a");
    Object& b = world.createObject("B");
    b.addComponent<Probe>(&notes, "b").setEnabled(false);
    Object& c = world.createObject("C");
    c.addComponent<Probe>(&notes, "c");
    c.setActive(false);
    world.step(test::kFrame);
    take();
    world.quit();
    world.quit();
    EXPECT_EQ(take(), Notes{"a quit"});
}

TEST_F(LifecycleTest, RemovedComponentFinishesTheFrameAndIsGoneTheNext) {
    Object& o = world.createObject("O");
    Probe& keep = o.addComponent<Probe>(&notes, "keep");
    Probe& gone = o.addComponent<Probe>(&notes, "gone");
    const Ref<Probe> ref(gone);
    world.step(test::kFrame);
    take();

    // Called between frames, so the component still takes part in the whole next frame before it
    // goes.
    world.destroy(gone);
    EXPECT_EQ(ref.get(), &gone);  // still there for the rest of the frame
    world.step(test::kFrame);
    EXPECT_EQ(take(), (Notes{"keep update", "gone update", "keep late", "gone late", "gone disable",
                             "gone destroy"}));
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref.get(), nullptr);
    // Both probes have the same type, so this also shows that the right one of the two was
    // removed.
    EXPECT_EQ(o.getComponent<Probe>(), &keep);
    EXPECT_EQ(o.components().size(), 1u);
    world.step(test::kFrame);
    EXPECT_EQ(take(), (Notes{"keep update", "keep late"}));
}

// Adds a component while the frame loop is going through components, so the loop must cope with
// the set growing under it. The flag keeps it to one addition.
class Adder : public ComponentOf<Adder> {
public:
    explicit Adder(Notes* notes) : notes_(notes) {}
    void update() override {
        if (!added_) object().addComponent<Probe>(notes_, "added");
        added_ = true;
    }

private:
    Notes* notes_;
    bool added_ = false;
};

// The frame loop visits a component only for the hooks its type overrides, wherever they are declared.
class Stepper : public Component {
public:
    explicit Stepper(Notes* notes) : notes_(notes) {}
    void fixedUpdate() override { notes_->push_back("stepper fixed"); }

protected:
    Notes* notes_;
};
// Names Stepper as its base, so it inherits fixedUpdate and adds lateUpdate; its hooks come from
// two levels of the hierarchy.
class LateStepper : public ComponentOf<LateStepper, Stepper> {
public:
    using ComponentOf::ComponentOf;

private:
    void lateUpdate() override { notes_->push_back("late stepper late"); }  // private still counts
};
class Quiet : public ComponentOf<Quiet> {};

TEST_F(LifecycleTest, HooksAreCalledWhereverATypeOverridesThem) {
    // The hook sets are worked out from the type at compile time: none for a type without
    // overrides, all for Probe, and update alone for Adder.
    static_assert(detail::frameHooksOf<Quiet>() == 0);
    static_assert(detail::frameHooksOf<Probe>() == kAllFrameHooks);
    static_assert(detail::frameHooksOf<Adder>() == kUpdateHook);
    world.time().setFixedDeltaTime(0.02f);
    Object& o = world.createObject("O");
    o.addComponent<Quiet>();
    auto& late = o.addComponent<LateStepper>(&notes);
    // One hook is inherited and the other private, and both must be in the mask or the loop would
    // pass the component by.
    EXPECT_EQ(late.frameHooks(), kLateUpdateHook | kFixedUpdateHook);
    // Gets the component started; it takes no physics step before that, so the journal is compared
    // from the second frame on.
    world.step(0.02);
    take();
    world.step(0.02);
    EXPECT_EQ(take(), (Notes{"stepper fixed", "late stepper late"}));
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateTakesPartFromTheNextFrame) {
    Object& o = world.createObject("O");
    o.addComponent<Adder>(&notes);
    world.step(test::kFrame);
    // Create and enable run inside addComponent, but the newcomer is left out of the rest of this
    // frame, even of its late phase.
    EXPECT_EQ(take(), (Notes{"added create", "added enable"}));
    world.step(test::kFrame);
    EXPECT_EQ(take(), (Notes{"added start", "added update", "added late"}));
}

}  // namespace
}  // namespace engine
