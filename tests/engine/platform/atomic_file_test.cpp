// Outputs a user names (a screenshot) written whole or not at all, whatever stands at the name.

#include "engine/platform/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <string>

#include "tests/engine/platform/platform_test_support.h"

namespace engine {
namespace {

using test::readText;
using test::writeText;

/// Writes past `bytes` fail with EFBIG while this lives, as writes to a full disk fail with ENOSPC.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &before_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead of the process stopping
        rlimit limit = before_;
        // Only the soft limit is lowered. The hard one stays as it was, so the destructor can
        // raise the soft limit again without privileges.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        // The limit goes back before the handler: the other way round, a write could still meet
        // the low limit with SIGXFSZ at its default action, which ends the process.
        setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, previous_);
    }
    // A copy would put the saved limit and handler back a second time.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit before_{};
    void (*previous_)(int) = SIG_DFL;
};

TEST(AtomicFile, AnOutputIsWrittenWholeOrLeftAsItWas) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "needs devices, FIFOs and file size limits, which the browser's file system lacks";
#endif
    test::TempDir dir;
    const std::string picture(64 * 1024, 'p');
    // What is put at the name before the write. FullDisk also starts from an old picture, which
    // has to survive the failure.
    enum class Stands { Nothing, OldFile, LinkToOld, FullDisk, Folder, Fifo };
    struct Case {
        const char* what;
        std::filesystem::path file;
        Stands stands;
        bool written;
        const char* error;
    };
    const Case cases[] = {
        {"a new name", dir.path() / "new.png", Stands::Nothing, true, ""},
        {"an older picture", dir.path() / "old.png", Stands::OldFile, true, ""},
        {"a link to an older picture", dir.path() / "link.png", Stands::LinkToOld, true, ""},
        {"an older picture on a full disk", dir.path() / "full.png", Stands::FullDisk, false, "cannot write"},
        {"a folder", dir.path() / "folder.png", Stands::Folder, false, "a directory"},
        {"a FIFO no one reads", dir.path() / "fifo.png", Stands::Fifo, false, "cannot open"},
        {"a device that takes anything", "/dev/null", Stands::Nothing, true, ""},
        {"a device that is always full", "/dev/full", Stands::Nothing, false, "No space left on device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.stands == Stands::OldFile || c.stands == Stands::FullDisk) writeText(c.file, "old picture");
        if (c.stands == Stands::Folder) std::filesystem::create_directory(c.file);
        if (c.stands == Stands::LinkToOld) {
            writeText(dir.path() / "kept.png", "old picture");
            // The target is relative, so it resolves against the link's own folder and not the
            // working directory.
            std::filesystem::create_symlink("kept.png", c.file);
        }
        if (c.stands == Stands::Fifo) {
            ASSERT_EQ(mkfifo(c.file.c_str(), 0644), 0);
        }
        std::string error;
        bool ok = false;
        if (c.stands == Stands::FullDisk) {
            // Half of 64 KiB is 32768 bytes, so the write fails partway through and not at its
            // start. The limit covers this call alone, which leaves the setup and the test's own
            // output unaffected.
            FileSizeLimit limit(picture.size() / 2);
            ok = atomic_file::writeOutput(c.file, picture, error);
        } else {
            ok = atomic_file::writeOutput(c.file, picture, error);  // a FIFO would hang here if it waited
        }
        EXPECT_EQ(ok, c.written) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // The device rows end here: reading /dev/full back would yield zeros without end.
        if (c.file.parent_path() != dir.path()) continue;
        // The folder and FIFO rows are left out, as opening a FIFO to read would wait for a
        // writer. For the link, readText follows it and so compares the target's bytes.
        if (c.written || c.stands == Stands::FullDisk) {
            EXPECT_EQ(readText(c.file), c.written ? picture : "old picture");
        }
        if (c.stands == Stands::LinkToOld) {
            EXPECT_EQ(atomic_file::kindOf(c.file), atomic_file::Kind::Link) << "written through, as it was";
        }
    }
    // Looked at after all the rows, so the failed writes must have removed their temporaries too.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace engine
