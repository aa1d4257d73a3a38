/*
 * Checks ENGINE_ASSERT from both sides through checkedHalf(): a true condition lets the value
 * through, and a false one reaches a replaced handler or, with none set, stops the program.
 */
#include "engine/core/assert.h"

#include <gtest/gtest.h>

#include "tests/engine/core/assert_stop.h"

namespace engine {
namespace {

// Both failing tests compare the text of this condition and message, so a change here must be made
// there too.
int checkedHalf(int even) {
    ENGINE_ASSERT(even % 2 == 0, "halving an odd count");
    return even / 2;
}

TEST(EngineAssert, PassesThroughWhenTheConditionHolds) {
    EXPECT_EQ(checkedHalf(8), 4);
}

TEST(EngineAssert, AReplacedHandlerIsGivenTheConditionTheMessageAndThePlaceThenTheDefaultComesBack) {
    {
        test::AssertsThrow asserts;
        try {
            checkedHalf(3);
            ADD_FAILURE() << "the check let an odd count through";
        } catch (const test::AssertStop& stop) {
            EXPECT_EQ(stop.condition, "even % 2 == 0");
            EXPECT_EQ(stop.message, "halving an odd count");
            EXPECT_NE(stop.place.find("assert_test.cpp:"), std::string::npos) << stop.place;
        }
    }
    // setAssertHandler() returns the handler it replaces; null means the default was back.
    EXPECT_EQ(setAssertHandler(nullptr), nullptr) << "the test's handler outlived it";
}

TEST(EngineAssertDeathTest, StopsWithTheMessageTheConditionAndThePlace) {
#if GTEST_HAS_DEATH_TEST
    // The threadsafe style runs the test program afresh for the child process instead of only
    // forking.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(checkedHalf(3),
                 "assert_test.cpp:[0-9]+: halving an odd count \\(even % 2 == 0 does not hold\\)");
#else
    GTEST_SKIP() << "needs death tests (another process), which the browser build lacks";
#endif
}

}  // namespace
}  // namespace engine
