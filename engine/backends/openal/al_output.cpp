/*
 * Checks what callers hand the sound output and passes it on to the voices and the device link,
 * which sit together in one private object. Volume, pitch, loop and placement are stored in the
 * logical source, which is marked dirty, and reach playing voices at the frame's update; master
 * volume and listener go to the link at once. The update's order matters: loss, clock, recovery,
 * limiter, changes, then unused buffers. Voices must be off a device before the link gives it up.
 */
#include "engine/backends/openal/al_output.h"

#include <algorithm>
#include <cmath>

#include "engine/backends/openal/al_connection.h"
#include "engine/backends/openal/al_voices.h"
#include "engine/backends/openal/mix_limiter.h"
#include "engine/core/log.h"

namespace engine::openal {

namespace {

float finiteOr(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}

bool finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

/// The placement with bad values replaced; `bad` tells whether any was.
SourcePlacement checked(const SourcePlacement& p, const SourcePlacement& previous, bool& bad) {
    constexpr float kShortest = 0.01f;  /// world units
    SourcePlacement c;
    // Negated comparisons make NaN count as bad, since every comparison with NaN is false.
    bad = !std::isfinite(p.blend) || !finite(p.position) || !(p.minDistance >= kShortest) ||
          !std::isfinite(p.minDistance) || !(p.maxDistance >= p.minDistance) || !std::isfinite(p.maxDistance);
    c.blend = std::clamp(finiteOr(p.blend, 0.f), 0.f, 1.f);
    c.position = finite(p.position) ? p.position : previous.position;
    // c still holds the defaults here, so an unusable near distance becomes 10 rather than the
    // previous value. The far distance is then raised to the near one if smaller: near 20 with far
    // 5 gives 20 and 20.
    c.minDistance =
        p.minDistance >= kShortest && std::isfinite(p.minDistance) ? p.minDistance : c.minDistance;
    c.maxDistance = std::isfinite(p.maxDistance) ? std::max(p.maxDistance, c.minDistance)
                                                 : std::max(c.maxDistance, c.minDistance);
    return c;
}

}  // namespace

struct AlOutput::Impl {
    explicit Impl(const OutputTuning& t) : link(t), voices(t) {}

    AlConnection link;
    AlVoices voices;
    /// the player's volume, and the limiter's factor on it
    float master = 1.f;
    MixLimiter limiter;
    float masterGain() const { return master * limiter.factor(); }
    /// The limiter follows the voices as they now stand, `seconds` after it last did; a voice joining brings
    /// the master down before its device source plays (waiting for the frame's update let the first blocks
    /// of a loud start reach full scale).
    void limit(float seconds) {
        // The gain is sent only when the factor moved, so a steady mix costs no device call.
        const float before = limiter.factor();
        if (limiter.update(voices.peakSum(), seconds) != before) link.setMasterGain(masterGain());
    }
    ListenerPose listener;
    bool warnedListener = false;
};

AlOutput::AlOutput() : impl_(std::make_unique<Impl>(tuning_)) {
    // The raw pointer stays valid because the voices holding this callback live inside the same
    // Impl. Zero seconds, because no frame time passes when a voice joins.
    impl_->voices.onVoiceJoining([d = impl_.get()] { d->limit(0.f); });
}
AlOutput::~AlOutput() {
    close();
}

void AlOutput::setTuning(const OutputTuning& t) {
    // Assigned in place: the link refers to this very object and so reads the new values from it.
    tuning_ = t;
    impl_->voices.reserve();
}

bool AlOutput::open(const std::string& deviceName) {
    // Closing first also ends every voice, while logical sources and their settings stay.
    close();
    Impl& d = *impl_;
    if (!d.link.open(deviceName, d.master, d.listener)) return false;
    d.voices.attach();
    return true;
}

void AlOutput::close() {
    Impl& d = *impl_;
    // Voices hand back their device sources, then sources and buffers are deleted while the
    // context still exists, and only then does the link destroy it.
    d.voices.detach();
    d.voices.dropDeviceObjects(d.link.live());
    d.link.close();
    d.voices.clear();
}

bool AlOutput::audible() const {
    return impl_->link.audible();
}

SourceId AlOutput::createSource() {
    return impl_->voices.createSource();
}

void AlOutput::destroySource(SourceId id) {
    impl_->voices.destroySource(id);
}

void AlOutput::setClip(SourceId id, std::shared_ptr<const AudioClip> clip) {
    // A voice holds its own clip pointer, so one already playing keeps the old clip until the next
    // play.
    if (AlVoices::Source* s = impl_->voices.find(id)) s->clip = std::move(clip);
}

void AlOutput::setVolume(SourceId id, float volume) {
    AlVoices::Source* s = impl_->voices.find(id);
    // NaN or infinity turns into silence here, not full volume.
    const float v = std::clamp(finiteOr(volume, 0.f), 0.f, 1.f);
    if (!s || s->volume == v) return;
    s->volume = v;
    impl_->voices.markDirty(id, *s);
}

void AlOutput::setPitch(SourceId id, float pitch) {
    AlVoices::Source* s = impl_->voices.find(id);
    // Only finiteness is checked here; the range is applied on use, so a pitch of 0 plays at the
    // tuning's minPitch.
    const float p = finiteOr(pitch, 1.f);
    if (!s || s->pitch == p) return;
    s->pitch = p;
    impl_->voices.markDirty(id, *s);
}

void AlOutput::setLoop(SourceId id, bool loop) {
    AlVoices::Source* s = impl_->voices.find(id);
    if (!s || s->loop == loop) return;
    s->loop = loop;
    impl_->voices.markDirty(id, *s);
}

void AlOutput::setPlacement(SourceId id, const SourcePlacement& placement) {
    AlVoices::Source* s = impl_->voices.find(id);
    if (!s) return;
    bool bad = false;
    const SourcePlacement c = checked(placement, s->place, bad);
    if (bad && !s->warned)
        log::warning("sound: a source's spatial blend, distances or position are not usable");
    s->warned = s->warned || bad;
    if (c.blend == s->place.blend && c.position == s->place.position &&
        c.minDistance == s->place.minDistance && c.maxDistance == s->place.maxDistance)
        return;
    s->place = c;
    impl_->voices.markDirty(id, *s);
}

SourcePlacement AlOutput::placement(SourceId id) const {
    const AlVoices::Source* s = impl_->voices.find(id);
    return s ? s->place : SourcePlacement{};
}

void AlOutput::play(SourceId id) {
    impl_->voices.play(id);
}

void AlOutput::playOneShot(SourceId id, std::shared_ptr<const AudioClip> clip, float volumeScale) {
    impl_->voices.playOneShot(id, std::move(clip), volumeScale);
}

void AlOutput::stop(SourceId id) {
    impl_->voices.stop(id, false);
}

bool AlOutput::isPlaying(SourceId id) const {
    return impl_->voices.isPlaying(id);
}

int AlOutput::voiceCount(SourceId id) const {
    return impl_->voices.voiceCount(id);
}

float AlOutput::playbackPosition(SourceId id) const {
    return impl_->voices.playbackPosition(id);
}

void AlOutput::setMasterVolume(float volume) {
    // Unlike a source's volume, an unusable master volume falls back to full.
    impl_->master = std::clamp(finiteOr(volume, 1.f), 0.f, 1.f);
    impl_->link.setMasterGain(impl_->masterGain());
}

void AlOutput::setListener(const ListenerPose& pose) {
    Impl& d = *impl_;
    const float f = glm::length(pose.forward), u = glm::length(pose.up);
    // An unusable pose leaves the last good one in force. The lengths are tested because the
    // division below needs them to be neither zero nor infinite.
    if (!finite(pose.position) || !(f > 1e-6f) || !(u > 1e-6f) || !std::isfinite(f) || !std::isfinite(u)) {
        if (!d.warnedListener) log::warning("sound: the listener's position or orientation is not usable");
        d.warnedListener = true;
        return;
    }
    const ListenerPose p{pose.position, pose.forward / f, pose.up / u};
    if (p.position == d.listener.position && p.forward == d.listener.forward && p.up == d.listener.up) return;
    d.listener = p;
    d.link.setListener(p);
}

const ListenerPose& AlOutput::listener() const {
    return impl_->listener;
}

void AlOutput::update(float realSeconds) {
    Impl& d = *impl_;
    const float dt = std::max(finiteOr(realSeconds, 0.f), 0.f);

    // The device first: a disconnect stops every source, which must not read as the voices ending.
    if (d.link.wentAway()) {
        // Once detached, the voices run on their clocks, so the advance below carries them on
        // instead of reading stopped sources as finished.
        d.voices.detach();
        // Without reopening in place the context is lost too, so its sources and buffers are
        // deleted while it still exists.
        if (!d.link.canReopen()) d.voices.dropDeviceObjects(true);
        d.link.lose();
    }
    d.voices.advance(dt);
    // This comes after the clock has advanced, so voices start on the returned device at this
    // frame's position.
    if (d.link.update(dt, d.masterGain(), d.listener)) d.voices.attach();
    // the master comes down before louder voices reach the device
    d.limit(dt);
    d.voices.pushChanges();
    if (d.link.live()) d.voices.releaseUnusedBuffers();
}

void AlOutput::simulateDeviceLoss(float outageSeconds) {
    // The sources really stop, so the next update meets the same state as after a true disconnect.
    impl_->voices.stopDeviceSources();
    impl_->link.simulateLoss(outageSeconds);
}

void AlOutput::simulateNoDevice(float outageSeconds) {
    impl_->link.simulateNoDevice(outageSeconds);
}

OutputStats AlOutput::stats() const {
    const Impl& d = *impl_;
    OutputStats s;
    s.voices = d.voices.voices();
    s.deviceVoices = d.voices.deviceVoices();
    s.reopens = d.link.reopens();
    s.searches = d.link.searches();
    return s;
}

}  // namespace engine::openal
