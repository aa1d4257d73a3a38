// A browser tab that starts while another owns the game keeps its settings in memory; when the owner
// closes it opens them afresh to write, keeping whichever record is the higher.

#include "app/services/platform_services.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <utility>

#include "engine/platform/atomic_file.h"
#include "engine/platform/settings_store.h"

namespace app {
namespace {

bool g_elsewhere = false;

class SecondTabTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "deadlane-tab-XXXXXX").string();
        dir = mkdtemp(pattern.data());
        options.headless = true;
        options.settingsDir = (dir / "settings").string();
        options.dataDir = (dir / "state").string();
        engine::atomic_file::setLockedElsewhereHook([] { return g_elsewhere; });
    }
    void TearDown() override {
        engine::atomic_file::setLockedElsewhereHook(nullptr);
        g_elsewhere = false;
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    /// What the owner tab left on disk.
    void ownerStores(int time, int zombies, float sensitivity) {
        const bool elsewhere = std::exchange(g_elsewhere, false);  // this store is the owner
        engine::SettingsStore owner(options.settingsDir, {"Time", {"Zombie"}});
        g_elsewhere = elsewhere;
        owner.setInt("Time", time);
        owner.setInt("Zombie", zombies);
        owner.setFloat("CarSensitivity", sensitivity);
    }
    int storedTime() { return engine::SettingsStore(options.settingsDir).getInt("Time"); }

    std::filesystem::path dir;
    Options options;
};

TEST_F(SecondTabTest, ItPlaysInMemoryThenTakesOverKeepingTheHigherRecord) {
    struct Case {
        const char* name;
        int heldTime;        // the record the second tab played in memory
        int ownerTimeLater;  // the record the owner stored after the second tab started
        int wantTime, wantZombies;
    };
    for (const Case& c : {Case{"the second tab's record is the higher", 80, 60, 80, 8},
                          Case{"the owner's later record is the higher", 40, 60, 60, 6}}) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(options.settingsDir);
        ownerStores(50, 5, 0.5f);
        g_elsewhere = true;
        PlatformServices tab(options);
        engine::SettingsStore& settings = tab.settings();
        EXPECT_FALSE(settings.persistent());
        EXPECT_EQ(settings.getInt("Time"), 50) << "it reads what the owner keeps";
        settings.setInt("Zombie", c.heldTime / 10);
        settings.setInt("Time", c.heldTime);
        settings.setFloat("CarSensitivity", 2.f);
        settings.flush();
        EXPECT_EQ(storedTime(), 50) << "it never writes";

        ownerStores(c.ownerTimeLater, c.ownerTimeLater / 10, 0.75f);
        g_elsewhere = false;  // the owner closed
        tab.reopenSettings();
        EXPECT_TRUE(tab.settings().persistent());
        EXPECT_EQ(&engine::settings(), &tab.settings());
        EXPECT_EQ(tab.settings().getInt("Time"), c.wantTime);
        EXPECT_EQ(tab.settings().getInt("Zombie"), c.wantZombies);
        EXPECT_FLOAT_EQ(tab.settings().getFloat("CarSensitivity"), 0.75f)
            << "other settings are the stored ones";
        tab.settings().flush();
        EXPECT_EQ(storedTime(), c.wantTime);
    }
}

}  // namespace
}  // namespace app
