// Store links on a desktop: the phone's store address becomes the game's web page, anything unsafe
// opens nothing, and the opener is collected once it exits.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "app/services/desktop_links.h"

namespace app {
namespace {

// The address ends with the id parameter, so the identifier from a store link is simply appended.
constexpr const char* kPage = "https://play.google.com/store/apps/details?id=";

TEST(DesktopLinksTest, StoreLinksBecomeTheWebPageAndOthersStayAsTheyAre) {
    struct Case {
        const char* url;
        const char* page;
        std::string want;
    };
    // An empty result means that the link is refused. An identifier may hold letters, digits, dots
    // and underscores, as a_b.C9 does, while '&' or ';' rejects the whole link rather than cutting
    // it short. An https link that is not a store link passes through unchanged.
    const Case cases[] = {
        {"market://details?id=com.deadlane.game", kPage, std::string(kPage) + "com.deadlane.game"},
        {"market://details?id=a_b.C9", kPage, std::string(kPage) + "a_b.C9"},
        {"https://example.org/deadlane", kPage, "https://example.org/deadlane"},
        {"market://details?id=", kPage, ""},           // no identifier
        {"market://details?id=com.x&y=1", kPage, ""},  // more than an identifier
        {"market://details?id=com.x;rm", kPage, ""},
        {"market://details?id=com.x", "http://plain.example/?id=", ""},  // the page must be https
        {"market://details?id=com.x", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(desktopLink(c.url, c.page), c.want) << c.url << " with " << c.page;
}

TEST(DesktopLinksTest, AFinishedOpenerIsCollectedWithoutWaiting) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the browser build opens links in a tab, not through a program";
#endif
    // a stand-in opener on the PATH that writes its one argument and exits
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("deadlane_opener_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path out = dir / "opened.txt";
    {
        // The inner block closes the script before it is run: Linux refuses to execute a file that
        // is still open for writing.
        std::ofstream script(dir / "xdg-open");
        // The script writes only its first argument and adds no newline, so an address split into
        // several arguments would show up as a shortened text.
        script << "#!/bin/sh\nprintf '%s' \"$1\" > '" << out.string() << "'\n";
    }
    // A file made by a stream has no execute permission, and without it the script could not be
    // started as a program.
    std::filesystem::permissions(dir / "xdg-open", std::filesystem::perms::owner_all);
    // A missing PATH gives a null pointer, from which a string must not be built. The old value is
    // kept because the change affects the whole process and is undone below.
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);

    {
        DesktopDeviceServices device(kPage);
        ASSERT_TRUE(device.openUrl("market://details?id=com.deadlane.game"));
        // Nothing has been reaped yet, so the opener is expected to count even if the short script
        // has already exited.
        EXPECT_EQ(device.openersRunning(), 1u);
        // Polls at most 200 times with 10 ms between, about two seconds, so an opener that never
        // exits fails the test instead of hanging it.
        for (int i = 0; i < 200 && device.openersRunning() > 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            device.reapFinishedOpeners();
        }
        EXPECT_EQ(device.openersRunning(), 0u) << "collected: no defunct process is left";
        // A refused link must return false and start no program, which the count below confirms.
        EXPECT_FALSE(device.openUrl("market://details?id=com.x;reboot"));
        EXPECT_EQ(device.openersRunning(), 0u);
    }
    ::setenv("PATH", oldPath.c_str(), 1);
    // The file is read only after the opener has been collected, when its output is complete.
    std::ifstream opened(out);
    std::string text;
    std::getline(opened, text);
    EXPECT_EQ(text, std::string(kPage) + "com.deadlane.game") << "one argument, as given";
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace app
