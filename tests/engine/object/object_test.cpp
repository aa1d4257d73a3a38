/*
 * Checks how objects and components behave inside a World: names, tags, layers, active state, the
 * order and lookup of children, reparenting, and finding components by type. Each test builds its
 * own World and works through references to the objects it creates there, so the World has to live
 * until the last check. Refused calls are checked from two sides, by the state that must stay as
 * it was and by the number of lines a LogLines gathers. The small component classes near the end
 * only serve to give the lookup test a class tree.
 */
#include "engine/object/object.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/object/world.h"
#include "tests/engine/core/log_capture.h"

namespace engine {
namespace {

TEST(ObjectTest, NameTagAndLayer) {
    World world;
    Object& o = world.createObject("Zombie");
    EXPECT_EQ(o.name(), "Zombie");
    EXPECT_EQ(o.tag(), "Untagged");
    EXPECT_EQ(o.layer(), 0);
    o.setName("Zombie(Clone)");
    o.setTag("Enemy");
    EXPECT_EQ(o.name(), "Zombie(Clone)");
    EXPECT_TRUE(o.compareTag("Enemy"));
    EXPECT_FALSE(o.compareTag("enemy"));

    // The capture starts before the valid values, so the empty check after the first loop proves
    // that both ends of the range, 0 and 31, are taken without a message.
    test::LogLines log;
    for (int layer : {0, 1, 17, 31}) {
        o.setLayer(layer);
        EXPECT_EQ(o.layer(), layer);
    }
    EXPECT_TRUE(log.lines.empty());
    // A refused value must leave the last accepted layer, 31, in place. The four bad values
    // together account for the four log lines counted after the loop.
    for (int bad : {-1, 32, 100, INT32_MIN}) {
        o.setLayer(bad);
        EXPECT_EQ(o.layer(), 31) << bad;
    }
    EXPECT_EQ(log.lines.size(), 4u);

    Object& child = world.createObject("Child", &o);
    Object& grandchild = world.createObject("Grandchild", &child);
    // The grandchild is checked along with the child, since a walk that stopped at direct children
    // would pass on the child alone.
    o.setLayerRecursively(9);
    EXPECT_EQ(child.layer(), 9);
    EXPECT_EQ(grandchild.layer(), 9);
}

TEST(ObjectTest, ActiveInHierarchyNeedsEveryAncestorActive) {
    World world;
    Object& root = world.createObject("Root");
    Object& mid = world.createObject("Mid", &root);
    Object& leaf = world.createObject("Leaf", &mid);
    struct Step {
        Object* target;
        bool active;
        bool root, mid, leaf;  // active in hierarchy afterwards
    };
    // The rows run in order on the same three objects, so each starts from the state the rows
    // before it left. After mid and leaf are both switched off, switching mid on brings back mid
    // but not leaf, whose own flag is still false. With root off, switching leaf on shows nothing
    // in the hierarchy until root returns, and then all three are active.
    const Step steps[] = {
        {&mid, false, true, false, false},  {&leaf, false, true, false, false},
        {&mid, true, true, true, false},    {&root, false, false, false, false},
        {&leaf, true, false, false, false}, {&root, true, true, true, true},
        {&root, true, true, true, true},    {&mid, false, true, false, false},
        {&mid, true, true, true, true},
    };
    for (const Step& s : steps) {
        s.target->setActive(s.active);
        EXPECT_EQ(s.target->activeSelf(), s.active);
        EXPECT_EQ(root.activeInHierarchy(), s.root) << s.target->name() << " " << s.active;
        EXPECT_EQ(mid.activeInHierarchy(), s.mid) << s.target->name() << " " << s.active;
        EXPECT_EQ(leaf.activeInHierarchy(), s.leaf) << s.target->name() << " " << s.active;
    }
    // created under an inactive parent: active itself, not in the hierarchy
    root.setActive(false);
    Object& late = world.createObject("Late", &leaf);
    EXPECT_TRUE(late.activeSelf());
    EXPECT_FALSE(late.activeInHierarchy());
    root.setActive(true);
    // Only root was touched, three levels above, so the answer has to follow from the whole chain
    // of ancestors and not from the direct parent's own flag.
    EXPECT_TRUE(late.activeInHierarchy());
}

TEST(ObjectTest, ChildrenKeepTheirOrderAndAreFoundByIndexNameAndPath) {
    World world;
    Object& canvas = world.createObject("Canvas");
    Object& start = world.createObject("Start", &canvas);
    Object& game = world.createObject("Game", &canvas);
    Object& pause = world.createObject("Pause", &canvas);
    Object& button = world.createObject("Button", &game);
    Object& label = world.createObject("Label", &button);
    Object& twin = world.createObject("Game", &canvas);  // same name: the first one is found

    EXPECT_EQ(canvas.childCount(), 4u);
    EXPECT_EQ(canvas.child(0), &start);
    EXPECT_EQ(canvas.child(1), &game);
    EXPECT_EQ(canvas.child(2), &pause);
    EXPECT_EQ(canvas.child(3), &twin);
    // An index equal to the child count is already past the end and gives null.
    EXPECT_EQ(canvas.child(4), nullptr);
    EXPECT_EQ(pause.siblingIndex(), 2u);

    EXPECT_EQ(canvas.findChild("Game"), &game);
    EXPECT_EQ(canvas.findChild("Button"), nullptr);  // direct children only
    EXPECT_EQ(canvas.findChild("game"), nullptr);
    EXPECT_EQ(canvas.find("Game/Button/Label"), &label);
    EXPECT_EQ(canvas.find("Game/Missing/Label"), nullptr);
    // Label has no children, so a path that goes one step too far fails as a whole instead of
    // stopping at the deepest match.
    EXPECT_EQ(canvas.find("Game/Button/Label/Deeper"), nullptr);
    EXPECT_EQ(world.find("Canvas/Game/Button"), &button);
    EXPECT_EQ(world.find("Canvas"), &canvas);
    EXPECT_EQ(world.find("Game/Button"), nullptr);  // paths start at a root
    EXPECT_EQ(label.path(), "Canvas/Game/Button/Label");
    EXPECT_TRUE(label.isChildOf(canvas));
    EXPECT_FALSE(canvas.isChildOf(label));

    // found whether active or not
    game.setActive(false);
    EXPECT_EQ(world.find("Canvas/Game/Button/Label"), &label);

    // Moving a child shifts the others without swapping: Start, Game, Pause, Game becomes Pause,
    // Start, Game, Game.
    pause.setSiblingIndex(0);
    EXPECT_EQ(canvas.child(0), &pause);
    EXPECT_EQ(canvas.child(1), &start);
    // An index past the end is held to the last place, so with four children 99 ends up as 3.
    pause.setSiblingIndex(99);
    EXPECT_EQ(canvas.child(3), &pause);
}

TEST(ObjectTest, ReparentingKeepsTheWorldPoseUnlessAskedNotTo) {
    World world;
    Object& a = world.createObject("A");
    a.setPosition({10, 0, 5});
    a.setEulerAngles({0, 90, 0});
    a.setLocalScale(Vec3(2));
    Object& b = world.createObject("B");
    b.setPosition({1, 2, 3});
    b.setEulerAngles({10, 20, 30});

    const Vec3 pos = b.position();
    const Quat rot = b.rotation();
    // Keeping the world pose means the local values are rewritten: under a parent scaled by 2, a
    // world scale of 1 needs a local scale of 0.5.
    b.setParent(&a);
    EXPECT_EQ(b.parent(), &a);
    EXPECT_EQ(a.child(0), &b);
    EXPECT_NEAR(glm::distance(b.position(), pos), 0.f, 1e-5f);
    // A quaternion and its negative are the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(std::fabs(glm::dot(b.rotation(), rot)), 1.f, 1e-6f);
    EXPECT_NEAR(b.lossyScale().x, 1.f, 1e-5f);
    EXPECT_NEAR(b.localScale().x, 0.5f, 1e-6f);

    // back to the root: still the same place
    b.setParent(nullptr);
    EXPECT_EQ(world.roots().back(), &b);
    EXPECT_NEAR(glm::distance(b.position(), pos), 0.f, 1e-5f);
    EXPECT_NEAR(std::fabs(glm::dot(b.rotation(), rot)), 1.f, 1e-6f);

    // keepWorldPose false: the local values stay and the world pose follows the new parent
    const Vec3 local = b.localPosition();
    b.setParent(&a, false);
    EXPECT_EQ(b.localPosition(), local);
    EXPECT_NEAR(glm::distance(b.position(), a.transformPoint(local)), 0.f, 1e-5f);
    // Once b has a parent it must be gone from the list of roots, which leaves a alone there.
    EXPECT_TRUE(world.roots().size() == 1 && world.roots()[0] == &a);
}

TEST(ObjectTest, RefusesToParentUnderItselfOrItsDescendant) {
    World world;
    Object& root = world.createObject("Root");
    Object& mid = world.createObject("Mid", &root);
    Object& leaf = world.createObject("Leaf", &mid);
    test::LogLines log;
    // The new parents tried are a grandchild, a child and the object itself. Each would close a
    // loop in the tree, so each call has to leave parents, child counts and roots untouched.
    root.setParent(&leaf);
    root.setParent(&mid);
    mid.setParent(&mid);
    EXPECT_EQ(log.lines.size(), 3u);
    EXPECT_EQ(root.parent(), nullptr);
    EXPECT_EQ(mid.parent(), &root);
    EXPECT_EQ(leaf.parent(), &mid);
    EXPECT_EQ(root.childCount(), 1u);
    EXPECT_EQ(mid.childCount(), 1u);
    EXPECT_EQ(world.roots().size(), 1u);
    // moving up the tree is fine
    leaf.setParent(&root);
    EXPECT_EQ(root.childCount(), 2u);
    EXPECT_EQ(mid.childCount(), 0u);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Kinds made through ComponentOf at each level, a plain subclass of one, and a base not made through it.
class Shape : public Component {};
// The second argument of ComponentOf names the base, so a Box is also found as a Shape.
class Box : public ComponentOf<Box, Shape> {};
class Crate : public ComponentOf<Crate, Box> {};
// Derives from Crate directly, so it has no ComponentOf level of its own and the lookup must still
// tell it apart from a plain Crate.
class PaintedCrate : public Crate {};
class Label : public ComponentOf<Label> {};

TEST(ObjectTest, ComponentsAreFoundByTheirKindOrAnyBaseOfIt) {
    World world;
    Object& o = world.createObject("Stack");
    Label& label = o.addComponent<Label>();
    // Added before box, which decides the single lookups below: both fit Shape and Box, and the
    // one added first is returned.
    PaintedCrate& painted = o.addComponent<PaintedCrate>();
    Box& box = o.addComponent<Box>();

    EXPECT_EQ(o.getComponent<Label>(), &label);
    EXPECT_EQ(o.getComponent<Shape>(), &painted);
    EXPECT_EQ(o.getComponent<Box>(), &painted);
    EXPECT_EQ(o.getComponent<Crate>(), &painted);
    EXPECT_EQ(o.getComponent<const Crate>(), &painted);
    EXPECT_EQ(o.getComponent<PaintedCrate>(), &painted);
    std::vector<Box*> boxes;
    o.getComponents(boxes);
    EXPECT_EQ(boxes, (std::vector<Box*>{&painted, &box}));
    std::vector<Crate*> crates;
    o.getComponents(crates);
    // A lookup goes from a kind to its bases and not the other way, so the plain Box is left out
    // of the crates.
    EXPECT_EQ(crates, (std::vector<Crate*>{&painted}));
    EXPECT_EQ(world.createObject("Empty").getComponent<Box>(), nullptr);
}

}  // namespace
}  // namespace engine
