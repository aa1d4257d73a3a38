/*
 * Checks the logger: which lines reach sinks and which reach stderr, what happens when a sink logs
 * or several threads do, and how level names are parsed. Sinks and the stderr level belong to the
 * whole process, so tests remove the sinks they add and the fixture puts the level back. Where
 * stderr is captured, the level is set before the capture starts.
 */
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace engine {
namespace {

using Line = std::pair<log::Level, std::string>;

class LogTest : public ::testing::Test {
protected:
    void SetUp() override { saved_ = log::stderrLevel(); }
    // Runs even after a failed assertion, so a changed level can't leak into the next test.
    void TearDown() override { log::setStderrLevel(saved_); }

private:
    log::Level saved_ = log::Level::Info;
};

TEST_F(LogTest, EveryLineReachesEverySinkUntilRemoved) {
    std::vector<Line> a, b;
    // The text comes as a view, so it is copied to be compared later.
    const int ida =
        log::addSink([&](log::Level l, std::string_view t) { a.emplace_back(l, std::string(t)); });
    const int idb =
        log::addSink([&](log::Level l, std::string_view t) { b.emplace_back(l, std::string(t)); });
    log::setStderrLevel(log::Level::Error);  // sinks hear every level whatever stderr prints
    testing::internal::CaptureStderr();
    log::debug("d");
    log::info("Gear 2");
    log::warning("w");
    log::error("SendMessage Hit has no receiver!");
    // From here only b listens, so it gets a fifth line and a stays at four.
    log::removeSink(ida);
    log::info("after");
    testing::internal::GetCapturedStderr();
    // The sinks hold references to a and b, so both must be gone before the test returns.
    log::removeSink(idb);
    log::info("gone");

    const std::vector<Line> four = {{log::Level::Debug, "d"},
                                    {log::Level::Info, "Gear 2"},
                                    {log::Level::Warning, "w"},
                                    {log::Level::Error, "SendMessage Hit has no receiver!"}};
    EXPECT_EQ(a, four);
    auto five = four;
    five.emplace_back(log::Level::Info, "after");
    EXPECT_EQ(b, five);
}

TEST_F(LogTest, StderrPrintsPlainLinesAtOrAboveItsLevel) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "under node the browser build's stderr is not a descriptor that can be captured";
#endif
    struct Case {
        log::Level level;
        const char* expected;
    };
    // Each row loses the lines below its level; those left carry no prefix.
    const Case cases[] = {{log::Level::Debug, "d\ni\nw\ne\n"},
                          {log::Level::Info, "i\nw\ne\n"},
                          {log::Level::Warning, "w\ne\n"},
                          {log::Level::Error, "e\n"}};
    for (const Case& c : cases) {
        log::setStderrLevel(c.level);
        EXPECT_EQ(log::stderrLevel(), c.level);
        testing::internal::CaptureStderr();
        log::debug("d");
        log::info("i");
        log::warning("w");
        log::error("e");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.expected);
    }
}

TEST_F(LogTest, SinkThatLogsDoesNotRecurse) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "under node the browser build's stderr is not a descriptor that can be captured";
#endif
    int calls = 0;
    const int id = log::addSink([&](log::Level, std::string_view) {
        ++calls;
        // This line goes to stderr but not back into the sink, so calls stays at 1. Passing it on
        // would recurse without end.
        log::info("from the sink");
    });
    log::setStderrLevel(log::Level::Info);
    testing::internal::CaptureStderr();
    log::info("outer");
    const std::string err = testing::internal::GetCapturedStderr();
    log::removeSink(id);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(err, "outer\nfrom the sink\n");
}

TEST_F(LogTest, LinesFromSeveralThreadsAllArrive) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the browser build has no threads";
#endif
    // worker threads (the analytics writer, the font baker) log while the game thread does
    std::vector<std::string> lines;
    // The vector has no lock of its own, so the test counts on the logger calling the sink from
    // one thread at a time.
    const int id = log::addSink([&](log::Level, std::string_view text) { lines.emplace_back(text); });
    log::setStderrLevel(log::Level::Error);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 500; ++i) log::info("a line from a worker");
        });
    for (auto& t : threads) t.join();
    // Workers are joined first, so none is still logging when the sink goes: 4 * 500 = 2000 lines.
    log::removeSink(id);
    EXPECT_EQ(lines.size(), 2000u);
}

TEST_F(LogTest, ParsesLevelNames) {
    const std::pair<const char*, log::Level> names[] = {{"debug", log::Level::Debug},
                                                        {"info", log::Level::Info},
                                                        {"warning", log::Level::Warning},
                                                        {"error", log::Level::Error}};
    for (auto [text, level] : names) {
        log::Level out = log::Level::Info;
        EXPECT_TRUE(log::parseLevel(text, out)) << text;
        EXPECT_EQ(out, level) << text;
    }
    for (const char* bad : {"", "Info", "warn", "errors", "verbose"}) {
        log::Level out = log::Level::Warning;
        // Names match exactly, case included, and a failed parse leaves out as it was.
        EXPECT_FALSE(log::parseLevel(bad, out)) << bad;
        EXPECT_EQ(out, log::Level::Warning) << bad;
    }
}

}  // namespace
}  // namespace engine
