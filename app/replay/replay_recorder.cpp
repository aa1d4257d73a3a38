/*
 * Records a session as it is played and writes it out when the settings show a higher record.
 * beginFrame gathers frame lengths, screen sizes, platform changes and input; endFrame watches the
 * record and calls keep, which joins the gathered parts into one text and replaces the file.
 * Recording runs on after a replay is written, so a later record holds the session from its first
 * frame again. Once full_ is set, recording and keeping both stop for good.
 */
#include "app/replay/replay_recorder.h"

#include <cstdio>

#include "content/shown_screen.h"
#include "engine/core/log.h"
#include "engine/object/object.h"
#include "engine/object/world.h"
#include "engine/platform/settings_store.h"
#include "engine/render/screen.h"

namespace app {
namespace {

// The record the points counter keeps: the run's play time (which only rises) and its kills.
constexpr const char* kRecordTimeKey = "Time";
constexpr const char* kRecordKillsKey = "Zombie";

/// bytes kept for the header and frame times when the input nears the size limit
constexpr std::size_t kHeaderRoom = std::size_t{1} << 20;

const char* platformWord(engine::Platform p) {
    return p == engine::Platform::Android ? "android" : p == engine::Platform::IPhone ? "iphone" : "other";
}

}  // namespace

// Holds refs by reference, so it may be made before the scene is built and still see the objects
// filled in later. The settings values and the current record are read here, which makes this
// moment the replay's starting state.
ReplayRecorder::ReplayRecorder(const engine::Input& input, engine::SettingsStore& settings,
                               const content::SceneRefs& refs, uint64_t seed, std::filesystem::path file)
    : input_(input),
      settings_(settings),
      refs_(refs),
      inputRecorder_(input, events_),
      target_(std::move(file)),
      platform_(input.platform()) {
    replay_.build = std::string(replayBuildStamp());
    replay_.seed = seed;
    replay_.platform = input.platform();
    replay_.settings = settings.values();
    record_ = settings.getInt(kRecordTimeKey, 0);
    replay_.frameTimes.reserve(1024);
}

void ReplayRecorder::beginFrame(engine::World& world) {
    if (full_) return;
    const double dt = world.time().unscaledDeltaExact();
    auto& times = replay_.frameTimes;
    // Giving up covers the whole session, since a replay needs an unbroken list of frames from the
    // first; what was gathered is dropped to free its memory.
    if (dt < kShortestKeptFrame) {
        full_ = true;
        engine::log::info(
            "replay: a frame too short to tell from the one before; this session keeps no replay");
        events_.str({});
        times = {};
        return;
    }
    // Lengths are compared exactly, as playback must add up to the same times: 0.016, 0.016, 0.02
    // becomes (2, 0.016), (1, 0.02).
    if (!times.empty() && times.back().second == dt)
        ++times.back().first;
    else
        times.emplace_back(1, dt);
    // the screen as the frame sees it (a window or page sets it as the frame begins)
    const int w = engine::Screen::width(), h = engine::Screen::height();
    // One span with a count of one can only be the first frame, whose size becomes the replay's
    // starting size; later frames store a size only when it changes.
    if (times.size() == 1 && times.front().first == 1) {
        replay_.width = width_ = w;
        replay_.height = height_ = h;
    } else if (w != width_ || h != height_) {
        width_ = w;
        height_ = h;
        replay_.resizes.push_back({world.time().frameCount(), w, h});
    }
    if (input_.platform() != platform_) {
        platform_ = input_.platform();
        char line[64];
        // 17 significant digits bring a double back exactly. The line goes in before the input
        // recorder's turn, so it stands ahead of what that adds for this frame.
        std::snprintf(line, sizeof line, "%.17g platform %s\n", world.time().realTime(),
                      platformWord(platform_));
        events_ << line;
    }
    inputRecorder_.beginFrame(world);
    // An estimate, allowing 32 bytes for each span of frame times, that avoids building the text
    // every frame; keep checks the real size.
    if (static_cast<std::size_t>(events_.tellp()) + times.size() * 32 + kHeaderRoom > kMaxReplayBytes) {
        full_ = true;
        engine::log::info(
            "replay: this session's input has outgrown a replay; a record set later is not kept");
        events_.str({});
        times = {};
    }
}

// Notes the frame after the last one that showed the start screen, which becomes the run's start,
// then looks for a risen record.
void ReplayRecorder::endFrame(engine::World& world) {
    if (content::shownScreen(refs_) == content::ShownScreen::Start)
        shownStart_ = world.time().frameCount() + 1;
    if (full_) return;
    const int record = settings_.getInt(kRecordTimeKey, 0);
    if (record <= record_) return;
    // Raised before the write is tried, so a failed or skipped write is not tried again each
    // frame; the next try needs a still higher time.
    record_ = record;
    // the record belongs to this store's own game only while it writes the folder
    if (settings_.persistent()) keep(world.time().frameCount(), record);
}

void ReplayRecorder::keep(uint64_t frame, int playTime) {
    // If the start screen still shows at frame 500, shownStart_ is 501; the smaller value keeps
    // the start from passing the end.
    replay_.runStart = std::min(shownStart_, frame);
    replay_.runEnd = frame;
    replay_.playTime = playTime;
    replay_.kills = settings_.getInt(kRecordKillsKey, 0);
    const std::string text = replayText(replay_, events_.str());
    // Leaves full_ unset: this replay is given up, but recording goes on.
    if (text.size() > kMaxReplayBytes) {
        engine::log::info("replay: the best run's replay would outgrow " +
                          engine::atomic_file::sizeText(kMaxReplayBytes) + "; it is not kept");
        return;
    }
    std::string error;
    if (!engine::atomic_file::replace(target_, text, error)) {
        engine::log::warning("replay: the best run could not be kept: " + error);
        return;
    }
    // Reached only after the file is in place, so the button is not switched on here for a replay
    // that failed to write.
    ++kept_;
    if (engine::Object* button = refs_.watchBest.get()) button->setActive(true);
    engine::log::info("replay: the best run (" + std::to_string(playTime) + " s) is kept in " +
                      target_.file.string());
}

}  // namespace app
