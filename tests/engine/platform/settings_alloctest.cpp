// Writing the settings in play touches no heap once the first write has sized its buffers. Its own
// executable, as it replaces the global operator new.

#include <gtest/gtest.h>

#include "engine/platform/settings_store.h"
#include "tests/engine/core/counting_new.h"
#include "tests/engine/platform/platform_test_support.h"

namespace engine {
namespace {

TEST(SettingsAllocTest, FlushingChangedValuesAllocatesNothing) {
    test::TempDir dir;
    SettingsStore store(dir.path());
    const char* keys[] = {"Zombie", "BestDistance", "LastDistance", "TotalKills", "Coins", "FirstTime"};
    const auto round = [&](int i) {
        for (const char* key : keys) store.setInt(key, i);
        store.setFloat("CarSensitivity", 0.5f + static_cast<float>(i % 2));
        store.flush();
    };
    round(1);
    round(2);  // the first to keep a backup
    test::takeAllocations();
    int* volatile probe = new int(1);
    delete probe;
    ASSERT_EQ(test::takeAllocations(), 1u) << "the counting operator new is not in use";

    for (int i = 3; i < 20; ++i) round(i);
    EXPECT_EQ(test::takeAllocations(), 0u);
    EXPECT_EQ(SettingsStore(dir.path()).getInt("Zombie"), 19);
}

}  // namespace
}  // namespace engine
