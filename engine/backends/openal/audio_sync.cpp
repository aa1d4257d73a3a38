/*
 * Compares the voice ids each active audio source lists with those already started on the output,
 * and starts only the new ones. Each sync stamps a new pass number on the entries it mirrors,
 * destroys the sources of entries left with an older stamp, and updates the output last. Entries
 * are found by slot index, and the generation tells a component from an earlier one in the same
 * slot.
 */
#include "engine/backends/openal/audio_sync.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/object/object.h"
#include "engine/render/camera.h"

namespace engine::openal {

namespace {

void giveVoiceRoom(std::vector<uint32_t>& voices) {
    voices.reserve(AudioSource::kMaxVoices + 1);
}

}  // namespace

AudioSync::AudioSync(AlOutput& output) : output_(output) {
    // sources come into play first in the middle of a run (a pooled zombie's groan, a barrel's blast):
    // their entries are ready before it starts
    bySlot_.reserve(kSlotRoom);
    entries_.resize(kEntryRoom);
    live_.reserve(kEntryRoom);
    free_.reserve(kEntryRoom);
    // Filled from the top down, as entries are taken from the back: index 0 goes out first.
    for (std::size_t i = kEntryRoom; i-- > 0;) {
        giveVoiceRoom(entries_[i].voices);
        free_.push_back(uint32_t(i));
    }
}

void AudioSync::sync(const World& world, float realSeconds) {
    ++pass_;
    if (const Camera* camera = Camera::active(world)) {
        const Object& eye = camera->object();
        output_.setListener({eye.position(), eye.forward(), eye.up()});
    }
    for (const AudioSource* a : sources_.of(world))
        if (a->isActiveAndEnabled()) mirror(*a, a->object());
    // A component disabled or gone was not stamped in this pass. Should it come back, its entry
    // starts with an empty id list, so voices it still lists start again.
    std::erase_if(live_, [&](uint32_t index) {
        Entry& e = entries_[index];
        if (e.seen == pass_) return false;
        output_.destroySource(e.source);
        bySlot_[e.slot] = kNone;
        e.source = 0;
        free_.push_back(index);
        return true;
    });
    output_.update(realSeconds);
}

AudioSync::Entry& AudioSync::entryFor(SlotId id) {
    if (id.index >= bySlot_.size()) bySlot_.resize(size_t(id.index) + 1, kNone);
    uint32_t& slot = bySlot_[id.index];
    if (slot != kNone && entries_[slot].generation != id.generation) {
        // the slot now holds another component: the old one's source goes
        Entry& old = entries_[slot];
        output_.destroySource(old.source);
        old.source = output_.createSource();
        old.generation = id.generation;
        // Without this, a voice of the new component whose id equals an old one would count as
        // started.
        old.voices.clear();
        return old;
    }
    if (slot == kNone) {
        if (free_.empty()) {
            // The index is taken before the list grows: with 128 entries the new one is 128.
            // Growing may move the entries, so earlier references to them no longer hold.
            free_.push_back(uint32_t(entries_.size()));
            giveVoiceRoom(entries_.emplace_back().voices);
        }
        slot = free_.back();
        free_.pop_back();
        live_.push_back(slot);
        Entry& e = entries_[slot];
        e.slot = id.index;
        e.generation = id.generation;
        e.source = output_.createSource();
        e.voices.clear();
    }
    return entries_[slot];
}

SourceId AudioSync::sourceOf(const Component& c) const {
    const SlotId id = c.id();
    if (id.index >= bySlot_.size() || bySlot_[id.index] == kNone) return 0;
    const Entry& e = entries_[bySlot_[id.index]];
    return e.generation == id.generation ? e.source : 0;
}

void AudioSync::mirror(const AudioSource& a, const Object& o) {
    Entry& e = entryFor(a.id());
    e.seen = pass_;
    output_.setVolume(e.source, a.volume);
    output_.setPitch(e.source, a.pitch);
    output_.setLoop(e.source, a.loop);
    // Begins from the output's current placement, so a source with no spatial blend keeps its last
    // position.
    SourcePlacement place = output_.placement(e.source);
    place.blend = a.spatialBlend;
    place.minDistance = a.minDistance;
    place.maxDistance = a.maxDistance;
    if (a.spatialBlend > 0.f) place.position = o.position();
    output_.setPlacement(e.source, place);

    const auto& voices = a.voices();
    if (voices.empty() && !e.voices.empty()) {
        output_.stop(e.source);  // stopped, or every voice has run out
        e.voices.clear();
        return;
    }
    // With ids 4 and 5 started and 5 and 6 listed, only 6 starts, and the rebuilt list below
    // forgets 4.
    for (const AudioSource::Voice& v : voices) {
        if (std::find(e.voices.begin(), e.voices.end(), v.id) != e.voices.end()) continue;
        if (v.main) {
            output_.setClip(e.source, v.clip);
            output_.play(e.source);
        } else {
            output_.playOneShot(e.source, v.clip, v.volumeScale);
        }
    }
    e.voices.clear();
    for (const AudioSource::Voice& v : voices) e.voices.push_back(v.id);
}

void AudioSync::clear() {
    for (uint32_t index : live_) {
        output_.destroySource(entries_[index].source);
        bySlot_[entries_[index].slot] = kNone;
        free_.push_back(index);
    }
    live_.clear();
}

}  // namespace engine::openal
