// What a sound library prints to stderr while a device opens goes to the log, not the terminal.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/backends/openal/library_noise.h"
#include "tests/engine/core/log_capture.h"

namespace engine::openal {
namespace {

ino_t stderrFile() {
    struct stat st {};
    ::fstat(STDERR_FILENO, &st);
    return st.st_ino;
}

TEST(LibraryNoiseTest, LinesPrintedDuringTheCallBecomeLogLinesAndStderrComesBack) {
    const ino_t before = stderrFile();
    test::LogLines log(log::Level::Info);
    bool ran = false;
    withLibraryNoiseLogged([&] {
        ran = true;
        EXPECT_NE(stderrFile(), before) << "diverted during the call";
        std::fprintf(stderr, "ALSA lib pcm.c:2666:(snd_pcm_open_noupdate) Unknown PCM default\n");
        ::write(STDERR_FILENO, "AL lib: (EE) no device\n\n", 24);
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(stderrFile(), before);
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "sound library: ALSA lib pcm.c:2666:(snd_pcm_open_noupdate) Unknown PCM default",
                             "sound library: AL lib: (EE) no device"}));

    log.lines.clear();
    withLibraryNoiseLogged([] {});
    EXPECT_TRUE(log.lines.empty()) << "a quiet call logs nothing";

    // the repeated look for a device: its noise is dropped and never shows up in a later call's lines
    for (int i = 0; i < 3; ++i)
        withLibraryNoiseDropped([] { std::fprintf(stderr, "ALSA lib confmisc.c:855: a long line\n"); });
    withLibraryNoiseLogged([] { std::fprintf(stderr, "short\n"); });
    EXPECT_EQ(stderrFile(), before);
    EXPECT_EQ(log.lines, std::vector<std::string>{"sound library: short"});
}

}  // namespace
}  // namespace engine::openal
