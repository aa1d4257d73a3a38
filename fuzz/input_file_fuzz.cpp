// Any bytes as an --input file on disk. Reading the file gives what parsing the same bytes gives: the same
// events or the same refusal, which names the file and the line.

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "app/script/input_timeline.h"

namespace {

// The abort is what makes the fuzzer report the input as a failure; returning would count as a
// pass.
void fail(const char* why) {
    std::fprintf(stderr, "input_file_fuzz: %s\n", why);
    std::abort();
}

// Made on first use and kept for the whole process, so each run overwrites the same file. mkdtemp
// fills in the X's in place, which is why pattern holds the real folder name afterwards.
const std::string& file() {
    static const std::string path = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "deadlane-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) fail("no scratch folder");
        return pattern + "/run.txt";
    }();
    return path;
}

bool sameEvents(const app::Timeline& a, const app::Timeline& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].t != b[i].t || a[i].line != b[i].line || a[i].verb != b[i].verb || a[i].name != b[i].name)
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // loadTimeline opens the file. Truncating drops what a longer earlier input left behind.
    std::ofstream(file(), std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(size));
    app::Timeline loaded, parsed;
    std::string loadError, parseError;
    const bool loadOk = app::loadTimeline(file(), loaded, loadError);
    // Given the same path as its name, so the two refusals can be compared letter for letter.
    const bool parseOk = app::parseTimeline(bytes, file(), parsed, parseError);
    if (loadOk != parseOk) fail("reading the file and parsing its bytes disagree");
    if (!loadOk && loadError != parseError) fail("a different refusal for the same bytes");
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    if (!loadOk && loadError.rfind(file() + ":", 0) != 0) fail("a refusal without its file and line");
    if (loadOk && !sameEvents(loaded, parsed)) fail("different events for the same bytes");
    return 0;
}
