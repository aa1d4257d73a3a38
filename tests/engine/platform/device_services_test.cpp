/*
 * Runs device services against a shell script named xdg-open and checks what reaches it. The
 * fixture writes the script into a scratch directory, PathPrefix puts that directory on PATH,
 * openUrl starts the script, and receivedArguments reads the file it leaves behind. waitForOpeners
 * has to come between the last two, because the file appears only once the script is done.
 * Refusals are checked through the captured log. The closing tests need no script: they use the
 * recording variant and the globally installed services.
 */
#include "engine/platform/device_services.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/engine/platform/platform_test_support.h"

namespace engine {
namespace {

// Puts a directory first on PATH for the life of the object.
class PathPrefix {
public:
    // With `only` set, dir becomes the whole search path, so a real opener elsewhere on the
    // machine can't be found. Otherwise dir "/tmp/a" and an old PATH of "/usr/bin:/bin" give
    // "/tmp/a:/usr/bin:/bin". An empty old PATH adds no colon, since a trailing one would mean the
    // current directory.
    explicit PathPrefix(const std::filesystem::path& dir, bool only = false) {
        const char* old = std::getenv("PATH");
        // Copied, because the pointer from getenv may no longer be valid after the setenv below.
        saved_ = old ? old : "";
        std::string path = dir.string();
        if (!only && !saved_.empty()) path += ":" + saved_;
        setenv("PATH", path.c_str(), 1);
    }
    ~PathPrefix() { setenv("PATH", saved_.c_str(), 1); }

private:
    std::string saved_;
};

class DeviceServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Writes its argument count, then each argument NUL-terminated, and renames the result into place.
        const auto script = dir.path() / "xdg-open";
        const std::string out = "'" + record.string() + "'";
        // The rename comes last because receivedArguments takes the existence of the record as
        // proof that it is complete. The count from $# is stored apart from the arguments so that
        // the reader can check its own splitting.
        test::writeText(script,
                        "#!/bin/sh\n"
                        R"({ printf '%s\n' "$#"; for a in "$@"; do printf '%s\0' "$a"; done; } > )" +
                            out + ".part && mv " + out + ".part " + out + "\n");
        // Without the execute bit the PATH search would not run the script.
        chmod(script.c_str(), 0755);
    }

    /// The arguments the fake opener received, or nothing when it did not run.
    std::vector<std::string> receivedArguments() {
        std::vector<std::string> args;
        if (!std::filesystem::exists(record)) return args;
        std::string text = test::readText(record);
        // Removed so that the next call reports the next run. Otherwise a URL that was not opened
        // would seem to arrive with the previous arguments.
        std::filesystem::remove(record);
        auto newline = text.find('\n');
        const size_t count = std::stoul(text.substr(0, newline));
        // For "1\nabc\0" the newline is at 1, so start is 2 and end is 5. That gives "abc", and
        // start becomes 6, the size, which ends the loop.
        for (size_t start = newline + 1; start < text.size();) {
            size_t end = text.find('\0', start);
            args.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        EXPECT_EQ(args.size(), count);
        return args;
    }

    test::TempDir dir;
    // Initialised from dir, so dir has to stay declared above it.
    const std::filesystem::path record = dir.path() / "arguments";
    const std::filesystem::path pwned = dir.path() / "pwned";
    test::LogCapture log;
};

TEST_F(DeviceServicesTest, AUrlReachesTheOpenerAsOneUnchangedArgument) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the browser build opens links in a tab, not through a program";
#endif
    PathPrefix prefix(dir.path());
    const std::string p = pwned.string();
    // The second URL holds quotes, separators, a substitution, backticks and redirections. If a
    // shell interpreted it, one of the touch commands would create the pwned file, whose absence
    // is checked at the end.
    const std::string urls[] = {
        "market://details?id=com.deadlane.game",
        "https://example.com/a b?q=\"x\"&r='y'; touch " + p + "; $(touch " + p + ") `touch " + p +
            "` | > < *",
        "https://example.com/\xc3\xbcnicode#frag",
    };
    DeviceServices device;
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        EXPECT_TRUE(device.openUrl(url));
        device.waitForOpeners();
        EXPECT_EQ(receivedArguments(), std::vector<std::string>{url});
    }
    EXPECT_FALSE(std::filesystem::exists(pwned));
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(DeviceServicesTest, SuspiciousUrlsAreRefusedWithALogLine) {
    PathPrefix prefix(dir.path());
    // Covers an empty URL, leading dashes that a program would read as options, and control
    // characters. The explicit length 11 keeps the embedded NUL and the "b" after it, which a
    // plain literal would lose.
    const std::string refused[] = {"",
                                   "-h",
                                   "--help=x",
                                   "https://a\nb",
                                   "https://a\tb",
                                   "https://a\x1b[31m",
                                   std::string("https://a\0b", 11),
                                   "https://a\x7f"};
    DeviceServices device;
    RecordingDeviceServices recorder;
    for (const std::string& url : refused) {
        SCOPED_TRACE(url);
        log.lines.clear();
        EXPECT_FALSE(device.openUrl(url));
        EXPECT_FALSE(recorder.openUrl(url));
        // One line from each of the two services. A newline inside the URL must not split its log
        // entry in two.
        EXPECT_EQ(log.lines.size(), 2u);
        for (const std::string& line : log.lines) EXPECT_EQ(line.find('\n'), std::string::npos);
    }
    device.waitForOpeners();
    EXPECT_TRUE(receivedArguments().empty());
    EXPECT_TRUE(recorder.openedUrls().empty());
}

TEST_F(DeviceServicesTest, AMissingOpenerIsLoggedNotFatal) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the browser build opens links in a tab, not through a program";
#endif
    test::TempDir empty;
    PathPrefix only(empty.path(), true);
    DeviceServices device;
    // The failure comes back from openUrl itself, so there is nothing to wait for here.
    EXPECT_FALSE(device.openUrl("https://example.com"));
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST(RecordingDeviceServices, KeepsWhatItWasAskedFor) {
    RecordingDeviceServices device;
    EXPECT_TRUE(device.openUrl("market://details?id=x"));
    EXPECT_EQ(device.openedUrls(), std::vector<std::string>{"market://details?id=x"});
    EXPECT_FALSE(device.keepScreenOn());
    device.setKeepScreenOn(true);
    EXPECT_TRUE(device.keepScreenOn());
}

TEST(DeviceServicesGlobal, TheInstalledServicesAreCurrentUntilTheyGo) {
    DeviceServices& fallback = deviceServices();
    {
        // Nothing uninstalls this object explicitly: its destructor has to, or the last check
        // would find a dangling pointer instead of the fallback.
        RecordingDeviceServices mine;
        setDeviceServices(&mine);
        deviceServices().openUrl("https://example.com");
        EXPECT_EQ(mine.openedUrls().size(), 1u);
    }
    EXPECT_EQ(&deviceServices(), &fallback);
}

}  // namespace
}  // namespace engine
