#include "engine/backends/openal/audio_sync.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/object/object.h"

namespace engine::openal {

void AudioSync::sync(const World& world, float realSeconds) {
    ++pass_;
    for (const Object* root : world.roots()) visit(*root);
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.seen != pass_) {
            output_.destroySource(it->second.source);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    output_.update(realSeconds);
}

void AudioSync::visit(const Object& o) {
    if (!o.activeInHierarchy()) return;
    std::vector<AudioSource*> sources;
    o.getComponents(sources);
    for (const AudioSource* a : sources) {
        if (!a->isActiveAndEnabled()) continue;
        auto [it, fresh] = entries_.try_emplace(key(a->id()));
        Entry& e = it->second;
        if (fresh) e.source = output_.createSource();
        e.seen = pass_;
        output_.setVolume(e.source, a->volume);
        output_.setPitch(e.source, a->pitch);
        output_.setLoop(e.source, a->loop);

        const auto& voices = a->voices();
        if (voices.empty() && !e.voices.empty()) {
            output_.stop(e.source);  // stopped, or every voice has run out
            e.voices.clear();
            continue;
        }
        std::vector<uint32_t> now;
        now.reserve(voices.size());
        for (const AudioSource::Voice& v : voices) {
            now.push_back(v.id);
            if (std::find(e.voices.begin(), e.voices.end(), v.id) != e.voices.end()) continue;
            if (v.main) {
                output_.setClip(e.source, v.clip);
                output_.play(e.source);
            } else {
                output_.playOneShot(e.source, v.clip, v.volumeScale);
            }
        }
        e.voices = std::move(now);
    }
    for (const Object* child : o.children()) visit(*child);
}

void AudioSync::clear() {
    for (auto& [k, e] : entries_) output_.destroySource(e.source);
    entries_.clear();
}

}  // namespace engine::openal
