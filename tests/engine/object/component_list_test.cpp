/*
 * Checks that a ComponentList returns a world's Mark components in tree order, parents before
 * their children, after each kind of change to the tree. One list is queried again and again, so a
 * result kept from an earlier query would show up as wrong numbers.
 */
#include "engine/object/component_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace engine {
namespace {

class Mark : public ComponentOf<Mark> {
public:
    int n = 0;
};

std::vector<int> numbers(const std::vector<Mark*>& marks) {
    std::vector<int> out;
    for (const Mark* m : marks) out.push_back(m->n);
    return out;
}

TEST(ComponentList, FollowsTheTreeAsItChangesInTreeOrderInactiveOnesIncluded) {
    World world;
    ComponentList<Mark> list;
    Object& a = world.createObject("A");
    Object& b = world.createObject("B");
    Object& child = world.createObject("Child", &a);
    a.addComponent<Mark>().n = 1;
    b.addComponent<Mark>().n = 3;
    child.addComponent<Mark>().n = 2;
    b.setActive(false);
    EXPECT_EQ(numbers(list.of(world)), (std::vector<int>{1, 2, 3}));

    child.addComponent<Mark>().n = 4;  // on an object already listed
    // Child sits under A, so both its marks, 2 then 4 as added, come before B's 3.
    EXPECT_EQ(numbers(list.of(world)), (std::vector<int>{1, 2, 4, 3}));
    child.setParent(&b);
    EXPECT_EQ(numbers(list.of(world)), (std::vector<int>{1, 3, 2, 4}));
    // The list is read only after a step here, while destroyImmediate below is checked at once.
    world.destroy(*a.getComponent<Mark>());
    world.step(0.02);
    EXPECT_EQ(numbers(list.of(world)), (std::vector<int>{3, 2, 4}));
    // Child goes with its parent B, and A's mark is already gone, so none remain.
    world.destroyImmediate(b);
    EXPECT_TRUE(list.of(world).empty());
    Object& copy = world.copy(a);
    copy.addComponent<Mark>().n = 5;
    EXPECT_EQ(numbers(list.of(world)), (std::vector<int>{5}));
}

TEST(ComponentList, NeverTakesOneWorldForAnother) {
    // The list outlives each world, so marks remembered from the first would dangle in the second
    // pass.
    ComponentList<Mark> list;
    for (int n : {1, 2}) {
        // made where the last one was, with as many changes behind it
        auto world = std::make_unique<World>();
        world->createObject("A").addComponent<Mark>().n = n;
        EXPECT_EQ(numbers(list.of(*world)), (std::vector<int>{n}));
    }
}

}  // namespace
}  // namespace engine
