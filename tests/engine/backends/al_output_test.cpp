/*
 * Checks the OpenAL output by the state it reports and the sound it renders, with no sound card
 * needed. Each playback scenario forks a child, sets OpenAL Soft's environment there before
 * opening the output, and returns a small code that the parent compares with 0. The pitch test
 * renders to a WAV file, which the parent then parses and measures for length and frequency. The
 * other scenarios use either no device, where time passes only through update calls, or a silent
 * one. The sample conversion needs no device and runs in the parent.
 */
#include "engine/backends/openal/al_output.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/synth.h"
#include "engine/backends/openal/al_buffers.h"
#include "engine/core/log.h"

namespace engine::openal {
namespace {

// OpenAL Soft reads its configuration once a process, so each scenario runs in a child of its own with
// the environment it needs. The child reports the first check that failed as its exit code.
int inChild(const std::function<int()>& body) {
    // Empties the stdio buffers before the fork, so the child holds no copy of pending output that
    // it could write a second time.
    std::fflush(nullptr);
    const pid_t pid = fork();
    // _exit ends the child without exit handlers or static destructors, so it never goes on to run
    // the parent's remaining tests.
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    // 100 stands for a child that did not exit normally, such as one killed by a signal; the
    // scenarios' own codes stay at 7 or below.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

std::shared_ptr<const AudioClip> sine(float hz, float seconds) {
    synth::Tone t;
    t.frequency = hz;
    t.duration = seconds;
    t.volume = 0.8f;
    t.envelope = {0.001f, 0.0f, 1.0f, 0.001f};
    return std::make_shared<AudioClip>(synth::makeClip("sine", synth::render(t)));
}

// Plays in real time, as a device does, until the main voice ends; false on a time-out.
bool playOut(AlOutput& out, SourceId id, float limitSeconds) {
    const auto start = std::chrono::steady_clock::now();
    auto last = start;
    while (out.isPlaying(id)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const auto now = std::chrono::steady_clock::now();
        // Passes the time really elapsed rather than the nominal 5 ms, as a sleep may overrun and
        // the output's clock would fall behind.
        out.update(std::chrono::duration<float>(now - last).count());
        last = now;
        if (std::chrono::duration<float>(now - start).count() > limitSeconds) return false;
    }
    return true;
}

// A rate of 0 means that no format was read, which the caller checks before dividing by it.
struct Wave {
    int rate = 0;
    std::vector<float> samples;  // first channel
};

Wave readWave(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Wave w;
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0) return w;
    // WAV numbers are little-endian, so they are put together byte by byte: 44 ac gives 0xac44,
    // which is 44100.
    const auto u16 = [&](size_t i) { return unsigned(b[i]) | unsigned(b[i + 1]) << 8; };
    const auto u32 = [&](size_t i) { return u16(i) | u16(i + 2) << 16; };
    unsigned format = 0, channels = 1, bits = 16;
    // Chunks start after the 12-byte RIFF header, each with a four-letter name and a size. A
    // 16-byte "fmt " chunk at 12 has its body at 20, and the next chunk starts at 36.
    for (size_t i = 12; i + 8 <= b.size();) {
        const std::string id(b.begin() + long(i), b.begin() + long(i) + 4);
        size_t size = u32(i + 4);
        const size_t body = i + 8;
        if (id == "fmt ") {
            format = u16(body), channels = u16(body + 2), w.rate = int(u32(body + 4)), bits = u16(body + 14);
            if (format == 0xFFFE) format = u16(body + 24);  // extensible: the sub-format's first bytes
        } else if (id == "data") {
            // A size that runs past the end of the file is cut to the bytes that are there.
            size = std::min(size, b.size() - body);
            // Bytes for one sample of every channel: 2 for 16-bit mono, 4 for 16-bit stereo.
            // Stepping by it while reading at its start picks out the first channel.
            const size_t frame = channels * bits / 8;
            for (size_t f = body; f + frame <= body + size; f += frame) {
                // Format 3 is IEEE float; memcpy reads it from a byte position that need not be
                // aligned for a float.
                if (format == 3 && bits == 32) {
                    float v;
                    std::memcpy(&v, &b[f], 4);
                    w.samples.push_back(v);
                } else if (bits == 16) {
                    w.samples.push_back(float(int16_t(u16(f))) / 32768.0f);
                } else if (bits == 8) {
                    // Eight-bit WAV samples are unsigned with silence at 128, so 0 becomes -1.
                    w.samples.push_back((float(b[f]) - 128.0f) / 128.0f);
                }
            }
        }
        // Chunks are padded to an even length, and the pad byte is not part of the stated size.
        i = body + size + (size & 1);
    }
    return w;
}

TEST(AlOutputTest, QuarterPitchPlaysFourTimesLongerTwoOctavesLower) {
    // Named by process, as other runs of the suites may share the temporary folder.
    const std::string stem = ::testing::TempDir() + "deadlane_alsoft_" + std::to_string(getpid());
    const std::string conf = stem + ".conf", wav = stem + ".wav";
    // The temporary stream closes at the end of the statement, so the configuration is on disk
    // before the child reads it.
    std::ofstream(conf) << "drivers = wave\nchannels = mono\nfrequency = 44100\n[wave]\nfile = " << wav
                        << "\n";
    // Removes an older file of that name, so that a child that writes nothing cannot pass on stale
    // sound.
    std::remove(wav.c_str());

    const int code = inChild([&] {
        setenv("ALSOFT_CONF", conf.c_str(), 1);
        // ALSOFT_DRIVERS would override the drivers line of the configuration file.
        unsetenv("ALSOFT_DRIVERS");
        AlOutput out;
        if (!out.open()) return 1;
        const SourceId id = out.createSource();
        out.setClip(id, sine(440, 0.25f));
        out.setPitch(id, 0.25f);
        out.play(id);
        // Checked first because playOut returns true at once for a source that never started.
        if (!out.isPlaying(id)) return 2;
        if (!playOut(out, id, 5.0f)) return 3;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // let the tail reach the file
        out.close();
        return 0;
    });
    ASSERT_EQ(code, 0) << "1: no wave device, 2: did not start, 3: never ended";

    const Wave w = readWave(wav);
    ASSERT_GT(w.rate, 0);
    // Finds the first and last samples louder than 0.05, leaving out silence around the tone. In a
    // silent file first stays at the sample count and last at 0, so the check below fails.
    size_t first = w.samples.size(), last = 0;
    for (size_t i = 0; i < w.samples.size(); ++i)
        if (std::abs(w.samples[i]) > 0.05f) first = std::min(first, i), last = i;
    ASSERT_LT(first, last) << "the file holds only silence";
    const double seconds = double(last - first) / w.rate;
    // 0.25 s of sound at a quarter of the speed lasts 0.25 / 0.25 = 1 s.
    EXPECT_NEAR(seconds, 1.0, 0.05);
    int crossings = 0;
    // A sine changes sign twice a period, so 440 Hz lowered to 110 Hz gives about 220 changes in
    // the second, and half of that per second is the frequency.
    for (size_t i = first + 1; i <= last; ++i) crossings += (w.samples[i - 1] < 0) != (w.samples[i] < 0);
    EXPECT_NEAR(crossings / 2.0 / seconds, 110.0, 4.0);
    std::remove(wav.c_str());
    std::remove(conf.c_str());
}

TEST(AlOutputTest, WithoutADeviceItRunsSilentOnItsOwnClockAndSaysSoOnce) {
    const int code = inChild([] {
        setenv("ALSOFT_DRIVERS", "none", 1);
        int lines = 0;
        // Counts warnings and worse; the sink is added in the child, so the parent's log is
        // untouched.
        log::addSink([&](log::Level level, std::string_view) { lines += level >= log::Level::Warning; });
        AlOutput out;
        if (out.open() || out.audible()) return 1;
        const SourceId shot = out.createSource(), music = out.createSource();
        out.setClip(shot, sine(300, 0.5f));
        out.setPitch(shot, 2.0f);
        out.play(shot);
        out.playOneShot(shot, sine(600, 0.1f));
        out.setClip(music, sine(200, 0.2f));
        out.setLoop(music, true);
        out.play(music);
        if (!out.isPlaying(shot) || out.voiceCount(shot) != 2) return 2;
        // The 0.1 s one-shot is over by now, while the main voice has 0.1 s of its clip left.
        out.update(0.2f);  // 0.4 s into the clip at double speed
        if (!out.isPlaying(shot) || out.voiceCount(shot) != 1) return 3;
        // Takes the main voice to 0.6 s of a 0.5 s clip, so it ends; the music has run 0.3 s of a
        // 0.2 s clip and lasts only by looping.
        out.update(0.1f);
        if (out.isPlaying(shot) || !out.isPlaying(music)) return 4;
        for (int i = 0; i < 50; ++i) out.update(0.1f);
        if (!out.isPlaying(music)) return 5;
        out.stop(music);
        if (out.isPlaying(music)) return 6;
        return lines == 1 ? 0 : 7;
    });
    EXPECT_EQ(code, 0)
        << "1: claims a device, 2-4: clock or voices wrong, 5-6: loop or stop, 7: not one log line";
}

TEST(AlOutputTest, OneSourceSoundsSeveralOneShotsAtOnceAndStopsThemAll) {
    const int code = inChild([] {
        setenv("ALSOFT_DRIVERS", "null", 1);
        AlOutput out;
        if (!out.open()) return 1;
        const SourceId id = out.createSource();
        // Two-second clips cannot run out during the test, so the voice counts change only through
        // the calls made here.
        const auto shot = sine(500, 2.0f);
        for (int i = 0; i < 3; ++i) out.playOneShot(id, shot, 0.5f);
        // One-shots count as voices but do not make the source playing, which tells of the main
        // voice alone.
        if (out.voiceCount(id) != 3 || out.isPlaying(id)) return 2;
        out.setClip(id, sine(250, 2.0f));
        out.play(id);
        out.play(id);  // restarts rather than doubling
        if (out.voiceCount(id) != 4 || !out.isPlaying(id)) return 3;
        out.update(0.01f);
        out.stop(id);
        if (out.voiceCount(id) != 0) return 4;
        out.playOneShot(id, std::make_shared<AudioClip>());  // empty clips are ignored
        out.playOneShot(99, shot);                           // so are unknown sources
        return out.voiceCount(id) == 0 ? 0 : 5;
    });
    EXPECT_EQ(code, 0) << "1: no null device, 2-3: voices miscounted, 4: stop left voices, 5: played nothing";
}

// Full scale is 32767 on both sides, so -1 gives -32767, and 0.5 gives 16383.5, rounded to 16384.
// Values beyond 1 are clamped, and NaN, which no comparison with a limit would catch, becomes 0.
TEST(AlBuffersTest, SamplesBecomeClampedSixteenBit) {
    const std::vector<int16_t> pcm = toPcm16({0.0f, 1.0f, -1.0f, 2.0f, -3.0f, 0.5f, NAN});
    EXPECT_EQ(pcm, (std::vector<int16_t>{0, 32767, -32767, 32767, -32767, 16384, 0}));
}

}  // namespace
}  // namespace engine::openal
