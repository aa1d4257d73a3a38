/*
 * Checks that ENGINE_ASSERT lets a true condition through and ends the process with a full message
 * on a false one.
 */
#include "engine/core/assert.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

int checkedHalf(int even) {
    ENGINE_ASSERT(even % 2 == 0, "halving an odd count");
    return even / 2;
}

TEST(EngineAssert, PassesThroughWhenTheConditionHolds) {
    EXPECT_EQ(checkedHalf(8), 4);
}

TEST(EngineAssertDeathTest, StopsWithTheMessageTheConditionAndThePlace) {
#if GTEST_HAS_DEATH_TEST
    // The threadsafe style runs the test binary anew for the dying child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(checkedHalf(3),
                 "assert_test.cpp:[0-9]+: halving an odd count \\(even % 2 == 0 does not hold\\)");
#else
    GTEST_SKIP() << "needs death tests (another process), which the browser build lacks";
#endif
}

}  // namespace
}  // namespace engine
