/*
 * Poses an object's parts from keyframe clips, one clip at a time or blended with the clip it
 * replaces. play and crossFade only choose clips and reset clocks; apply does the work, advancing
 * time, sampling each track of the playing clip and writing local transforms, either from update
 * or straight from play. Key rotations are worked out once per clip, and the track-to-part and
 * track-to-track matches are cached until what they depend on changes. These tables share the
 * playing clip's track index, so they must be refreshed before the loop in apply reads them.
 */
#include "engine/render/animation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/portable_math.h"
#include "engine/object/object.h"
#include "engine/object/world.h"

namespace engine {
namespace {

// Loop wraps, so 5.5 s into a 2 s clip samples at 1.5; Once and ClampForever both hold the last
// pose and differ only in isPlaying. A length of zero returns early, before fmod could divide by
// it.
float wrapTime(const AnimationClip& c, float t) {
    if (c.length <= 0) return 0;
    if (c.wrap == WrapMode::Loop) return std::fmod(t, c.length);
    return std::min(t, c.length);
}

/// engine::slerp from a key to the next, with the part that depends on the two keys alone done beforehand.
Quat slerpFrom(const Animation::BakedKey& k, float f) {
    if (k.linear)
        return Quat(glm::mix(k.rotation.w, k.towardNext.w, f), glm::mix(k.rotation.x, k.towardNext.x, f),
                    glm::mix(k.rotation.y, k.towardNext.y, f), glm::mix(k.rotation.z, k.towardNext.z, f));
    // Reached only when linear is false, because bakeTowardNext leaves angle and sinAngle at 0 for
    // linear keys.
    return (glm::sin((1.f - f) * k.angle) * k.rotation + glm::sin(f * k.angle) * k.towardNext) / k.sinAngle;
}

void bakeTowardNext(Animation::BakedKey& k, const Quat& next) {
    // as engine::slerp works it out
    k.towardNext = next;
    float cosTheta = glm::dot(k.rotation, next);
    // A quaternion and its negative are the same rotation, so flipping a negative dot takes the
    // shorter way round: -0.8 becomes 0.8, about 0.64 radians instead of 2.5.
    if (cosTheta < 0.f) {
        k.towardNext = -next;
        cosTheta = -cosTheta;
    }
    k.linear = cosTheta > 1.f - glm::epsilon<float>();
    if (k.linear) return;
    k.angle = portable::acos(cosTheta);
    k.sinAngle = glm::sin(k.angle);
}

// Position and rotation of a track at t, by linear interpolation between keys. baked holds the keys'
// rotations worked out, or is null to work them out here.
void sample(const AnimationTrack& track, const Animation::BakedKey* baked, float t, Vec3& pos, Quat& rot) {
    const auto& k = track.keys;
    // Leaves pos and rot as the caller filled them, so a track without keys keeps the part's pose.
    if (k.empty()) return;
    const auto rotation = [&](std::size_t i) {
        return baked ? baked[i].rotation : quatFromEuler(k[i].euler);
    };
    if (t <= k.front().time || k.size() == 1) {
        pos = k.front().position;
        rot = rotation(0);
        return;
    }
    if (t >= k.back().time) {
        pos = k.back().position;
        rot = rotation(k.size() - 1);
        return;
    }
    // Keys must be in rising time order. The two returns above leave t strictly inside the range,
    // so both b - 1 and b are valid: with keys at 0, 1 and 2, t = 1.25 gives b = 2 and f = 0.25.
    auto hi = std::upper_bound(k.begin(), k.end(), t,
                               [](float v, const TransformKey& key) { return v < key.time; });
    const std::size_t b = std::size_t(hi - k.begin());
    const TransformKey& kb = k[b];
    const TransformKey& ka = k[b - 1];
    const float f = (t - ka.time) / std::max(kb.time - ka.time, 1e-6f);
    pos = glm::mix(ka.position, kb.position, f);
    rot = baked ? slerpFrom(baked[b - 1], f) : engine::slerp(rotation(b - 1), rotation(b), f);
}

}  // namespace

void Animation::addClip(std::shared_ptr<const AnimationClip> c) {
    if (defaultClip.empty()) defaultClip = c->name;
    clips.push_back(std::move(c));
}

const AnimationClip* Animation::clip(std::string_view name) const {
    for (auto& c : clips)
        if (c->name == name) return c.get();
    return nullptr;
}

bool Animation::play(std::string_view name) {
    const AnimationClip* c = clip(name);
    if (!c) return false;
    playing_ = {c, 0};
    fadingOut_ = {};
    fade_ = fadeLength_ = 0;
    current_ = c->name;
    // Poses the parts now, without waiting for the next update.
    apply(0);
    return true;
}

bool Animation::crossFade(std::string_view name, float fadeLength) {
    const AnimationClip* c = clip(name);
    if (!c) return false;
    // Also true of a Once clip that has reached its end: it is not restarted here, while play does
    // restart it.
    if (playing_.clip == c) return true;  // already playing: keep going, as a cross-fade would
    // Only two clips ever blend, so one still fading out from an earlier call is dropped.
    fadingOut_ = playing_;
    playing_ = {c, 0};
    fadeLength_ = std::max(fadeLength, 0.f);
    fade_ = 0;
    current_ = c->name;
    return true;
}

void Animation::stop() {
    // Parts stay in their last pose, and current_ keeps the name.
    playing_ = {};
    fadingOut_ = {};
}

bool Animation::isPlaying() const {
    return playing_.clip && (playing_.clip->wrap != WrapMode::Once || playing_.time < playing_.clip->length);
}

bool Animation::isPlaying(std::string_view name) const {
    return isPlaying() && playing_.clip->name == name;
}

void Animation::onEnable() {
    if (playAutomatically && !playing_.clip) play();
}

void Animation::update() {
    apply(time().deltaTime());
}

const Animation::Baked* Animation::baked(const AnimationClip& clip) {
    for (const Baked& b : baked_)
        if (b.clip.get() == &clip) return &b;
    // every clip at once, so that a clip first played in the middle of a run allocates nothing
    const Baked* found = nullptr;
    std::size_t mostTracks = 0;
    for (const auto& c : clips) {
        if (!c) continue;
        mostTracks = std::max(mostTracks, c->tracks.size());
        bool known = false;
        for (const Baked& b : baked_) known = known || b.clip == c;
        if (known) continue;
        Baked b;
        b.clip = c;
        for (const AnimationTrack& track : c->tracks) {
            const std::size_t first = b.keys.size();
            b.firstKey.push_back(first);
            for (const TransformKey& key : track.keys) b.keys.push_back({quatFromEuler(key.euler)});
            // Pairs stay within one track. Its last key keeps the default towardNext, which sample
            // never uses, since it holds the last pose from that key on.
            for (std::size_t k = first; k + 1 < b.keys.size(); ++k)
                bakeTowardNext(b.keys[k], b.keys[k + 1].rotation);
        }
        baked_.push_back(std::move(b));
    }
    // Room for the longest clip lets findParts and matchFadingTracks refill these without
    // allocating.
    parts_.reserve(mostTracks);
    fadingTrack_.reserve(mostTracks);
    for (const Baked& b : baked_)
        if (b.clip.get() == &clip) found = &b;
    return found;  // null for a clip no longer in the list
}

void Animation::findParts() {
    Object& root = object();
    const uint64_t version = root.world().hierarchyVersion();
    // The hierarchy version is part of the test because parts_ holds plain pointers and paths that
    // a change in the tree can make stale.
    if (partsClip_ == playing_.clip && partsRoot_ == &root && partsVersion_ == version) return;
    parts_.clear();
    for (const AnimationTrack& track : playing_.clip->tracks)
        parts_.push_back(track.path.empty() ? &root : root.find(track.path));
    partsClip_ = playing_.clip;
    partsRoot_ = &root;
    partsVersion_ = version;
}

void Animation::matchFadingTracks() {
    if (matchedPlaying_ == playing_.clip && matchedFading_ == fadingOut_.clip) return;
    const auto& tracks = playing_.clip->tracks;
    const auto& old = fadingOut_.clip->tracks;
    fadingTrack_.assign(tracks.size(), -1);
    // the last of the same path, as a walk that samples each in turn would leave it
    for (std::size_t i = 0; i < tracks.size(); ++i)
        for (std::size_t j = 0; j < old.size(); ++j)
            if (old[j].path == tracks[i].path) fadingTrack_[i] = int(j);
    matchedPlaying_ = playing_.clip;
    matchedFading_ = fadingOut_.clip;
}

void Animation::apply(float dt) {
    if (!playing_.clip) return;
    playing_.time += dt;
    if (fadingOut_.clip) {
        fadingOut_.time += dt;
        fade_ += dt;
        // A fade length of 0 ends here on the first apply, giving a hard switch.
        if (fade_ >= fadeLength_) fadingOut_ = {};
    }
    // The new clip's share: 0.1 s into a 0.3 s fade gives about a third. Below 1 it implies
    // fadingOut_.clip is set, which the later dereferences rely on.
    const float w = fadingOut_.clip && fadeLength_ > 0 ? std::clamp(fade_ / fadeLength_, 0.f, 1.f) : 1.f;
    const AnimationClip& clip = *playing_.clip;
    const Baked* now = baked(clip);
    const Baked* old = nullptr;
    if (w < 1.f) {
        old = baked(*fadingOut_.clip);
        matchFadingTracks();
    }
    findParts();
    const float t = wrapTime(clip, playing_.time);
    const float oldT = w < 1.f ? wrapTime(*fadingOut_.clip, fadingOut_.time) : 0.f;
    for (std::size_t i = 0; i < clip.tracks.size(); ++i) {
        Object* part = parts_[i];
        if (!part) continue;
        Vec3 pos = part->localPosition();
        Quat rot = part->localRotation();
        sample(clip.tracks[i], now ? now->keys.data() + now->firstKey[i] : nullptr, t, pos, rot);
        if (w < 1.f) {
            // Starts from the new clip's sample, so a part the old clip has no track for follows
            // the new clip at full weight. Parts that only the old clip moves are not touched
            // during the fade.
            Vec3 oldPos = pos;
            Quat oldRot = rot;
            if (const int j = fadingTrack_[i]; j >= 0) {
                const std::size_t track = std::size_t(j);
                sample(fadingOut_.clip->tracks[track],
                       old ? old->keys.data() + old->firstKey[track] : nullptr, oldT, oldPos, oldRot);
            }
            pos = glm::mix(oldPos, pos, w);
            rot = engine::slerp(oldRot, rot, w);
        }
        part->setLocalPositionAndRotation(pos, rot);
    }
}

}  // namespace engine
