#include "engine/render/animation.h"

#include <algorithm>
#include <cmath>

#include "engine/object/object.h"
#include "engine/object/world.h"

namespace engine {
namespace {

float wrapTime(const AnimationClip& c, float t) {
    if (c.length <= 0) return 0;
    if (c.wrap == WrapMode::Loop) return std::fmod(t, c.length);
    return std::min(t, c.length);
}

// Position and rotation of a track at t, by linear interpolation between keys.
void sample(const AnimationTrack& track, float t, Vec3& pos, Quat& rot) {
    const auto& k = track.keys;
    if (k.empty()) return;
    if (t <= k.front().time || k.size() == 1) {
        pos = k.front().position;
        rot = quatFromEuler(k.front().euler);
        return;
    }
    if (t >= k.back().time) {
        pos = k.back().position;
        rot = quatFromEuler(k.back().euler);
        return;
    }
    auto hi = std::upper_bound(k.begin(), k.end(), t, [](float v, const TransformKey& key) { return v < key.time; });
    const TransformKey& b = *hi;
    const TransformKey& a = *(hi - 1);
    const float f = (t - a.time) / std::max(b.time - a.time, 1e-6f);
    pos = glm::mix(a.position, b.position, f);
    rot = glm::slerp(quatFromEuler(a.euler), quatFromEuler(b.euler), f);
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
    apply(0);
    return true;
}

bool Animation::crossFade(std::string_view name, float fadeLength) {
    const AnimationClip* c = clip(name);
    if (!c) return false;
    if (playing_.clip == c) return true;  // already playing: keep going, as a cross-fade would
    fadingOut_ = playing_;
    playing_ = {c, 0};
    fadeLength_ = std::max(fadeLength, 0.f);
    fade_ = 0;
    current_ = c->name;
    return true;
}

void Animation::stop() {
    playing_ = {};
    fadingOut_ = {};
}

bool Animation::isPlaying() const {
    return playing_.clip && (playing_.clip->wrap != WrapMode::Once || playing_.time < playing_.clip->length);
}

bool Animation::isPlaying(std::string_view name) const { return isPlaying() && playing_.clip->name == name; }

void Animation::onEnable() {
    if (playAutomatically && !playing_.clip) play();
}

void Animation::update() { apply(time().deltaTime()); }

void Animation::apply(float dt) {
    if (!playing_.clip) return;
    playing_.time += dt;
    if (fadingOut_.clip) {
        fadingOut_.time += dt;
        fade_ += dt;
        if (fade_ >= fadeLength_) fadingOut_ = {};
    }
    const float w = fadingOut_.clip && fadeLength_ > 0 ? std::clamp(fade_ / fadeLength_, 0.f, 1.f) : 1.f;
    Object& root = object();
    for (const AnimationTrack& track : playing_.clip->tracks) {
        Object* part = track.path.empty() ? &root : root.find(track.path);
        if (!part) continue;
        Vec3 pos = part->localPosition();
        Quat rot = part->localRotation();
        sample(track, wrapTime(*playing_.clip, playing_.time), pos, rot);
        if (w < 1.f) {
            Vec3 oldPos = pos;
            Quat oldRot = rot;
            for (const AnimationTrack& old : fadingOut_.clip->tracks)
                if (old.path == track.path) sample(old, wrapTime(*fadingOut_.clip, fadingOut_.time), oldPos, oldRot);
            pos = glm::mix(oldPos, pos, w);
            rot = glm::slerp(oldRot, rot, w);
        }
        part->setLocalPosition(pos);
        part->setLocalRotation(rot);
    }
}

}  // namespace engine
