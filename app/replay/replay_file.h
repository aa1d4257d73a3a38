#pragma once
// A kept run, to be watched again: the seed, the settings and the screen a session started with, every
// frame's length and the player's input from the session's first frame (an input timeline, see
// input_timeline.h), up to the end of the run it was kept for. The game is deterministic, so playing the
// input back over the same frame times from the same start shows the same run.
//
//     # deadlane replay (deadlane --replay FILE)
//     #@replay 1 8799a0f36a3aff7e        format, the build's behaviour stamp
//     #@seed 1
//     #@screen 1280 720
//     #@platform other
//     #@settings {"ints":{"Time":12},"floats":{"CarSensitivity":0.5}}
//     #@run 3120 9876 57 21              first frame of the run, frame it ended, its play time and kills
//     #@dt 9876 0.016666666666666666     frames of that length, in order
//     #@quit 4500                        the run quit to the start screen after that frame (pause menu)
//     #@resize 700 1170 2532             the screen took that size from that frame on (a phone turned)
//     2.5 press Start                    the input, as --record writes it
//
// The `#@` lines are comments to the timeline's reader, so a replay is also an input timeline. A replay
// whose stamp is not this build's is refused with a line saying so: the same input no longer gives the
// same run once the game's behaviour has changed.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/script/input_timeline.h"
#include "engine/input/input.h"
#include "engine/platform/settings_record.h"

namespace app {

/// the replay format this build writes and reads
inline constexpr int kReplayFormat = 1;
/// bytes: a replay beyond this is neither kept nor read (an hour of play on the clock at 60 frames a second
/// is about 5 MB, mostly frame times)
inline constexpr std::size_t kMaxReplayBytes = std::size_t{16} << 20;
/// the name of the best run's replay beside the settings
inline constexpr const char* kBestRunFileName = "best-run.replay";

/// The game's behaviour in this build: the pinned determinism fingerprint, which changes with it.
std::string_view replayBuildStamp();

struct Replay {
    std::string build;
    uint64_t seed = 1;
    int width = 1280;
    int height = 720;
    engine::Platform platform = engine::Platform::Other;
    engine::settings_record::Map settings;
    /// frames counted from the session's first (frame 1 is the first stepped)
    uint64_t runStart = 0;
    uint64_t runEnd = 0;
    /// the run's play time (s) and kills, as the record holds them
    int playTime = 0;
    int kills = 0;
    /// (frames, seconds each), in order
    std::vector<std::pair<uint64_t, double>> frameTimes;
    /// frames after which the run was quit to the start screen
    std::vector<uint64_t> quits;
    struct Resize {
        uint64_t frame = 0;
        int width = 0, height = 0;
    };
    /// the screen's size from a frame on, in order
    std::vector<Resize> resizes;
    Timeline input;

    uint64_t frames() const;
};

/// The replay as its file holds it; `events` is the input's timeline text.
std::string replayText(const Replay& replay, std::string_view events);

/// False with a one-line reason naming fileName: not a replay, another build's or format, a bad line.
bool parseReplay(std::string_view text, std::string_view fileName, Replay& out, std::string& error);

/// Reads and parses a replay file (a regular file of at most kMaxReplayBytes).
bool loadReplay(const std::filesystem::path& path, Replay& out, std::string& error);

}  // namespace app
