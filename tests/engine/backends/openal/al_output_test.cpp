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
#include "engine/backends/openal/mix_limiter.h"
#include "engine/core/log.h"
#include "tests/engine/backends/openal/in_child.h"

namespace engine::openal {
namespace {

using test::inChild;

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
        out.update(std::chrono::duration<float>(now - last).count());
        last = now;
        if (std::chrono::duration<float>(now - start).count() > limitSeconds) return false;
    }
    return true;
}

struct Wave {
    int rate = 0;
    std::vector<float> samples;  // first channel
    std::vector<float> second;   // second channel, if any
};

Wave readWave(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Wave w;
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0) return w;
    const auto u16 = [&](size_t i) { return unsigned(b[i]) | unsigned(b[i + 1]) << 8; };
    const auto u32 = [&](size_t i) { return u16(i) | u16(i + 2) << 16; };
    unsigned format = 0, channels = 1, bits = 16;
    for (size_t i = 12; i + 8 <= b.size();) {
        const std::string id(b.begin() + long(i), b.begin() + long(i) + 4);
        size_t size = u32(i + 4);
        const size_t body = i + 8;
        if (id == "fmt ") {
            format = u16(body), channels = u16(body + 2), w.rate = int(u32(body + 4)), bits = u16(body + 14);
            if (format == 0xFFFE) format = u16(body + 24);  // extensible: the sub-format's first bytes
        } else if (id == "data") {
            size = std::min(size, b.size() - body);
            const size_t width = bits / 8, frame = channels * width;
            const auto sample = [&](size_t at) {
                if (format == 3 && bits == 32) {
                    float v;
                    std::memcpy(&v, &b[at], 4);
                    return v;
                }
                if (bits == 16) return float(int16_t(u16(at))) / 32768.0f;
                return (float(b[at]) - 128.0f) / 128.0f;
            };
            for (size_t f = body; f + frame <= body + size; f += frame) {
                w.samples.push_back(sample(f));
                if (channels > 1) w.second.push_back(sample(f + width));
            }
        }
        i = body + size + (size & 1);
    }
    return w;
}

TEST(AlOutputTest, QuarterPitchPlaysFourTimesLongerTwoOctavesLower) {
    // Named by process, as other runs of the suites may share the temporary folder.
    const std::string stem = ::testing::TempDir() + "deadlane_alsoft_" + std::to_string(getpid());
    const std::string conf = stem + ".conf", wav = stem + ".wav";
    std::ofstream(conf) << "drivers = wave\nchannels = mono\nfrequency = 44100\n[wave]\nfile = " << wav
                        << "\n";
    std::remove(wav.c_str());

    const int code = inChild([&] {
        setenv("ALSOFT_CONF", conf.c_str(), 1);
        unsetenv("ALSOFT_DRIVERS");
        AlOutput out;
        if (!out.open()) return 1;
        const SourceId id = out.createSource();
        out.setClip(id, sine(440, 0.25f));
        out.setPitch(id, 0.25f);
        out.play(id);
        if (!out.isPlaying(id)) return 2;
        if (!playOut(out, id, 5.0f)) return 3;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // let the tail reach the file
        out.close();
        return 0;
    });
    ASSERT_EQ(code, 0) << "1: no wave device, 2: did not start, 3: never ended";

    const Wave w = readWave(wav);
    ASSERT_GT(w.rate, 0);
    size_t first = w.samples.size(), last = 0;
    for (size_t i = 0; i < w.samples.size(); ++i)
        if (std::abs(w.samples[i]) > 0.05f) first = std::min(first, i), last = i;
    ASSERT_LT(first, last) << "the file holds only silence";
    const double seconds = double(last - first) / w.rate;
    EXPECT_NEAR(seconds, 1.0, 0.05);
    int crossings = 0;
    for (size_t i = first + 1; i <= last; ++i) crossings += (w.samples[i - 1] < 0) != (w.samples[i] < 0);
    EXPECT_NEAR(crossings / 2.0 / seconds, 110.0, 4.0);
    std::remove(wav.c_str());
    std::remove(conf.c_str());
}

/// Power of `samples` at `hz`, relative to a full-scale sine (Goertzel).
double powerAt(const std::vector<float>& samples, size_t from, size_t to, int rate, double hz) {
    const double w = 2.0 * M_PI * hz / rate, c = 2.0 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (size_t i = from; i < to; ++i) {
        // a Hann window, so that the strong tone leaks nothing into the bins looked at
        const double hann = 0.5 - 0.5 * std::cos(2.0 * M_PI * double(i - from) / double(to - from - 1));
        const double s0 = samples[i] * hann + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double n = double(to - from) / 4.0;  // a full-scale sine under the window
    return (s1 * s1 + s2 * s2 - c * s1 * s2) / (n * n);
}

/// Plays what `play` starts on a fresh wave device (mono, 44.1 kHz) until it ends, in a child; the file.
Wave recorded(const std::function<bool(AlOutput&, std::vector<SourceId>&)>& play) {
    const std::string stem = ::testing::TempDir() + "deadlane_alsoft_mix_" + std::to_string(getpid());
    const std::string conf = stem + ".conf", wav = stem + ".wav";
    std::ofstream(conf) << "drivers = wave\nchannels = mono\nfrequency = 44100\n[wave]\nfile = " << wav
                        << "\n";
    std::remove(wav.c_str());
    const int code = inChild([&] {
        setenv("ALSOFT_CONF", conf.c_str(), 1);
        unsetenv("ALSOFT_DRIVERS");
        AlOutput out;
        if (!out.open()) return 1;
        std::vector<SourceId> ids;
        if (!play(out, ids) || ids.empty()) return 2;
        if (!playOut(out, ids.front(), 5.0f)) return 3;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // let the tail reach the file
        out.close();
        return 0;
    });
    EXPECT_EQ(code, 0) << "1: no wave device, 2: did not start, 3: never ended";
    Wave w = readWave(wav);
    std::remove(wav.c_str());
    std::remove(conf.c_str());
    return w;
}

// Blasts pile up: eight loud voices at once at full volume sum to several times full scale, and the mix
// still stays below it, with headroom and the library's limiter.
TEST(AlOutputTest, ManyLoudVoicesAtOnceStayBelowFullScale) {
    const Wave w = recorded([](AlOutput& out, std::vector<SourceId>& ids) {
        out.setMasterVolume(1.f);
        for (int i = 0; i < 8; ++i) {
            const SourceId id = out.createSource();
            out.setClip(id, sine(220.f, 0.4f));
            out.setVolume(id, 1.f);
            ids.push_back(id);
        }
        for (SourceId id : ids) out.play(id);
        return out.isPlaying(ids.front());
    });
    ASSERT_FALSE(w.samples.empty());
    float peak = 0;
    for (float v : w.samples) peak = std::max(peak, std::abs(v));
    EXPECT_GT(peak, 0.5f) << "the voices are heard";
    EXPECT_LT(peak, 32767.f / 32768.f) << "a sample at full scale: the mix clipped";
    EXPECT_LT(peak, MixLimiter::kCeiling + 0.01f) << "over the limiter's ceiling";
}

// The slow motion plays sounds at a quarter pitch: a clean resampler leaves the tone where it goes (a
// 2 kHz tone to 500 Hz) and none of its images around multiples of the slowed rate (11.025 kHz).
TEST(AlOutputTest, AQuarterPitchLeavesNoImagesOfTheSlowedTone) {
    const Wave w = recorded([](AlOutput& out, std::vector<SourceId>& ids) {
        const SourceId id = out.createSource();
        out.setClip(id, sine(2000.f, 0.25f));
        out.setPitch(id, 0.25f);
        out.play(id);
        ids.push_back(id);
        return out.isPlaying(id);
    });
    ASSERT_GT(w.rate, 0);
    size_t first = w.samples.size(), last = 0;
    for (size_t i = 0; i < w.samples.size(); ++i)
        if (std::abs(w.samples[i]) > 0.05f) first = std::min(first, i), last = i;
    ASSERT_GT(last, first + size_t(w.rate / 2)) << "about a second of tone";
    // the steady middle of the tone
    const size_t from = first + (last - first) / 4, to = last - (last - first) / 4;
    const double tone = powerAt(w.samples, from, to, w.rate, 500.0);
    ASSERT_GT(tone, 0.01);
    for (double image : {10525.0, 11525.0, 21550.0}) {
        const double db = 10.0 * std::log10(powerAt(w.samples, from, to, w.rate, image) / tone + 1e-30);
        EXPECT_LT(db, -60.0) << "an image at " << image << " Hz";
    }
}

TEST(AlOutputTest, WithoutADeviceItRunsSilentOnItsOwnClockAndSaysSoOnce) {
    const int code = inChild([] {
        setenv("ALSOFT_DRIVERS", "none", 1);
        setenv("ALSOFT_LOGLEVEL", "2", 1);  // the library prints a line at every failed open
        int warnings = 0, lines = 0;
        log::addSink([&](log::Level level, std::string_view) {
            warnings += level >= log::Level::Warning;
            ++lines;
        });
        AlOutput out;
        OutputTuning tuning;
        tuning.searchInterval = 0.5f;
        out.setTuning(tuning);
        if (out.open() || out.audible()) return 1;
        const int linesAtOpen = lines;
        const SourceId shot = out.createSource(), music = out.createSource();
        out.setClip(shot, sine(300, 0.5f));
        out.setPitch(shot, 2.0f);
        out.play(shot);
        out.playOneShot(shot, sine(600, 0.1f));
        out.setClip(music, sine(200, 0.2f));
        out.setLoop(music, true);
        out.play(music);
        if (!out.isPlaying(shot) || out.voiceCount(shot) != 2) return 2;
        out.update(0.2f);  // 0.4 s into the clip at double speed
        if (!out.isPlaying(shot) || out.voiceCount(shot) != 1) return 3;
        out.update(0.1f);
        if (out.isPlaying(shot) || !out.isPlaying(music)) return 4;
        for (int i = 0; i < 50; ++i) out.update(0.1f);
        if (!out.isPlaying(music)) return 5;
        out.stop(music);
        if (out.isPlaying(music)) return 6;
        if (warnings != 1) return 7;
        // It looked for a device every half second, and not one look reached the log.
        return out.stats().searches == 10 && lines == linesAtOpen && !out.audible() ? 0 : 8;
    });
    EXPECT_EQ(code, 0) << "1: claims a device, 2-4: clock or voices wrong, 5-6: loop or stop, "
                          "7: not one warning, 8: did not look quietly at its interval";
}

// The game started on a machine whose sound came later (a sound server starting after it, a headset
// plugged in): the null device stands for that one, refused at the start and for a while after.
TEST(AlOutputTest, AnOutputOpenedWithoutADeviceFindsOneAndPlaysOnFromWhereTheClocksAre) {
    const int code = inChild([] {
        setenv("ALSOFT_DRIVERS", "null", 1);
        int warnings = 0, found = 0;
        log::addSink([&](log::Level level, std::string_view text) {
            warnings += level >= log::Level::Warning;
            found += text.find("turned up") != std::string_view::npos;
        });
        const auto loop = sine(200, 1.0f), song = sine(300, 8.0f), click = sine(900, 0.4f);
        // frame times from a fast display to the longest hitch a frame is allowed
        for (const float dt : {1.f / 144, 1.f / 60, 1.f / 30, 1.f / 3}) {
            warnings = found = 0;
            AlOutput out;
            OutputTuning tuning;
            tuning.searchInterval = 1.0f;
            out.setTuning(tuning);
            out.simulateNoDevice(2.5f);
            if (out.open() || out.audible()) return 1;
            const SourceId music = out.createSource(), radio = out.createSource(), gun = out.createSource();
            out.setClip(music, loop);
            out.setLoop(music, true);
            SourcePlacement half;
            half.blend = 0.5f;  // both renderings, so both start
            half.position = Vec3(3, 0, 4);
            out.setPlacement(music, half);
            out.play(music);
            out.setClip(radio, song);
            out.play(radio);
            out.playOneShot(gun, click);  // ends before any device is there
            float elapsed = 0.f;
            while (!out.audible() && elapsed < 6.f) {
                out.update(dt);
                elapsed += dt;
                if (!out.audible() && out.stats().deviceVoices != 0) return 2;
            }
            // the first look after the outage: the third, each of which may come a frame late
            if (!out.audible() || elapsed < 2.5f || elapsed > 3.f + 3.f * dt + 1e-3f) return 3;
            const OutputStats s = out.stats();
            if (s.voices != 2 || s.deviceVoices != 2 || out.voiceCount(gun) != 0) return 4;
            out.update(0.0f);  // reads the device's own position
            const float off = std::abs(out.playbackPosition(music) - std::fmod(elapsed, 1.0f));
            if (std::min(off, 1.0f - off) > 0.05f) return 5;  // around the loop
            if (std::abs(out.playbackPosition(radio) - elapsed) > 0.05f) return 6;
            if (warnings != 1 || found != 1) return 7;
        }
        return 0;
    });
    EXPECT_EQ(code, 0) << "1: claims a device, 2: sounded before one was there, 3: not found at the first "
                          "look after the outage, 4: voices lost or not started, 5-6: started from the "
                          "wrong place, 7: not one warning and one notice";
}

TEST(AlOutputTest, OneSourceSoundsSeveralOneShotsAtOnceAndStopsThemAll) {
    const int code = inChild([] {
        setenv("ALSOFT_DRIVERS", "null", 1);
        AlOutput out;
        if (!out.open()) return 1;
        const SourceId id = out.createSource();
        const auto shot = sine(500, 2.0f);
        for (int i = 0; i < 3; ++i) out.playOneShot(id, shot, 0.5f);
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

// Amplitude of each channel: the root of its energy, which no silence before or after changes.
struct Heard {
    double left = 0, right = 0;
    double both() const { return std::sqrt(left * left + right * right); }
};

struct Placed {
    const char* what;
    SourcePlacement place;
    ListenerPose ear;
};

// Each case plays one short tone through a fresh stereo wave device, in one child (the configuration is
// read once), which writes what each channel heard to a file for the test to judge.
std::vector<Heard> hear(const std::vector<Placed>& cases) {
    const std::string stem = ::testing::TempDir() + "deadlane_alsoft_3d_" + std::to_string(getpid());
    const std::string conf = stem + ".conf", wav = stem + ".wav", results = stem + ".txt";
    std::ofstream(conf)
        << "drivers = wave\nchannels = stereo\nfrequency = 44100\nhrtf = false\n[wave]\nfile = " << wav
        << "\n";
    const int code = inChild([&] {
        setenv("ALSOFT_CONF", conf.c_str(), 1);
        unsetenv("ALSOFT_DRIVERS");
        std::ofstream report(results);
        const auto clip = sine(440, 0.2f);
        for (const Placed& c : cases) {
            AlOutput out;
            OutputTuning tuning;
            tuning.rolloff = 1.0f;
            out.setTuning(tuning);
            if (!out.open()) return 1;
            out.setListener(c.ear);
            const SourceId id = out.createSource();
            out.setClip(id, clip);
            out.setPlacement(id, c.place);
            out.play(id);
            if (!playOut(out, id, 5.0f)) return 2;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            out.close();
            const Wave w = readWave(wav);
            if (w.second.size() != w.samples.size() || w.samples.empty()) return 3;
            double l = 0, r = 0;
            for (size_t i = 0; i < w.samples.size(); ++i)
                l += w.samples[i] * w.samples[i], r += w.second[i] * w.second[i];
            report << std::sqrt(l) << ' ' << std::sqrt(r) << '\n';
        }
        return 0;
    });
    EXPECT_EQ(code, 0) << "1: no wave device, 2: never ended, 3: not a stereo file";
    std::vector<Heard> heard;
    std::ifstream in(results);
    for (Heard h; in >> h.left >> h.right;) heard.push_back(h);
    std::remove(wav.c_str());
    std::remove(conf.c_str());
    std::remove(results.c_str());
    return heard;
}

TEST(AlOutputTest, PositionalVoicesPanAndFadeWithDistanceFromTheListener) {
    const ListenerPose ahead{};  // at the origin, looking along +z
    const ListenerPose turned{Vec3(0.0f), kRight, kUp};
    const auto at = [](float blend, Vec3 position) {
        SourcePlacement p;
        p.blend = blend;
        p.position = position;
        p.minDistance = 10.0f;
        p.maxDistance = 150.0f;
        return p;
    };
    enum { Flat, Right, HalfRight, Near, Far, PastFar, TurnedAway };
    const std::vector<Placed> cases{
        {"flat, placed on the right", at(0.0f, 5.0f * kRight), ahead},
        {"positional on the right", at(1.0f, 5.0f * kRight), ahead},
        {"half positional on the right", at(0.5f, 5.0f * kRight), ahead},
        {"ahead, inside the near distance", at(1.0f, 5.0f * kForward), ahead},
        {"ahead at 40", at(1.0f, 40.0f * kForward), ahead},
        {"ahead at 300, past the far distance", at(1.0f, 300.0f * kForward), ahead},
        {"ahead of a listener facing right", at(1.0f, 5.0f * kForward), turned},
    };
    const std::vector<Heard> h = hear(cases);
    ASSERT_EQ(h.size(), cases.size());
    for (size_t i = 0; i < h.size(); ++i) ASSERT_GT(h[i].both(), 0.0) << cases[i].what << ": silence";

    EXPECT_NEAR(h[Flat].right / h[Flat].left, 1.0, 0.02) << "a flat voice has no direction";
    EXPECT_LT(h[Right].left, h[Right].right / 3.0);
    EXPECT_LT(h[TurnedAway].right, h[TurnedAway].left / 3.0) << "+z is on the left of one facing +x";
    // half and half of the two renderings, channel by channel
    EXPECT_NEAR(h[HalfRight].left, (h[Flat].left + h[Right].left) / 2.0, 0.02 * h[Flat].left);
    EXPECT_NEAR(h[HalfRight].right, (h[Flat].right + h[Right].right) / 2.0, 0.02 * h[Flat].right);

    EXPECT_NEAR(h[Near].both() / h[Flat].both(), 1.0, 0.05) << "full volume inside the near distance";
    // near / (near + rolloff * (distance - near)), with rolloff 1
    EXPECT_NEAR(h[Far].both() / h[Near].both(), 10.0 / 40.0, 0.02);
    EXPECT_NEAR(h[PastFar].both() / h[Near].both(), 10.0 / 150.0, 0.01);
}

// Through OpenAL Soft's null device, which plays in real time like a sound card. The simulated loss stops
// every device source, as a real disconnect does.
TEST(AlOutputTest, ALostDeviceIsReopenedAndItsVoicesPlayOnFromWhereTheirClocksAre) {
    const int code = inChild([] {
        setenv("ALSOFT_DRIVERS", "null", 1);
        int warnings = 0, reopened = 0;
        log::addSink([&](log::Level level, std::string_view text) {
            warnings += level >= log::Level::Warning;
            reopened += text.find("reopened") != std::string_view::npos;
        });
        AlOutput out;
        OutputTuning tuning;
        tuning.reconnectInterval = 0.5f;
        out.setTuning(tuning);
        if (!out.open()) return 1;
        const SourceId music = out.createSource(), gun = out.createSource();
        out.setClip(music, sine(200, 1.0f));
        out.setLoop(music, true);
        SourcePlacement half;
        half.blend = 0.5f;  // both renderings, so both come back
        half.position = Vec3(3, 0, 4);
        out.setPlacement(music, half);
        out.play(music);
        out.playOneShot(gun, sine(500, 0.6f));
        out.update(0.02f);
        if (out.stats().deviceVoices != 2) return 2;

        // Another device answers at once, as when headphones are pulled out.
        out.simulateDeviceLoss();
        out.update(0.02f);
        if (out.stats().reopens != 1 || out.stats().deviceVoices != 2 || !out.isPlaying(music) ||
            out.voiceCount(gun) != 1)
            return 3;

        // A second of nothing: the voices go on by their own clocks, and the one-shot ends meanwhile.
        out.simulateDeviceLoss(1.0f);
        const float from = out.playbackPosition(music);
        out.update(0.1f);
        if (out.audible() || !out.isPlaying(music) || out.voiceCount(gun) != 1) return 4;
        out.update(0.5f);
        if (out.audible() || out.voiceCount(gun) != 0 || out.stats().reopens != 1) return 5;
        out.update(0.5f);
        const OutputStats back = out.stats();
        if (!out.audible() || back.reopens != 2 || back.voices != 1 || back.deviceVoices != 1) return 6;
        out.update(0.0f);  // reads the device's own position
        const float expected = std::fmod(from + 1.1f, 1.0f);
        if (std::abs(out.playbackPosition(music) - expected) > 0.05f) return 7;
        if (out.placement(music).blend != 0.5f) return 8;
        return warnings == 2 && reopened == 2 ? 0 : 9;
    });
    EXPECT_EQ(code, 0)
        << "1: no null device, 2: not playing, 3: not rebuilt at once, 4-5: the outage's clock, "
           "6: not rebuilt after it, 7: restarted from the wrong place, 8: placement lost, "
           "9: not one warning and one notice a loss";
}

TEST(AlOutputTest, UnusablePlacementsAndListenersAreMadeSafeAndLoggedOnce) {
    const int code = inChild([] {
        setenv("ALSOFT_DRIVERS", "none", 1);
        int warnings = 0;
        log::addSink([&](log::Level level, std::string_view) { warnings += level >= log::Level::Warning; });
        AlOutput out;
        out.open();  // one warning: no device
        const SourceId id = out.createSource();
        out.setPlacement(id, {NAN, Vec3(1, 2, 3), -1.0f, 5.0f});
        SourcePlacement p = out.placement(id);
        if (p.blend != 0.0f || p.position != Vec3(1, 2, 3) || !(p.minDistance > 0.0f) ||
            p.maxDistance < p.minDistance)
            return 1;
        out.setPlacement(id, {2.0f, Vec3(NAN, 0, 0), 3.0f, 1.0f});
        p = out.placement(id);
        if (p.blend != 1.0f || p.position != Vec3(1, 2, 3) || p.minDistance != 3.0f || p.maxDistance != 3.0f)
            return 2;
        out.setListener({Vec3(1, 0, 0), kForward, kUp});
        out.setListener({Vec3(INFINITY, 0, 0), kForward, kUp});
        out.setListener({Vec3(2, 0, 0), Vec3(0.0f), kUp});
        if (out.listener().position != Vec3(1, 0, 0)) return 3;
        out.setListener({Vec3(0.0f), Vec3(0, 0, 2), kUp});
        if (out.listener().forward != kForward) return 4;
        return warnings == 3 ? 0 : 5;
    });
    EXPECT_EQ(code, 0) << "1-2: placement not made safe, 3-4: listener not checked, 5: not one line each";
}

TEST(AlBuffersTest, SamplesBecomeClampedSixteenBit) {
    const std::vector<int16_t> pcm = toPcm16({0.0f, 1.0f, -1.0f, 2.0f, -3.0f, 0.5f, NAN});
    EXPECT_EQ(pcm, (std::vector<int16_t>{0, 32767, -32767, 32767, -32767, 16384, 0}));
}

}  // namespace
}  // namespace engine::openal
