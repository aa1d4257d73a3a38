/*
 * Exercises the settings store by opening it on a scratch folder, changing values, and opening it
 * again to see what reached the disk. Values go to memory first and are written by flush or by the
 * destructor, with the previous file kept as .bak and an unreadable one moved to .bad. Many tests
 * spoil or remove a file between two stores. The number of log lines is part of the contract. A
 * store opened while another holds the folder logs as well, so counts are checked before such a
 * reopening.
 */
#include "engine/platform/settings_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

#include "tests/engine/platform/platform_test_support.h"

namespace engine {
namespace {

using test::readText;
using test::writeText;

class SettingsStoreTest : public ::testing::Test {
protected:
    std::filesystem::path file(const char* suffix = "") const {
        std::filesystem::path p = dir.path() / "settings.json";
        p += suffix;
        return p;
    }

    test::TempDir dir;
    test::LogCapture log;
};

TEST_F(SettingsStoreTest, ValuesSurviveReopening) {
    const std::pair<const char*, int> ints[] = {
        {"FirstTime", 1}, {"Zombie", 0}, {"Time", INT_MAX}, {"Low", INT_MIN}, {"Rotate", -3}};
    // Compared exactly after reopening: the decimal text must read back as the same float, down to
    // the smallest subnormal.
    const std::pair<const char*, float> floats[] = {{"CarSensitivity", 0.1f},
                                                    {"Max", std::numeric_limits<float>::max()},
                                                    {"Tiny", std::numeric_limits<float>::denorm_min()},
                                                    {"Odd", 7.038531e-26f},
                                                    {"Negative", -2.5f}};
    {
        SettingsStore store(dir.path());
        for (auto [key, value] : ints) store.setInt(key, value);
        for (auto [key, value] : floats) store.setFloat(key, value);
        // The key changes kind, so the int has to go when the float comes. A file with one key in
        // both groups counts as unreadable.
        store.setInt("Flipped", 4);
        store.setFloat("Flipped", 4.5f);
        store.setInt("Gone", 9);
        store.deleteKey("Gone");
    }
    // Nothing was flushed above: the values are on disk because the destructor wrote them.
    SettingsStore store = SettingsStore::open(dir.path());
    for (auto [key, value] : ints) EXPECT_EQ(store.getInt(key), value) << key;
    for (auto [key, value] : floats) EXPECT_EQ(store.getFloat(key), value) << key;
    EXPECT_EQ(store.getFloat("Flipped"), 4.5f);
    EXPECT_FALSE(store.hasKey("Gone"));
    EXPECT_TRUE(log.lines.empty());

    // Short decimals keep the file readable for a person editing it.
    auto doc = nlohmann::json::parse(readText(file()));
    EXPECT_EQ(doc["version"], 1);
    // Widened to double, 0.1f would print as 0.10000000149011612. The file has to hold the short
    // form, which still reads back as the same float.
    EXPECT_EQ(doc["floats"]["CarSensitivity"].dump(), "0.1");

    store.deleteAll();
    store.flush();
    EXPECT_FALSE(SettingsStore(dir.path()).hasKey("Zombie"));
}

TEST_F(SettingsStoreTest, ReadsOfTheWrongKindOrAMissingKeyGiveTheFallback) {
    // Built without a folder, so it lives in memory only and a flush has nowhere to write.
    SettingsStore store;
    store.setInt("Rotate", 1);
    store.setFloat("CarSensitivity", 0.75f);
    // Kinds are not converted: the int 1 is not returned as 1.0, and 0.75 is not cut to 0.
    EXPECT_EQ(store.getFloat("Rotate", -1.f), -1.f);
    EXPECT_EQ(store.getInt("CarSensitivity", -1), -1);
    EXPECT_EQ(store.getInt("Missing", 5), 5);
    EXPECT_EQ(store.getFloat("Missing"), 0.f);
    EXPECT_TRUE(store.hasKey("Rotate"));
    EXPECT_FALSE(store.hasKey("Missing"));
    EXPECT_FALSE(store.persistent());
}

TEST_F(SettingsStoreTest, NonFiniteFloatsAreRefusedAndTheOldValueKept) {
    SettingsStore store(dir.path());
    store.setFloat("CarSensitivity", 1.5f);
    int writes = 0;
    // Installed after the valid set, so the count covers only the refused ones and must stay at 0.
    store.setWriteListener([&](std::string_view, double) { ++writes; });
    // JSON has no number for NaN or infinity, so storing one would make the next file unreadable.
    for (float bad : {std::nanf(""), INFINITY, -INFINITY}) {
        log.lines.clear();
        store.setFloat("CarSensitivity", bad);
        EXPECT_EQ(store.getFloat("CarSensitivity"), 1.5f);
        EXPECT_EQ(log.lines.size(), 1u);
    }
    EXPECT_EQ(writes, 0);
    store.flush();
    EXPECT_EQ(SettingsStore(dir.path()).getFloat("CarSensitivity"), 1.5f);
}

TEST_F(SettingsStoreTest, TheWriteListenerSeesEverySet) {
    SettingsStore store(dir.path());
    std::vector<std::pair<std::string, double>> seen;
    store.setWriteListener([&](std::string_view key, double value) { seen.emplace_back(key, value); });
    store.setInt("Zombie", 12);
    // The same value again: nothing new to save, but the listener is still told.
    store.setInt("Zombie", 12);
    store.setFloat("CarSensitivity", 0.1f);
    // The last value is the double 0.1, not the float widened to 0.10000000149011612, so the
    // listener gets the number as it is written in the file.
    const std::vector<std::pair<std::string, double>> expected = {
        {"Zombie", 12.0}, {"Zombie", 12.0}, {"CarSensitivity", 0.1}};
    EXPECT_EQ(seen, expected);
}

TEST_F(SettingsStoreTest, SetsAreWrittenTogetherAtTheNextFlush) {
    SettingsStore store(dir.path());
    store.setInt("Zombie", 12);
    store.setFloat("CarSensitivity", 0.5f);
    store.setInt("Time", 30);
    // Set and deleted before any write, so the key must not show up in the file.
    store.deleteKey("Time");
    EXPECT_TRUE(store.dirty());
    EXPECT_FALSE(std::filesystem::exists(file()));

    store.flush();
    EXPECT_FALSE(store.dirty());
    SettingsStore reopened(dir.path());
    EXPECT_EQ(reopened.getInt("Zombie"), 12);
    EXPECT_EQ(reopened.getFloat("CarSensitivity"), 0.5f);
    EXPECT_FALSE(reopened.hasKey("Time"));
    // one write: a second would have kept the first as the backup
    EXPECT_FALSE(std::filesystem::exists(file(".bak")));
}

TEST_F(SettingsStoreTest, AFlushWithNothingChangedWritesNothing) {
    SettingsStore store(dir.path());
    store.setInt("Zombie", 12);
    store.flush();
    // With the file gone, any write by the flushes below would show as the file coming back.
    std::filesystem::remove(file());

    store.flush();
    store.setInt("Zombie", 12);  // the same value again
    // Deleting a key that isn't there is no change and must not mark the store dirty.
    store.deleteKey("Missing");
    store.flush();
    EXPECT_FALSE(std::filesystem::exists(file()));
    EXPECT_FALSE(store.dirty());
}

TEST_F(SettingsStoreTest, NothingSetIsLostWhenTheStoreGoesAway) {
    {
        SettingsStore store(dir.path());
        store.setInt("Zombie", 3);
        // The unsaved 3 travels with the move, and the new store becomes responsible for writing
        // it.
        SettingsStore moved = std::move(store);
        moved.setFloat("CarSensitivity", 0.25f);
        SettingsStore assigned(dir.path() / "elsewhere");
        assigned.setInt("Other", 1);
        assigned = std::move(moved);  // writes what it held to its own directory first
        // Locals are destroyed in reverse order, so this store writes first and the two moved-from
        // ones go after it. If they still wrote, they could replace the file with one that lacks
        // Time.
        assigned.setInt("Time", 40);
    }
    SettingsStore reopened(dir.path());
    EXPECT_EQ(reopened.getInt("Zombie"), 3);
    EXPECT_EQ(reopened.getFloat("CarSensitivity"), 0.25f);
    EXPECT_EQ(reopened.getInt("Time"), 40);
    EXPECT_EQ(SettingsStore(dir.path() / "elsewhere").getInt("Other"), 1);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(SettingsStoreTest, TheFileIsIndentedJsonAndOlderCompactFilesStillLoad) {
    writeText(file(), R"({"version":1,"ints":{"FirstTime":1,"Zombie":12},"floats":{"CarSensitivity":0.5}})");
    SettingsStore store(dir.path());
    EXPECT_EQ(store.getInt("Zombie"), 12);
    EXPECT_EQ(store.getFloat("CarSensitivity"), 0.5f);
    // A value has to change for the flush to rewrite the file in the indented form. The old
    // compact text then becomes the backup unaltered, as checked below.
    store.setFloat("Volume", 0.1f);
    store.flush();
    EXPECT_EQ(readText(file()), R"({
  "floats": {
    "CarSensitivity": 0.5,
    "Volume": 0.1
  },
  "ints": {
    "FirstTime": 1,
    "Zombie": 12
  },
  "version": 1
}
)");
    EXPECT_EQ(readText(file(".bak")),
              R"({"version":1,"ints":{"FirstTime":1,"Zombie":12},"floats":{"CarSensitivity":0.5}})");
    EXPECT_TRUE(log.lines.empty());
}

struct BadFile {
    const char* name;
    // A string and not a pointer, since the bytes can include NUL.
    std::string bytes;
};

// Each entry has to be refused as a whole: one bad value rejects the file rather than just its
// key. A missing group is fine in itself, so entries without "floats" fail for the reason they
// name. The integers 2147483648 and -2147483649 are one step outside the int range. The order
// matters, as a later test takes the entry at index 2 as its bad backup.
const BadFile kBadFiles[] = {
    {"garbage bytes", std::string("\x00\xff\xfe garbage\x01", 13)},
    {"empty file", ""},
    {"truncated", R"({"version":1,"ints":{"Zombie":7},"floa)"},
    {"string value", R"({"version":1,"ints":{"Zombie":"7"},"floats":{}})"},
    {"null value", R"({"version":1,"ints":{"Zombie":null}})"},
    {"float among ints", R"({"version":1,"ints":{"Zombie":7.5}})"},
    {"NaN literal", R"({"version":1,"floats":{"CarSensitivity":NaN}})"},
    {"overflowing float", R"({"version":1,"floats":{"CarSensitivity":1e999}})"},
    {"beyond float range", R"({"version":1,"floats":{"CarSensitivity":1e300}})"},
    {"int above 32 bits", R"({"version":1,"ints":{"Zombie":2147483648}})"},
    {"int below 32 bits", R"({"version":1,"ints":{"Zombie":-2147483649}})"},
    {"huge int", R"({"version":1,"ints":{"Zombie":99999999999999999999999}})"},
    {"array at top level", "[1,2,3]"},
    {"number at top level", "42"},
    {"ints not an object", R"({"version":1,"ints":[7]})"},
    {"no version", R"({"ints":{"Zombie":7}})"},
    {"other version", R"({"version":2,"ints":{"Zombie":7}})"},
    {"key of both kinds", R"({"version":1,"ints":{"Zombie":1},"floats":{"Zombie":1.0}})"},
};

TEST_F(SettingsStoreTest, AnUnreadableFileIsSetAsideAndTheBackupRestored) {
    for (const BadFile& bad : kBadFiles) {
        SCOPED_TRACE(bad.name);
        {
            SettingsStore store(dir.path());
            store.setInt("Zombie", 7);
            store.setFloat("CarSensitivity", 0.5f);
            store.flush();
            store.setInt("Zombie", 8);  // the record before this one is the backup
        }
        // The main file held 8 and the backup 7, so reading 7 below proves that the value came
        // from the backup.
        writeText(file(), bad.bytes);
        log.lines.clear();

        {
            SettingsStore store(dir.path());
            EXPECT_EQ(store.getInt("Zombie"), 7);
            EXPECT_EQ(store.getFloat("CarSensitivity"), 0.5f);
            // Kept byte for byte, so a person can still look into what was there.
            EXPECT_EQ(readText(file(".bad")), bad.bytes);
            ASSERT_EQ(log.lines.size(), 1u);
            EXPECT_NE(log.lines[0].find(file().string()), std::string::npos) << log.lines[0];
        }

        // The restored record is back in place, so the next start needs no backup.
        log.lines.clear();
        EXPECT_EQ(SettingsStore(dir.path()).getInt("Zombie"), 7);
        EXPECT_TRUE(log.lines.empty());
        // Also removes .bad. Left in place, it would send the next bad file to .bad.1 and the
        // check above would read the old one.
        std::filesystem::remove_all(dir.path());
    }
}

TEST_F(SettingsStoreTest, AnUnreadableFileWithoutAGoodBackupGivesAnEmptyStore) {
    const std::string badBackups[] = {"", kBadFiles[2].bytes};  // none, and one that is unreadable too
    for (const std::string& backup : badBackups) {
        for (const BadFile& bad : kBadFiles) {
            SCOPED_TRACE(std::string(bad.name) + (backup.empty() ? ", no backup" : ", bad backup"));
            std::filesystem::create_directories(dir.path());
            writeText(file(), bad.bytes);
            if (!backup.empty()) writeText(file(".bak"), backup);
            log.lines.clear();

            SettingsStore store(dir.path());
            EXPECT_FALSE(store.hasKey("Zombie"));
            EXPECT_EQ(readText(file(".bad")), bad.bytes);
            EXPECT_EQ(log.lines.size(), 1u);

            // The store has to stay usable after starting empty, and its first save must produce a
            // file that loads.
            store.setInt("Zombie", 3);
            store.flush();
            EXPECT_EQ(SettingsStore(dir.path()).getInt("Zombie"), 3);
            std::filesystem::remove_all(dir.path());
        }
    }
}

TEST_F(SettingsStoreTest, LeftoversOfAnInterruptedWriteLoseNothing) {
    {
        SettingsStore store(dir.path());
        store.setInt("Zombie", 7);
    }
    // What a crash can leave: a temporary cut off inside a key and an empty backup temporary.
    // Neither may be taken for the record, and both must be gone afterwards without a log line.
    writeText(file(".tmp"), R"({"version":1,"ints":{"Zom)");
    writeText(file(".bak.tmp"), "");

    {
        SettingsStore store(dir.path());
        EXPECT_EQ(store.getInt("Zombie"), 7);
        store.setInt("Time", 30);
        store.flush();
    }
    EXPECT_FALSE(std::filesystem::exists(file(".tmp")));
    EXPECT_FALSE(std::filesystem::exists(file(".bak.tmp")));
    SettingsStore reopened(dir.path());
    EXPECT_EQ(reopened.getInt("Zombie"), 7);
    EXPECT_EQ(reopened.getInt("Time"), 30);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(SettingsStoreTest, AFileSpoiledWhileRunningIsSetAsideNotKeptAsTheBackup) {
    SettingsStore store(dir.path());
    store.setInt("Zombie", 7);
    store.flush();
    store.setInt("Zombie", 8);
    // The main file now holds 8 and the backup 7.
    store.flush();
    writeText(file(), "{oops");
    store.setInt("Zombie", 9);
    // This save finds the spoiled text where the 8 was. Moving it to the backup as usual would
    // destroy the good 7.
    store.flush();
    EXPECT_EQ(readText(file(".bad")), "{oops");
    EXPECT_EQ(log.lines.size(), 1u);

    // The backup is still the last record that read back well.
    writeText(file(), "");
    // The main file is unreadable again, so the 7 can only come from the backup. Opened after the
    // log count, since the first store still holds the folder.
    EXPECT_EQ(SettingsStore(dir.path()).getInt("Zombie"), 7);
}

// A writer killed at an arbitrary moment leaves one of the records it wrote, whole.
TEST_F(SettingsStoreTest, KillingAWriterLeavesAWholeRecord) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "needs fork, which the browser build lacks";
#endif
    // The delays stop the writer at different moments. The folder is shared by all rounds, so from
    // the second one on the backup already exists and the polling ends at once.
    for (useconds_t delay : {0u, 3000u, 20000u}) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SettingsStore store(dir.path());
            // The child leaves this loop only by being killed. Its copy of the fixture is
            // therefore not destroyed and can't remove the folder that the parent still uses.
            for (int i = 1;; ++i) {
                store.setInt("Counter", i);
                store.setFloat("Half", static_cast<float>(i) * 0.5f);
                store.flush();
            }
        }
        for (int polls = 0; !std::filesystem::exists(file(".bak")); ++polls) {
            // With 100 microseconds a poll, this gives up after at least 10 seconds. A backup
            // exists only after a second write, so waiting for it ensures there is a record to
            // find.
            ASSERT_LT(polls, 100000) << "the writer never wrote twice";
            usleep(100);
        }
        usleep(delay);
        kill(child, SIGKILL);
        // Waits until the process is really gone, so the store opened next doesn't compete with it
        // for the folder. The empty log checked below depends on that.
        waitpid(child, nullptr, 0);

        SettingsStore store(dir.path());
        const int counter = store.getInt("Counter");
        const float half = store.getFloat("Half");
        EXPECT_GT(counter, 0);
        EXPECT_TRUE(half == static_cast<float>(counter) * 0.5f ||
                    half == static_cast<float>(counter - 1) * 0.5f)
            << counter << " " << half;
        EXPECT_TRUE(log.lines.empty());
    }
}

TEST_F(SettingsStoreTest, AnUnwritableDirectoryLeavesTheStoreWorkingInMemory) {
    writeText(dir.path() / "plain-file", "x");
    // A folder can't be created beneath a regular file, so this store is in memory from the start
    // and says so once.
    SettingsStore underAFile(dir.path() / "plain-file" / "settings");
    EXPECT_FALSE(underAFile.persistent());
    EXPECT_EQ(log.lines.size(), 1u);

    // The directory vanishes after opening: the first write says so, later ones stay quiet.
    const std::filesystem::path lost = dir.path() / "lost";
    SettingsStore store(lost);
    std::filesystem::remove_all(lost);
    // A plain file takes the folder's name, so the store can't simply create the folder again when
    // it saves.
    writeText(lost, "not a directory");
    log.lines.clear();
    store.setInt("Zombie", 4);
    store.flush();
    store.setInt("Time", 9);
    store.flush();
    underAFile.setFloat("CarSensitivity", 2.f);
    underAFile.flush();
    // The one line comes from the first flush of `store`. Its second flush is silent, and
    // `underAFile` reported its trouble before the log was cleared.
    EXPECT_EQ(log.lines.size(), 1u);
    // The failed write, not the opening, turned this store into a memory one. The values set
    // before and after it are still readable.
    EXPECT_FALSE(store.persistent());
    EXPECT_EQ(store.getInt("Zombie"), 4);
    EXPECT_EQ(store.getInt("Time"), 9);
    EXPECT_EQ(underAFile.getFloat("CarSensitivity"), 2.f);
}

TEST(SettingsGlobal, TheInstalledStoreIsCurrentElseAMemoryOne) {
    // Kept as a reference so that its address can be compared once the installed store is taken
    // away again.
    SettingsStore& fallback = settings();
    EXPECT_FALSE(fallback.persistent());
    SettingsStore mine;
    setSettings(&mine);
    settings().setInt("Zombie", 2);
    EXPECT_EQ(mine.getInt("Zombie"), 2);
    // Uninstalled before `mine` goes out of scope, which brings the same fallback object back. It
    // has no "Zombie", since the set above went to the installed store alone.
    setSettings(nullptr);
    EXPECT_EQ(&settings(), &fallback);
    EXPECT_FALSE(fallback.hasKey("Zombie"));
}

}  // namespace
}  // namespace engine
