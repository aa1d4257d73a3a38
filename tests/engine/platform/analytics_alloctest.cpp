// Reporting analytics events in play touches no heap, on the reporting thread or the writer's. Its own
// executable, as it replaces the global operator new.

#include <gtest/gtest.h>

#include <charconv>
#include <sstream>
#include <string>
#include <string_view>

#include "engine/platform/analytics.h"
#include "tests/engine/core/counting_new.h"
#include "tests/engine/platform/platform_test_support.h"

namespace engine {
namespace {

TEST(AnalyticsAllocTest, ReportingAndWritingEventsAllocateNothing) {
    test::TempDir dir;
    const auto file = dir.path() / "analytics.jsonl";
    {
        Analytics sink(file);
        sink.gameStarted();
        sink.flush();
        test::takeAllocations();
        int* volatile probe = new int(1);
        delete probe;
        ASSERT_EQ(test::takeAllocations(), 1u) << "the counting operator new is not in use";

        char name[32] = "Scene Loaded: ";
        constexpr std::size_t prefix = std::char_traits<char>::length("Scene Loaded: ");
        for (int i = 0; i < 300; ++i) {
            const auto end = std::to_chars(name + prefix, name + sizeof name, 1000 + i).ptr;
            sink.customEvent({name, static_cast<std::size_t>(end - name)});
            if (i % 50 == 0) sink.gameStarted();
            if (i % 100 == 99) sink.flush();  // lets the writer catch up now and then, as frames do
        }
        sink.flush();
        EXPECT_EQ(test::takeAllocations(), 0u);
    }
    std::istringstream in(test::readText(file));
    int lines = 0;
    std::string last;
    for (std::string line; std::getline(in, line); ++lines) last = line;
    EXPECT_EQ(lines, 1 + 300 + 6);
    EXPECT_EQ(nlohmann::json::parse(last)["name"], "Scene Loaded: 1299");
}

}  // namespace
}  // namespace engine
