/*
 * Checks a pool that copies sample objects in advance and lends them out by id. The fixture builds
 * the samples and the pool under an inactive root, then activates it, which fills poolList with
 * the free copies. Tests take copies with getObjPool or getObj and give them back with returnObj
 * or resetSelf, at once or after a delay. They read poolList to see that it works as a queue for
 * each id, and that a copy is in it at most once, and not while it is in use.
 */
#include "game/pool/pool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/object/world.h"
#include "game/pool/pool_item.h"

namespace game {
namespace {

// At this step a run of 1.9 seconds is 95 frames and one of 0.2 seconds is 10.
constexpr double kFrame = 1.0 / 50.0;

/// A pool with three kinds: "_a" x2, "_b" x1 and "_z" with no copies at first.
class PoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = &world.createObject("PoolRoot");
        // Kept inactive until sampleItem is set: the pool makes its copies as it becomes active,
        // with no frame needed, and would otherwise start without samples.
        root->setActive(false);
        samples = &world.createObject("Samples", root);
        addSample("_a", 2);
        addSample("_b", 1);
        addSample("_z", 0);
        pool = &root->addComponent<Pool>();
        pool->sampleItem = samples;
        root->setActive(true);
        // Added last, so logged holds only what the tests themselves cause.
        sink = engine::log::addSink(
            [this](engine::log::Level, std::string_view line) { logged.emplace_back(line); });
    }
    // The sink writes to this fixture's logged, so it must be gone before the fixture is.
    void TearDown() override { engine::log::removeSink(sink); }

    // The order of the calls matters: samples become children in that order, and the first free
    // list follows it.
    void addSample(const char* id, int count) {
        engine::Object& s = world.createObject(std::string("sample") + id, samples);
        s.setActive(false);
        auto& item = s.addComponent<poolItem>();
        item.id = id;
        item.numberOfObjs = count;
    }
    // Front to back, so the first entry of an id is the copy its next take hands out.
    std::vector<std::string> freeIds() const {
        std::vector<std::string> ids;
        for (const auto& r : pool->poolList) ids.push_back(r->id);
        return ids;
    }
    // Compares addresses, not ids. The result should be 0 or 1; a 2 would let two users take the
    // same object.
    int countFree(const poolItem* item) const {
        int n = 0;
        for (const auto& r : pool->poolList) n += r.get() == item;
        return n;
    }
    void run(double seconds) {
        // The small margin absorbs rounding in the summed time, which could otherwise add a frame.
        for (double t = 0; t < seconds - 1e-9; t += kFrame) world.step(kFrame);
    }

    engine::World world;
    engine::Object* root = nullptr;
    engine::Object* samples = nullptr;
    Pool* pool = nullptr;
    std::vector<std::string> logged;
    int sink = 0;
};

TEST_F(PoolTest, CreationCopiesEverySampleUnderTheHolder) {
    EXPECT_EQ(Pool::ins, pool);
    ASSERT_TRUE(pool->poolHolder);
    EXPECT_EQ(pool->poolHolder->name(), "Pool");
    EXPECT_EQ(pool->poolHolder->parent(), root);
    // Three kinds are known, yet only 2 + 1 + 0 = 3 copies exist, none of them "_z".
    ASSERT_EQ(pool->itemList.size(), 3u);
    EXPECT_EQ(freeIds(), (std::vector<std::string>{"_a", "_a", "_b"}));
    for (const auto& r : pool->poolList) {
        EXPECT_TRUE(r->inPool);
        EXPECT_FALSE(r->object().activeSelf());
        EXPECT_EQ(r->object().parent(), pool->poolHolder.get());
        EXPECT_EQ(r->object().localPosition(), engine::Vec3(0.f));
    }
    // objTemp is left on the copy made last, here the one of "_b".
    EXPECT_EQ(pool->objTemp.get(), &pool->poolList.back()->object());
}

TEST_F(PoolTest, TakesTheLongestWaitingCopyOfItsOwnId) {
    poolItem* b = pool->getObjPool("_b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->id, "_b");
    EXPECT_FALSE(b->inPool);
    EXPECT_EQ(pool->objTemItem.get(), b);
    // Taking "_b" from the back passes over the two "_a" entries and leaves their order alone.
    EXPECT_EQ(freeIds(), (std::vector<std::string>{"_a", "_a"}));

    poolItem* a1 = pool->getObjPool("_a");
    engine::Object* a2 = pool->getObj("_a");
    ASSERT_NE(a1, nullptr);
    ASSERT_NE(a2, nullptr);
    EXPECT_EQ(pool->objTemp.get(), a2);
    // taking neither activates nor moves the copy
    EXPECT_FALSE(a2->activeSelf());
    EXPECT_EQ(a2->parent(), pool->poolHolder.get());

    pool->returnObj(a2->getComponent<poolItem>());
    pool->returnObj(b);
    pool->returnObj(a1);
    // Copies join at the back in the order given: a2, b, a1. The next "_a" is therefore a2
    // although a1 was taken first.
    EXPECT_EQ(freeIds(), (std::vector<std::string>{"_a", "_b", "_a"}));
    EXPECT_EQ(&pool->getObjPool("_a")->object(), a2);
    EXPECT_EQ(pool->getObjPool("_a"), a1);
}

TEST_F(PoolTest, AnExhaustedIdGrowsByOneCopy) {
    const std::size_t objects = world.objectCount();
    // A braced list is evaluated left to right, so the third entry is the take that finds no "_a"
    // left.
    poolItem* taken[3] = {pool->getObjPool("_a"), pool->getObjPool("_a"), pool->getObjPool("_a")};
    ASSERT_NE(taken[2], nullptr);
    EXPECT_EQ(world.objectCount(), objects + 1);
    EXPECT_NE(taken[2], taken[0]);
    EXPECT_NE(taken[2], taken[1]);
    EXPECT_EQ(taken[2]->id, "_a");
    EXPECT_FALSE(taken[2]->inPool);
    // The added copy goes straight to its taker without entering the free list.
    EXPECT_EQ(countFree(taken[2]), 0);
    EXPECT_EQ(taken[2]->object().parent(), pool->poolHolder.get());
    EXPECT_EQ(freeIds(), (std::vector<std::string>{"_b"}));

    for (poolItem* t : taken) pool->returnObj(t);
    // Growth is kept: once given back, the third copy waits with the other two.
    EXPECT_EQ(freeIds(), (std::vector<std::string>{"_b", "_a", "_a", "_a"}));

    // a kind with no copies at first makes one on its first take
    poolItem* z = pool->getObjPool("_z");
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->id, "_z");
    // One object more for the third "_a" and one for the first "_z".
    EXPECT_EQ(world.objectCount(), objects + 2);
    EXPECT_TRUE(logged.empty());
}

TEST_F(PoolTest, AnUnknownIdLogsAndGivesNothing) {
    EXPECT_EQ(pool->getObjPool("_nope"), nullptr);
    EXPECT_EQ(pool->getObj("_A"), nullptr);  // ids are case-sensitive
    // Exactly one line for each failed take, with the id as it was asked for.
    EXPECT_EQ(logged, (std::vector<std::string>{"Id Not Found _nope", "Id Not Found _A"}));
    EXPECT_EQ(freeIds().size(), 3u);
}

TEST_F(PoolTest, AGivenBackCopyIsFreeInactiveAtTheHolderWithItsRotation) {
    engine::Object& placed = world.createObject("Placed");
    placed.setPosition({5, 0, 40});
    poolItem* a = pool->getObjPool("_a");
    // Moved, turned and placed under another parent, so that the give-back has something to undo.
    a->object().setParent(&placed);
    a->object().setLocalPosition({1, 2, 3});
    a->object().setEulerAngles({0, 90, 0});
    a->object().setActive(true);
    world.step(kFrame);

    a->resetSelf();
    EXPECT_TRUE(a->inPool);
    EXPECT_FALSE(a->object().activeSelf());
    EXPECT_EQ(a->object().parent(), pool->poolHolder.get());
    EXPECT_EQ(a->object().localPosition(), engine::Vec3(0.f));
    // Position and parent are reset but rotation is not, so the next user finds the old one unless
    // it sets its own.
    EXPECT_NEAR(a->object().eulerAngles().y, 90.f, 1e-3f);
    EXPECT_EQ(countFree(a), 1);
}

TEST_F(PoolTest, ByObjectTheCopyStaysActive) {
    engine::Object* b = pool->getObj("_b");
    b->setActive(true);
    pool->returnObj(b);
    // Unlike resetSelf, giving back by object frees the copy without hiding it; a caller that
    // wants it hidden must do that itself.
    EXPECT_TRUE(b->activeSelf());
    EXPECT_TRUE(b->getComponent<poolItem>()->inPool);
    EXPECT_EQ(freeIds().back(), "_b");
    // nothing given, or an object without a record: ignored
    pool->returnObj(static_cast<poolItem*>(nullptr));
    pool->returnObj(&world.createObject("Stranger"));
    // Two "_a" and the returned "_b"; the stranger did not become a fourth entry.
    EXPECT_EQ(freeIds().size(), 3u);
}

TEST_F(PoolTest, ADelayedGiveBackWaitsItsTimeAndIsCancelledByAnEarlierOne) {
    poolItem* a = pool->getObjPool("_a");
    a->object().setActive(true);
    a->resetSelf(2.f);
    run(1.9);
    EXPECT_FALSE(a->inPool);
    EXPECT_TRUE(a->object().activeSelf());
    // 2.1 seconds have passed in all, just over the delay of 2.
    run(0.2);
    EXPECT_TRUE(a->inPool);
    EXPECT_FALSE(a->object().activeSelf());

    poolItem* b = pool->getObjPool("_b");
    b->object().setActive(true);
    b->resetSelf(2.f);
    run(1.0);
    // The immediate give-back at 1 second must also cancel the delayed one due at 2 seconds.
    b->resetSelf();
    EXPECT_EQ(countFree(b), 1);
    // taken again before the first delay would have run out: it must stay with its new user
    ASSERT_EQ(pool->getObjPool("_b"), b);
    b->object().setActive(true);
    // Runs to 3 seconds, past the moment the first delay would have ended; a leftover one would
    // take the copy from its new user here.
    run(2.0);
    EXPECT_FALSE(b->inPool);
    EXPECT_TRUE(b->object().activeSelf());
    EXPECT_EQ(countFree(b), 0);
}

TEST_F(PoolTest, AFreeCopyGivenBackAgainIsIgnored) {
    poolItem* a = pool->getObjPool("_a");
    a->object().setActive(true);
    a->resetSelf();
    a->resetSelf();
    // Both ways of giving back have to ignore a copy that is already free.
    pool->returnObj(&a->object());
    EXPECT_EQ(countFree(a), 1);
    // so two takes hand out two different objects
    std::vector<poolItem*> users;
    // Three takes are needed to show a double entry. The list holds a2, b, a, so the takes give
    // a2, a and a new copy; were a listed twice, the second and third would be the same object.
    for (int i = 0; i < 3; ++i) users.push_back(pool->getObjPool("_a"));
    EXPECT_NE(users[0], users[1]);
    EXPECT_NE(users[1], users[2]);
    EXPECT_NE(users[0], users[2]);
}

}  // namespace
}  // namespace game
