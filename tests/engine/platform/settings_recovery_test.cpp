// The record kept in the settings store survives whatever is found on disk at a start, a second game on the
// same folder, and links planted where the store writes.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <string>

#include "engine/platform/atomic_file.h"
#include "engine/platform/settings_record.h"
#include "engine/platform/settings_store.h"
#include "tests/engine/platform/platform_test_support.h"

namespace engine {
namespace {

using test::readText;
using test::writeText;

// "Time" decides which record is higher and "Zombie" goes with it. With 90 and 4 in the main file
// and 500 and 40 in the backup, a store reads 500 and 40, never a mix of the two.
const SettingsStore::Record kRecord{"Time", {"Zombie"}};

// recordFile(90, 4) gives {"version":1,"ints":{"FirstTime":1,"Time":90,"Zombie":4}}.
std::string recordFile(int time, int zombies) {
    return R"({"version":1,"ints":{"FirstTime":1,"Time":)" + std::to_string(time) + R"(,"Zombie":)" +
           std::to_string(zombies) + "}}";
}

/// Dates a file `hours` before the others: a minute of 1970 stands for each hour. The browser build's
/// utimensat and utimes carry the time in milliseconds in 32 bits, so only the first weeks of 1970 come
/// out as given (std::filesystem::last_write_time to now dates every file 2038 there).
void setHoursAgo(const std::filesystem::path& path, int hours) {
    // For example, 900 hours becomes second 946000 and 800 hours becomes 952000, so the larger
    // number is the older file. Only the order matters to the tests.
    const timeval when{.tv_sec = 1'000'000 - hours * 60L, .tv_usec = 0};
    const timeval times[2] = {when, when};
    // In a helper, a failed ASSERT returns from the helper only; the calling test is marked failed
    // but runs on.
    ASSERT_EQ(::utimes(path.c_str(), times), 0) << path;
}

// Gives each test a fresh folder and a recorder that lives as long as the test. Log lines
// therefore add up over all the stores a test opens, and a count of one means one for the whole
// test unless the test clears them.
class SettingsRecoveryTest : public ::testing::Test {
protected:
    std::filesystem::path file(const std::string& suffix = "") const {
        std::filesystem::path p = dir.path() / "settings.json";
        // Appends to the name itself, where operator/ would add a folder level: ".bak" gives
        // settings.json.bak.
        p += suffix;
        return p;
    }
    /// A start that plays a run (not a record) and saves twice, as a game does.
    void playAndSave() {
        // Neither value belongs to the record, so a "Time" found later was carried along by the
        // store. The second flush finds a main file already saved by the first, which is when a
        // careless backup would replace the good one. The store closes on return and frees the
        // folder for the next start.
        SettingsStore store(dir.path(), kRecord);
        store.setInt("FirstTime", 1);
        store.flush();
        store.setFloat("CarSensitivity", 0.5f);
        store.flush();
    }

    test::TempDir dir;
    test::LogCapture log;
};

enum class Main { Missing, Truncated, Directory, LowerRecord };
enum class Backup { Good, Corrupt, Missing, Directory };

// Runs 4 x 4 x 2 = 32 starting states. Each is laid out on disk, opened and checked, taken through
// two more sessions, then opened again to see that the record is still the same.
TEST_F(SettingsRecoveryTest, EveryStateOnDiskKeepsTheRecordThroughLaterStarts) {
    const std::pair<Main, const char*> mains[] = {{Main::Missing, "main missing"},
                                                  {Main::Truncated, "main truncated"},
                                                  {Main::Directory, "main a directory"},
                                                  {Main::LowerRecord, "main with a lower record"}};
    const std::pair<Backup, const char*> backups[] = {{Backup::Good, "good backup"},
                                                      {Backup::Corrupt, "corrupt backup"},
                                                      {Backup::Missing, "no backup"},
                                                      {Backup::Directory, "backup a directory"}};
    // The first 30 characters end inside the key "FirstTime", so this is not valid JSON and its
    // record of 90 cannot be read from it.
    const std::string truncated = recordFile(90, 4).substr(0, 30);
    for (auto [main, mainName] : mains) {
        for (auto [backup, backupName] : backups) {
            for (bool oldBad : {false, true}) {
                SCOPED_TRACE(std::string(mainName) + ", " + backupName + (oldBad ? ", an older .bad" : ""));
                // The state before left its own saves, backup and kept copies here, and these
                // would decide the outcome of the next one.
                std::filesystem::remove_all(dir.path());
                std::filesystem::create_directories(dir.path());
                switch (main) {
                    case Main::Missing:
                        break;
                    case Main::Truncated:
                        writeText(file(), truncated);
                        break;
                    case Main::Directory:
                        std::filesystem::create_directory(file());
                        break;
                    case Main::LowerRecord:
                        writeText(file(), recordFile(90, 4));
                        break;
                }
                switch (backup) {
                    case Backup::Good:
                        writeText(file(".bak"), recordFile(500, 40));
                        break;
                    case Backup::Corrupt:
                        writeText(file(".bak"), "{\"version\":1,\"in");
                        break;
                    case Backup::Missing:
                        break;
                    case Backup::Directory:
                        std::filesystem::create_directory(file(".bak"));
                        break;
                }
                if (oldBad) writeText(file(".bad"), "an older unreadable file");

                int expected = 0;
                // A good backup wins even over a readable main file, since 500 is above 90. The
                // main file counts only when the backup gives nothing, and a truncated one gives
                // 0.
                if (backup == Backup::Good)
                    expected = 500;
                else if (main == Main::LowerRecord)
                    expected = 90;
                {
                    SettingsStore store(dir.path(), kRecord);
                    EXPECT_EQ(store.getInt("Time"), expected);
                    EXPECT_EQ(store.getInt("Zombie"), expected == 500 ? 40 : expected == 90 ? 4 : 0);
                    // A missing or truncated main file can be written anew. A folder at that name
                    // cannot, so the store then works in memory only.
                    EXPECT_EQ(store.persistent(), main != Main::Directory);
                }
                playAndSave();
                playAndSave();
                SettingsStore after(dir.path(), kRecord);
                EXPECT_EQ(after.getInt("Time"), expected);
                if (backup == Backup::Good) {
                    // The backup is parsed directly, because a store would also read the main file
                    // and could hide a backup that had lost the record.
                    settings_record::Map kept;
                    std::string why;
                    ASSERT_TRUE(settings_record::parse(readText(file(".bak")), kept, why)) << why;
                    EXPECT_EQ(std::get<int>(kept["Time"]), 500);
                }
                if (oldBad) {
                    EXPECT_EQ(readText(file(".bad")), "an older unreadable file");
                }
                if (main == Main::Truncated) {
                    // The damaged bytes are kept unchanged under the first free name: .bad, or
                    // .bad.1 when an older copy already has .bad.
                    EXPECT_EQ(readText(file(oldBad ? ".bad.1" : ".bad")), truncated);
                }
                if (main != Main::Directory) {
                    EXPECT_EQ(atomic_file::kindOf(file()), atomic_file::Kind::File);
                }
            }
        }
    }
}

TEST_F(SettingsRecoveryTest, ANewRecordIsSavedWhenTheBackupCannotBeReplaced) {
    writeText(file(), recordFile(100, 5));
    // A file cannot be renamed over a folder, so no backup can take this name. The main file must
    // be saved all the same.
    std::filesystem::create_directory(file(".bak"));
    {
        SettingsStore store(dir.path(), kRecord);
        store.setInt("Time", 120);
        store.setInt("Zombie", 6);
        store.flush();
        store.setInt("Time", 130);
        store.flush();
        EXPECT_TRUE(store.persistent());
    }
    ASSERT_EQ(log.lines.size(), 1u);  // said once, not at every save
    EXPECT_NE(log.lines[0].find("backup"), std::string::npos) << log.lines[0];
    EXPECT_EQ(SettingsStore(dir.path(), kRecord).getInt("Time"), 130);
    // No temporary of a failed backup is left behind.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(SettingsRecoveryTest, OnceEveryNameForAKeptCopyIsTakenTheOldestMakesWayAndSavesGoOn) {
    // Twenty copies kept by earlier starts, .bad.7 the oldest; .bad.3, older still, is a folder someone put
    // there and no copy of ours. A damaged file read whole is kept by a link, an oversize one moved aside.
    const std::string damaged[] = {recordFile(90, 4).substr(0, 30),
                                   "{" + std::string(SettingsStore::kMaxFileBytes, ' ') + "}"};
    // The oversize text is as many spaces as the limit allows plus two braces, so it is two bytes
    // too large although it is valid JSON.
    for (const std::string& bytes : damaged) {
        SCOPED_TRACE(bytes.size() > 100 ? "oversize" : "truncated");
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directories(dir.path());
        writeText(file(), bytes);
        writeText(file(".bak"), recordFile(500, 40));
        const auto copyName = [](int i) {
            return i == 0 ? std::string(".bad") : ".bad." + std::to_string(i);
        };
        for (int i = 0; i < atomic_file::kAsideNames; ++i) {
            if (i == 3) {
                std::filesystem::create_directory(file(copyName(i)));
            } else {
                writeText(file(copyName(i)), "copy " + std::to_string(i));
            }
            // The folder at 3 gets 900 and the file at 7 gets 800, while the others run down from
            // 100. The folder is thus the oldest entry and .bad.7 the oldest file, which tells
            // apart a choice by age alone from one that also looks at the kind.
            const int hoursAgo = i == 3 ? 900 : i == 7 ? 800 : 100 - i;
            // Dated after it is made, since creating or writing an entry sets its time to now.
            setHoursAgo(file(copyName(i)), hoursAgo);
        }
        {
            SettingsStore store(dir.path(), kRecord);
            EXPECT_TRUE(store.persistent());
            EXPECT_EQ(store.getInt("Time"), 500);  // restored
            store.setInt("Time", 600);             // a record run then saves
            store.setInt("Zombie", 50);
            store.flush();
        }
        // The store above has closed, so 600 has to come from the disk.
        EXPECT_EQ(SettingsStore(dir.path(), kRecord).getInt("Time"), 600);
        // The damaged file took the place of "copy 7"; the loop below checks that no other copy
        // was touched.
        EXPECT_EQ(readText(file(".bad.7")), bytes);
        EXPECT_EQ(atomic_file::kindOf(file(".bad.3")), atomic_file::Kind::Directory);
        for (int i = 0; i < atomic_file::kAsideNames; ++i) {
            if (i == 3 || i == 7) continue;
            EXPECT_EQ(readText(file(copyName(i))), "copy " + std::to_string(i)) << i;
        }
        ASSERT_FALSE(log.lines.empty());
        EXPECT_NE(log.lines.front().find("kept it as settings.json.bad.7; restored from"), std::string::npos)
            << log.lines.front();
        // The recorder outlives the round, and the next one would otherwise find this round's
        // message at the front.
        log.lines.clear();
    }
}

TEST_F(SettingsRecoveryTest, WithNoNameLeftForACopyTheDamagedFileStaysAndTheGamePlaysInMemory) {
    writeText(file(), "{\"version\":1,\"in");
    writeText(file(".bak"), recordFile(500, 40));
    // Folders take .bad and each numbered name after it. None is a file, so there is no old copy
    // to give up for the new one.
    std::filesystem::create_directory(file(".bad"));
    for (int i = 1; i < atomic_file::kAsideNames; ++i)
        std::filesystem::create_directory(file(".bad." + std::to_string(i)));
    {
        SettingsStore store(dir.path(), kRecord);
        EXPECT_FALSE(store.persistent());
        // Without a place to save, the store still reads the backup, so the player sees the
        // record.
        EXPECT_EQ(store.getInt("Time"), 500);
        store.setInt("Time", 600);
        // Has to leave the disk alone: both files are compared with their first contents below.
        store.flush();
    }
    EXPECT_EQ(readText(file()), "{\"version\":1,\"in");  // its bytes are not lost
    EXPECT_EQ(readText(file(".bak")), recordFile(500, 40));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("taken by something other than a file"), std::string::npos) << log.lines[0];
}

TEST_F(SettingsRecoveryTest, ALockThatCannotBeTakenKeepsTheSettingsInMemoryAndSaysSoOnce) {
    // A folder at the lock's name: the store cannot tell whether another game writes here.
    writeText(file(), recordFile(500, 40));
    std::filesystem::create_directory(file(".lock"));
    {
        SettingsStore store(dir.path(), kRecord);
        EXPECT_FALSE(store.persistent());
        // The main file is sound and is still read; only writing is given up.
        EXPECT_EQ(store.getInt("Time"), 500);
        // One value below the stored record and one above it: neither may reach the disk, and the
        // second flush may not log again.
        for (int time : {90, 600}) {
            store.setInt("Time", time);
            store.flush();
        }
    }
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("cannot open"), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find("keeps its settings in memory only"), std::string::npos) << log.lines[0];
    EXPECT_EQ(readText(file()), recordFile(500, 40));
    // Even a backup would be a write into a folder that another game may be using.
    EXPECT_FALSE(std::filesystem::exists(file(".bak")));
}

TEST_F(SettingsRecoveryTest, AParseErrorIsOneShortLineWithItsBytesEscaped) {
    // The JSON library's message quotes the last token it read: here most of a megabyte, escape codes too.
    writeText(file(), "{\"version\":1,\"ints\":{\"" + std::string(900'000, 'a') + "\x1b[2J");
    writeText(file(".bak"), recordFile(500, 40));
    // The text is under the size limit, so it is parsed and not refused for its length. A raw
    // escape byte is not allowed in a JSON string, so parsing fails after the 900000 letters.
    EXPECT_EQ(SettingsStore(dir.path(), kRecord).getInt("Time"), 500);
    ASSERT_EQ(log.lines.size(), 1u);
    // Leaves room for the path and reason but not for the quoted token.
    EXPECT_LT(log.lines[0].size(), 1000u);
    EXPECT_EQ(log.lines[0].find('\x1b'), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find("not valid JSON"), std::string::npos) << log.lines[0];
}

TEST_F(SettingsRecoveryTest, ASecondGameOnTheFolderNeverLowersTheRecord) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "needs file locks between stores, which the browser's file system lacks";
#endif
    // Stays open to the end of the test and so keeps the folder's lock throughout.
    SettingsStore first(dir.path(), kRecord);
    first.setInt("Time", 180);
    first.flush();
    {
        SettingsStore second(dir.path(), kRecord);
        EXPECT_FALSE(second.persistent());
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("in use by another running game"), std::string::npos) << log.lines[0];
        // The second store may not write, but it reads what the first has flushed.
        EXPECT_EQ(second.getInt("Time"), 180);
        second.setInt("Time", 90);
        second.flush();
    }
    // Read from disk through another store, which shows that the 90 stayed in the second one's
    // memory.
    EXPECT_EQ(SettingsStore::open(dir.path()).getInt("Time"), 180);

    // A writer that takes no lock (an older game) stores a higher record while this one runs: it is kept.
    writeText(file(), recordFile(300, 30));
    first.setInt("Time", 200);
    first.setInt("Zombie", 2);
    // The flush compares with the file before writing: 300 on disk beats 200 in memory. The whole
    // pair is taken over, 300 with 30 and not 300 with 2, and the running store then reports it
    // too.
    first.flush();
    EXPECT_EQ(first.getInt("Time"), 300);
    EXPECT_EQ(first.getInt("Zombie"), 30);
    first.setInt("Time", 400);  // a real new record still goes in
    first.flush();
    EXPECT_NE(readText(file()).find("\"Time\": 400"), std::string::npos);
}

TEST_F(SettingsRecoveryTest, TheLockIsReleasedWithTheStore) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "needs file locks, which the browser's file system lacks";
#endif
    { SettingsStore first(dir.path(), kRecord); }
    // The store in the block above is gone, so its lock is free for this one.
    SettingsStore moved = SettingsStore(dir.path(), kRecord);
    EXPECT_TRUE(moved.persistent());
    // Opened while the other still holds the lock. This is the refusal that accounts for the
    // single log line.
    EXPECT_FALSE(SettingsStore(dir.path()).persistent());
    EXPECT_TRUE(log.lines.size() == 1u);
}

TEST_F(SettingsRecoveryTest, LinksPlantedAtEveryNameTheStoreWritesAreNeverFollowed) {
    const std::filesystem::path victim = dir.path() / "victim";
    writeText(victim, "victim");
    const std::string pid = std::to_string(getpid());
    // Puts links to the victim at fixed names and at numbered ones with the process id: for id 42,
    // settings.json.tmp.42.0 to settings.json.tmp.42.3, and the same for .bak.tmp. A write through
    // any of them would change the victim's text.
    const auto plant = [&](bool lock) {
        for (const char* suffix : {".tmp", ".bak.tmp", ".bad", ".bad.1"})
            std::filesystem::create_symlink(victim, file(suffix));
        if (lock) std::filesystem::create_symlink(victim, file(".lock"));
        for (int i = 0; i < 4; ++i)
            for (const char* base : {".tmp.", ".bak.tmp."})
                std::filesystem::create_symlink(victim, file(base + pid + "." + std::to_string(i)));
    };
    // Removes links only, so the settings and what the store has written stay. It must run before
    // links are planted again, because create_symlink throws when the name is taken.
    const auto clear = [&] {
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            if (entry.is_symlink()) std::filesystem::remove(entry.path());
    };
    writeText(file(), recordFile(500, 40));
    plant(true);
    {
        SettingsStore store(dir.path(), kRecord);
        clear();
        plant(false);  // while it runs, too: only a start clears them away
        // Several saves, so that more than one temporary name is tried while links stand at them.
        for (int i = 0; i < 3; ++i) {
            store.setInt("FirstTime", i);
            store.flush();
        }
        writeText(file(), "{spoiled");  // the next save sets it aside
        store.setInt("FirstTime", 9);
        store.flush();
        // The spoiled file holds no record, so the 500 must outlast it.
        EXPECT_EQ(store.getInt("Time"), 500);
    }
    EXPECT_EQ(readText(victim), "victim");
    // Links stand at .bad and .bad.1, which count as taken, so the copy goes to the next name.
    EXPECT_EQ(readText(file(".bad.2")), "{spoiled");
    EXPECT_EQ(SettingsStore(dir.path(), kRecord).getInt("Time"), 500);
    // Checked again because the start just above met the links left from the run.
    EXPECT_EQ(readText(victim), "victim");
}

TEST_F(SettingsRecoveryTest, AFifoADeviceOrAnOversizeFileIsRefusedAtOnce) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "needs FIFOs and devices, which the browser's file system lacks";
#endif
    writeText(file(".bak"), recordFile(500, 40));
    std::string oversize;
    {
        // No process has the FIFO open for writing, so a plain blocking open for reading would not
        // return.
        ASSERT_EQ(mkfifo(file().c_str(), 0644), 0);
        SettingsStore store(dir.path(), kRecord);  // would hang here if it waited for a writer
        EXPECT_EQ(store.getInt("Time"), 500);
        EXPECT_FALSE(store.persistent());
        ASSERT_FALSE(log.lines.empty());
        EXPECT_NE(log.lines.back().find("a FIFO, not a regular file"), std::string::npos) << log.lines.back();
        // Removed by the test itself, as the store leaves the FIFO in place; the next block needs
        // the name.
        std::filesystem::remove(file());
    }
    {
        // The log names the device and not the link, so what stands behind the link is what gets
        // judged.
        std::filesystem::create_symlink("/dev/zero", file());
        SettingsStore store(dir.path(), kRecord);  // would read without end
        EXPECT_EQ(store.getInt("Time"), 500);
        EXPECT_NE(log.lines.back().find("a character device"), std::string::npos) << log.lines.back();
        std::filesystem::remove(file());
    }
    {
        // a valid start and a megabyte of spaces: refused by its size, unread
        oversize =
            "{\"version\":1,\"ints\":{\"Time\":7}" + std::string(SettingsStore::kMaxFileBytes, ' ') + "}";
        // With its 31 other characters the text is that much over the limit. It is valid JSON with
        // a "Time" of 7, so only its size can be the reason for refusing it.
        writeText(file(), oversize);
        SettingsStore store(dir.path(), kRecord);
        EXPECT_EQ(store.getInt("Time"), 500);
        // Unlike the FIFO, a regular file can be moved aside, which frees the name for saving.
        EXPECT_TRUE(store.persistent());
        EXPECT_NE(log.lines.back().find("larger than 1 MB"), std::string::npos) << log.lines.back();
    }
    // The copy has the plain .bad name, so neither the FIFO nor the device was set aside earlier.
    EXPECT_EQ(readText(file(".bad")), oversize);
    EXPECT_EQ(SettingsStore(dir.path(), kRecord).getInt("Time"), 500);
}

}  // namespace
}  // namespace engine
