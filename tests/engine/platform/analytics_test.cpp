/*
 * Exercises the event sink against real files in a scratch directory and checks what it leaves
 * there, what its listener hears, what it logs and which sink analytics() hands out. Files are
 * read back once the sink's scope has closed or after flush(), since events need not be on disk
 * before then. Where a log line is expected, the recorder is created ahead of the sink, so that a
 * message from the constructor counts too.
 */
#include "engine/platform/analytics.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/engine/platform/platform_test_support.h"

namespace engine {
namespace {

using nlohmann::json;

// json::parse throws on a line that is not whole JSON, so a torn or blank line fails the test
// instead of being skipped. A missing file gives an empty vector.
std::vector<json> readEvents(const std::filesystem::path& file) {
    std::vector<json> events;
    std::istringstream in(test::readText(file));
    for (std::string line; std::getline(in, line);) events.push_back(json::parse(line));
    return events;
}

TEST(Analytics, EveryEventIsOneLineInTheFileOnceTheSinkIsGone) {
    test::TempDir dir;
    // Nothing has made the "logs" folder, so the sink must create it.
    const auto file = dir.path() / "logs" / "analytics.jsonl";
    {
        Analytics sink(file);
        sink.gameStarted();
        sink.customEvent("Scene Loaded: 3");
        // The quote and newline have to be escaped for the event to stay on one line. 0xff cannot
        // occur in UTF-8 and reads back as U+FFFD, the bytes ef bf bd.
        sink.customEvent("quote \" newline \n bad byte \xff");
        sink.gameFinished(true, 1);
    }
    auto events = readEvents(file);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0]["event"], "game_started");
    EXPECT_EQ(events[1]["event"], "custom");
    EXPECT_EQ(events[1]["name"], "Scene Loaded: 3");
    EXPECT_EQ(events[2]["name"], "quote \" newline \n bad byte \xef\xbf\xbd");
    EXPECT_EQ(events[3]["event"], "game_finished");
    EXPECT_EQ(events[3]["level_completed"], true);
    EXPECT_EQ(events[3]["score"], 1);
    for (const json& e : events) EXPECT_TRUE(e["t"].is_number_float());

    // A later run appends.
    {
        Analytics sink(file);
        for (int i = 0; i < 5000; ++i) sink.customEvent("Scene Loaded: " + std::to_string(i));
    }
    events = readEvents(file);
    // The 4 events of the first run plus 5000 sent without a flush: none is dropped and the old
    // ones stay.
    ASSERT_EQ(events.size(), 5004u);
    EXPECT_EQ(events.back()["name"], "Scene Loaded: 4999");
}

TEST(Analytics, TheListenerHearsEachEventAtOnce) {
    test::TempDir dir;
    Analytics sink(dir.path() / "analytics.jsonl");
    std::vector<std::string> heard;
    sink.setListener([&](std::string_view kind, std::string_view name, const json& fields) {
        heard.push_back(std::string(kind) + "|" + std::string(name) + "|" + fields.dump());
    });
    sink.gameStarted();
    // Checked before any flush: the listener is called within the reporting call itself.
    ASSERT_EQ(heard.size(), 1u);
    sink.gameFinished(false, 40);
    sink.customEvent("Scene Loaded: 1");
    const std::vector<std::string> expected = {"game_started||{}",
                                               R"(game_finished||{"level_completed":false,"score":40})",
                                               "custom|Scene Loaded: 1|{}"};
    EXPECT_EQ(heard, expected);
    sink.flush();
    EXPECT_EQ(readEvents(dir.path() / "analytics.jsonl").size(), 3u);
}

TEST(Analytics, AFileThatCannotBeOpenedIsLoggedOnceAndTheListenerStillHears) {
    test::TempDir dir;
    test::writeText(dir.path() / "plain-file", "x");
    test::LogCapture log;
    // The parent of this path is a regular file, so no folder can be made there and no open can
    // succeed.
    Analytics sink(dir.path() / "plain-file" / "analytics.jsonl");
    int heard = 0;
    sink.setListener([&](std::string_view, std::string_view, const json&) { ++heard; });
    sink.gameStarted();
    sink.customEvent("Scene Loaded: 1");
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST(Analytics, ALinkPlantedAtTheLogsNameIsNeverFollowed) {
    test::TempDir dir;
    const auto victim = dir.path() / "victim";
    test::writeText(victim, "victim");
    std::filesystem::create_symlink(victim, dir.path() / "analytics.jsonl");
    test::LogCapture log;
    {
        Analytics sink(dir.path() / "analytics.jsonl");
        sink.gameStarted();
        sink.customEvent("Scene Loaded: 1");
    }
    EXPECT_EQ(test::readText(victim), "victim");
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("is a link, which is not followed"), std::string::npos) << log.lines[0];
}

TEST(Analytics, TheInstalledSinkIsCurrentUntilItGoes) {
    Analytics& fallback = analytics();
    {
        Analytics mine;
        setAnalytics(&mine);
        EXPECT_EQ(&analytics(), &mine);
    }
    // Nothing here uninstalls the sink; its destructor has to, or analytics() would return a
    // dangling reference.
    EXPECT_EQ(&analytics(), &fallback);
}

}  // namespace
}  // namespace engine
