// Any bytes as the settings file. The reader either refuses them, saying why and leaving its output alone,
// or accepts a record that reads back the same after being written out: a file the game writes is always
// one it can read again, so a record once accepted is never lost to its own round trip.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/platform/settings_record.h"

namespace {

void fail(const char* why) {
    std::fprintf(stderr, "settings_fuzz: %s\n", why);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace record = engine::settings_record;
    const std::string text(reinterpret_cast<const char*>(data), size);
    record::Map values{{"untouched", 1}};
    std::string why;
    if (!record::parse(text, values, why)) {
        if (why.empty()) fail("a refusal without a reason");
        if (values.size() != 1 || !values.contains("untouched")) fail("a refusal changed the output");
        return 0;
    }
    record::Map again;
    if (!record::parse(record::serialize(values), again, why))
        fail(("the written record is refused: " + why).c_str());
    if (again != values) fail("the written record reads back different");
    return 0;
}
