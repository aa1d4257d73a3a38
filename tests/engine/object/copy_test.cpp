// Copying subtrees, destroying objects and components, and references that follow both.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object/world.h"
#include "tests/engine/object/object_test_support.h"

namespace engine {
namespace {

using test::Notes;
using test::runFrames;

// The defaults matter to the copy tests: buildZombie changes hitPoints from 100 to 40, fills the
// empty history and sets the head's label to "head", so a copy that was only default-constructed
// would fail the comparisons.
class Health : public ComponentOf<Health> {
public:
    int hitPoints = 100;
    std::string label = "zombie";
    std::vector<int> history;
};

/// Holds every kind of scene reference a component keeps.
class Wiring : public ComponentOf<Wiring> {
public:
    // After buildZombie, self and child point into the subtree that gets copied, outside points at
    // the separate Player object, and none is never assigned. A copy has to redirect the first
    // two, keep the third and leave the last null.
    ObjectRef self, child, outside, none;
    Ref<Health> health, outsideHealth;
    // References inside a container must be found and redirected one by one, including a null
    // element, and must keep their order.
    std::vector<ObjectRef> mixed;
    int speed = 0;
};

/// Notes what its references and pose look like when its hooks run.
class Witness : public ComponentOf<Witness> {
public:
    // The pointer is borrowed, so the journal has to outlive the component. It is also what a
    // copied Witness writes to, which puts the notes of source and copy in one list.
    explicit Witness(Notes* notes) : notes_(notes) {}
    void onCreate() override { look("create"); }
    void onEnable() override { look("enable"); }
    void onStart() override { look("start"); }
    ObjectRef target;

private:
    // Writes one line per hook, such as "create Rack/Turret/Barrel at 0,0". The path shows which
    // object target leads to at that moment, as a barrel under Rack can only be the copy's, and
    // the x and z of this object show whether it has been placed yet.
    void look(const char* hook) {
        const Vec3 p = object().position();
        // A null target is written as "null", since the source's own create and enable hooks run
        // inside addComponent, before the test has set target.
        notes_->push_back(std::string(hook) + " " + (target ? target->path() : "null") + " at " +
                          std::to_string(static_cast<int>(p.x)) + "," +
                          std::to_string(static_cast<int>(p.z)));
    }
    Notes* notes_;
};

// Each test starts with one object outside the zombie, the Player with its Health, which serves as
// the target for references that must survive a copy unchanged. Members are built in declaration
// order, so world exists before outsider and outsiderHealth are made from it.
class CopyTest : public ::testing::Test {
protected:
    /// Zombie { Health, Wiring } with children Head { Health } and Legs { } > Foot.
    Object& buildZombie() {
        Object& zombie = world.createObject("Zombie");
        zombie.setTag("Enemy");
        zombie.setLayer(8);
        zombie.setLocalPosition({1, 0, 2});
        Health& body = zombie.addComponent<Health>();
        body.hitPoints = 40;
        body.history = {1, 2, 3};
        Object& head = world.createObject("Head", &zombie);
        head.setLocalPosition({0, 1.8f, 0});
        head.setLocalEulerAngles({0, 30, 0});
        Health& headHealth = head.addComponent<Health>();
        headHealth.label = "head";
        // Disabled on the component alone while its object stays active, so a test can tell
        // whether the component's own flag is copied.
        headHealth.setEnabled(false);
        Object& legs = world.createObject("Legs", &zombie);
        // Switches off Legs and with it Foot below, though Foot's own flag stays on. The copy must
        // carry over an inactive branch as well as an active one.
        legs.setActive(false);
        Object& foot = world.createObject("Foot", &legs);
        foot.setLocalScale(Vec3(0.5f));

        // Added last, because its references need the head, legs and foot to exist already.
        Wiring& w = zombie.addComponent<Wiring>();
        w.self = zombie;
        w.child = head;
        w.outside = *outsider;
        w.health = &headHealth;
        w.outsideHealth = outsiderHealth;
        // Two references into the subtree at different depths, one to the outside and one null,
        // mixed so that each element has to be judged by itself.
        w.mixed = {ObjectRef(foot), ObjectRef(*outsider), ObjectRef(), ObjectRef(legs)};
        w.speed = 7;
        return zombie;
    }

    // Members are destroyed in reverse order, so hooks that run while the world is torn down can
    // still write here.
    Notes notes;  // outlives the world
    World world;
    Object* outsider = &world.createObject("Player");
    Health* outsiderHealth = &outsider->addComponent<Health>();
};

TEST_F(CopyTest, CopiesTheWholeSubtreeWithEveryComponentsState) {
    Object& zombie = buildZombie();
    // Counted after the zombie is built, so the difference is the copy alone: Zombie, Head, Legs
    // and Foot make 4.
    const std::size_t before = world.objectCount();
    Object& copy = world.copy(zombie);

    EXPECT_NE(&copy, &zombie);
    EXPECT_EQ(world.objectCount(), before + 4);
    EXPECT_EQ(copy.parent(), nullptr);
    EXPECT_EQ(copy.name(), "Zombie");
    EXPECT_EQ(copy.tag(), "Enemy");
    EXPECT_EQ(copy.layer(), 8);
    EXPECT_EQ(copy.localPosition(), Vec3(1, 0, 2));
    // An assertion that ends the test here, because the next lines dereference both children.
    ASSERT_EQ(copy.childCount(), 2u);
    Object& head = *copy.child(0);
    Object& legs = *copy.child(1);
    EXPECT_EQ(head.name(), "Head");
    EXPECT_EQ(legs.name(), "Legs");
    EXPECT_EQ(head.localPosition(), zombie.child(0)->localPosition());
    EXPECT_EQ(head.localRotation(), zombie.child(0)->localRotation());
    EXPECT_FALSE(legs.activeSelf());
    ASSERT_EQ(legs.childCount(), 1u);
    EXPECT_EQ(legs.child(0)->localScale(), Vec3(0.5f));

    Health* body = copy.getComponent<Health>();
    ASSERT_NE(body, nullptr);
    // Guards against a component shared between the two objects, which would pass all the value
    // checks below.
    EXPECT_NE(body, zombie.getComponent<Health>());
    EXPECT_EQ(body->hitPoints, 40);
    EXPECT_EQ(body->history, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(head.getComponent<Health>()->label, "head");
    EXPECT_FALSE(head.getComponent<Health>()->enabled());
    EXPECT_TRUE(body->enabled());
    EXPECT_EQ(copy.getComponent<Wiring>()->speed, 7);
    // Health and Wiring only: a copy must neither lose a component nor add one twice.
    EXPECT_EQ(copy.components().size(), 2u);

    // the copy is its own: changing it leaves the source alone
    body->hitPoints = 1;
    EXPECT_EQ(zombie.getComponent<Health>()->hitPoints, 40);
}

TEST_F(CopyTest, ReferencesInsideTheSubtreeFollowTheCopyAndOthersStay) {
    Object& zombie = buildZombie();
    Object& copy = world.copy(zombie);
    const Wiring& src = *zombie.getComponent<Wiring>();
    const Wiring& w = *copy.getComponent<Wiring>();
    Object& head = *copy.child(0);
    Object& legs = *copy.child(1);
    Object& foot = *legs.child(0);

    // These compare addresses, not names, because source and copy have the same names throughout
    // and a reference left on the source would look right by name.
    EXPECT_EQ(w.self.get(), &copy);
    EXPECT_EQ(w.child.get(), &head);
    // A component reference is redirected to the matching component on the matching object: the
    // source's pointed at the head's Health, not at the one on Zombie itself.
    EXPECT_EQ(w.health.get(), head.getComponent<Health>());
    EXPECT_EQ(w.outside.get(), outsider);
    EXPECT_EQ(w.outsideHealth.get(), outsiderHealth);
    EXPECT_FALSE(w.none);
    ASSERT_EQ(w.mixed.size(), 4u);
    EXPECT_EQ(w.mixed[0].get(), &foot);
    EXPECT_EQ(w.mixed[1].get(), outsider);
    EXPECT_EQ(w.mixed[2].get(), nullptr);
    EXPECT_EQ(w.mixed[3].get(), &legs);

    // the source's references are untouched
    EXPECT_EQ(src.self.get(), &zombie);
    EXPECT_EQ(src.health.get(), zombie.child(0)->getComponent<Health>());
    EXPECT_EQ(src.mixed[0].get(), zombie.child(1)->child(0));

    // a copy of a part: references to the rest of the source stay on the source
    Object& headCopy = world.copy(*zombie.child(0));
    EXPECT_EQ(headCopy.getComponent<Health>()->label, "head");
    // The legs here already belong to the first copy, so this also shows that a copy can be copied
    // and that the inactive flag passes on again.
    Object& legsCopy = world.copy(legs);
    EXPECT_FALSE(legsCopy.activeSelf());
}

TEST_F(CopyTest, CopiesGetTheirHooksWithReferencesAlreadyRedirected) {
    Object& turret = world.createObject("Turret");
    Object& barrel = world.createObject("Barrel", &turret);
    Witness& witness = turret.addComponent<Witness>(&notes);
    witness.target = barrel;
    // Lets the source's Witness start now, so that the only "start" noted later comes from the
    // copy.
    world.step(test::kFrame);
    notes.clear();

    Object& parent = world.createObject("Rack");
    Object& copy = world.copy(turret, &parent);
    EXPECT_EQ(copy.parent(), &parent);
    // Both hooks have run by the time copy returns. The path begins with Rack, which shows that
    // the parent was set and target was redirected before the first hook; the source's barrel
    // would read Turret/Barrel.
    EXPECT_EQ(notes, (Notes{"create Rack/Turret/Barrel at 0,0", "enable Rack/Turret/Barrel at 0,0"}));
    notes.clear();
    world.step(test::kFrame);
    // Start is not part of copying: it waits for the next step, and the source, started earlier,
    // adds nothing.
    EXPECT_EQ(notes, Notes{"start Rack/Turret/Barrel at 0,0"});

    // placed copies: the hooks already see where the copy stands
    notes.clear();
    Object& placed = world.copy(turret, Vec3(30, 0, 40), quatFromEuler({0, 90, 0}));
    // The paths of source and copy are the same here, as neither has a parent, so it is the
    // position 30,40 that shows the pose was set before the hooks ran.
    EXPECT_EQ(notes, (Notes{"create Turret/Barrel at 30,40", "enable Turret/Barrel at 30,40"}));
    EXPECT_NEAR(placed.forward().x, 1.f, 1e-6f);

    // an inactive source gives an inactive copy: no hook until it is switched on
    notes.clear();
    turret.setActive(false);
    Object& dormant = world.copy(turret);
    EXPECT_TRUE(notes.empty());
    // Activation runs the delayed create and enable, with target already in place from the copy.
    dormant.setActive(true);
    EXPECT_EQ(notes, (Notes{"create Turret/Barrel at 0,0", "enable Turret/Barrel at 0,0"}));
}

// Suspends once per pass and never finishes, so a routine count that falls can't be put down to
// the routine ending by itself.
Routine forever() {
    for (;;) co_await nextFrame();
}

TEST_F(CopyTest, CopyHasNoneOfTheSourcesRoutines) {
    Object& zombie = buildZombie();
    Health& h = *zombie.getComponent<Health>();
    // The routine belongs to this one Health. Its copy takes over the fields but starts with no
    // routine, while the source keeps its own running.
    h.startRoutine("walk", forever());
    Object& copy = world.copy(zombie);
    EXPECT_EQ(copy.getComponent<Health>()->routineCount(), 0u);
    EXPECT_EQ(h.routineCount(), 1u);
}

// Destroys its victim from within update and then looks at the reference in lateUpdate of the same
// frame, which shows whether the object outlives the call.
class Killer : public ComponentOf<Killer> {
public:
    ObjectRef victim;
    bool sawVictimInLate = false;
    void update() override {
        // The fired flag limits this to one request, even if the victim is still there at the next
        // update.
        if (victim && !fired) {
            world().destroy(*victim);
            fired = true;
        }
    }
    // Overwritten in every frame, so after the second step it tells of that frame and not of the
    // first.
    void lateUpdate() override { sawVictimInLate = static_cast<bool>(victim); }
    bool fired = false;
};

TEST_F(CopyTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    Object& zombie = buildZombie();
    Object& head = *zombie.child(0);
    head.addComponent<test::Probe>(&notes, "head");
    // One reference to the destroyed object, one to its child and, below, one to its component:
    // all three must turn null together, though only the zombie is named in the destroy call.
    const ObjectRef zombieRef(zombie), headRef(head);
    const Ref<Health> healthRef(zombie.getComponent<Health>());
    Killer& killer = world.createObject("Killer").addComponent<Killer>();
    killer.victim = zombie;
    const std::size_t before = world.objectCount();
    notes.clear();

    world.step(test::kFrame);
    EXPECT_TRUE(killer.fired);
    EXPECT_TRUE(killer.sawVictimInLate);  // still there for the rest of the frame
    // The head is a child of the victim and still gets its start, update and late hooks in this
    // frame. Disable and destroy follow only after them.
    EXPECT_EQ(notes, (Notes{"head start", "head update", "head late", "head disable", "head destroy"}));
    EXPECT_FALSE(zombieRef);
    EXPECT_FALSE(headRef);
    EXPECT_FALSE(healthRef);
    EXPECT_FALSE(killer.victim);
    EXPECT_EQ(world.find("Zombie"), nullptr);
    // The zombie takes its three descendants with it, so 4 objects go; the Killer and the Player
    // stay.
    EXPECT_EQ(world.objectCount(), before - 4);
    world.step(test::kFrame);
    EXPECT_FALSE(killer.sawVictimInLate);
}

struct DelayCase {
    const char* what;
    float delay;
    float timeScale;
    int frames;  // the object is gone after this many frames; 0: never within 1000
};

TEST_F(CopyTest, DestroyAfterADelayCountsScaledTime) {
    // The counts are delay / timeScale * 60 for frames of 1/60 s: 2.4 s gives 144, 0.5 s at half
    // speed gives 60, and 100.3 s gives 6018, where accumulated rounding would show as a frame too
    // many or too few. Zero and negative delays both end with the first frame.
    const DelayCase cases[] = {
        {"no delay", 0.f, 1.f, 1},      {"negative delay", -2.f, 1.f, 1},        {"2.4 s", 2.4f, 1.f, 144},
        {"0.5 s", 0.5f, 1.f, 30},       {"0.5 s at half speed", 0.5f, 0.5f, 60}, {"1 s stopped", 1.f, 0.f, 0},
        {"100.3 s", 100.3f, 1.f, 6018},
    };
    for (const DelayCase& c : cases) {
        for (bool component : {false, true}) {
            // A fresh world for each case and each kind of target, so no clock or time scale
            // carries over.
            World w;
            w.time().setTimeScale(c.timeScale);
            // Moves the clock off zero wherever time runs, so that a delay measured from the
            // world's beginning instead of from the destroy call would come out short.
            runFrames(w, 3);
            Object& o = w.createObject("O");
            Health& h = o.addComponent<Health>();
            const ObjectRef objectRef(o);
            const Ref<Health> healthRef(h);
            if (component)
                w.destroy(h, c.delay);
            else
                w.destroy(o, c.delay);
            int goneAfter = 0;
            // Ends at the first frame that finds the reference dead. The limit of 7000 lies above
            // the longest case, 6018, and a stopped clock runs into it with goneAfter still 0.
            for (int f = 1; f <= 7000 && !goneAfter; ++f) {
                w.step(test::kFrame);
                // The Health reference serves both kinds, since the component goes when it is
                // destroyed itself and when its object is.
                if (!healthRef) goneAfter = f;
            }
            EXPECT_EQ(goneAfter, c.frames) << c.what << (component ? " (component)" : "");
            // Destroying the component leaves its object alive; destroying the object leaves it
            // alive only where the delay never ran out.
            EXPECT_EQ(static_cast<bool>(objectRef), component || !goneAfter) << c.what;
        }
    }
}

TEST_F(CopyTest, ReferenceToADestroyedObjectNeverReachesItsSlotsNextTenant) {
    Object& first = world.createObject("First");
    Health& firstHealth = first.addComponent<Health>();
    const ObjectRef oldObject(first);
    const Ref<Health> oldHealth(firstHealth);
    const SlotId oldId = first.id();
    const SlotId oldHealthId = firstHealth.id();
    world.destroy(first);
    // The slot comes free only when the frame ends, so without this step Second could not take it
    // over.
    world.step(test::kFrame);

    Object& second = world.createObject("Second");
    Health& secondHealth = second.addComponent<Health>();
    // Asserted first because the checks below mean something only if the new object really sits at
    // the old index.
    ASSERT_EQ(second.id().index, oldId.index) << "the slot is expected to be reused";
    ASSERT_EQ(secondHealth.id().index, oldHealthId.index);
    EXPECT_FALSE(oldObject);
    EXPECT_EQ(oldObject.get(), nullptr);
    EXPECT_FALSE(oldHealth);
    EXPECT_EQ(world.object(oldId), nullptr);
    EXPECT_EQ(ObjectRef(second).get(), &second);
    EXPECT_EQ(Ref<Health>(secondHealth).get(), &secondHealth);
    // Both references name the same index, so equality must look at more than the index.
    EXPECT_FALSE(oldObject == ObjectRef(second));
}

}  // namespace
}  // namespace engine
