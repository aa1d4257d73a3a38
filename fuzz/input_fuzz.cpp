// Any bytes as an --input timeline. The reader either refuses them with "<file>:<line>: <reason>", leaving
// its output alone, or gives events in time order whose times, positions and values are all finite
// numbers the input state takes.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/script/input_timeline.h"

namespace {

void fail(const char* why) {
    std::fprintf(stderr, "input_fuzz: %s\n", why);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    app::Timeline events(1);
    events[0].name = "untouched";
    std::string error;
    if (!app::parseTimeline(text, "run.txt", events, error)) {
        if (error.rfind("run.txt:", 0) != 0) fail("a refusal without its file and line");
        if (events.size() != 1 || events[0].name != "untouched") fail("a refusal changed the output");
        return 0;
    }
    for (std::size_t i = 0; i < events.size(); ++i) {
        const app::TimelineEvent& e = events[i];
        if (!std::isfinite(e.t) || e.t < 0) fail("a time that is not a finite, non-negative number");
        if (i > 0 && events[i - 1].t > e.t) fail("events out of time order");
        if (!std::isfinite(e.value) || !std::isfinite(e.position.x) || !std::isfinite(e.position.y))
            fail("a value or position that is not finite");
        if (e.line < 1) fail("an event without its line");
    }
    return 0;
}
