#pragma once
// Mirrors the scene's audio sources on the sound output: each live AudioSource gets an output source, its
// new voices start there, and its volume, pitch and loop flag follow the component every frame.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/backends/openal/al_output.h"
#include "engine/object/world.h"

namespace engine::openal {

class AudioSync {
public:
    explicit AudioSync(AlOutput& output) : output_(output) {}
    ~AudioSync() { clear(); }
    AudioSync(const AudioSync&) = delete;
    AudioSync& operator=(const AudioSync&) = delete;

    /// Once a frame, after the late steps, with the frame's real seconds.
    void sync(const World& world, float realSeconds);
    /// Stops and forgets every mirrored source.
    void clear();
    std::size_t sourceCount() const { return entries_.size(); }
    /// The output source mirroring a component, or 0.
    SourceId sourceOf(const Component& c) const {
        auto it = entries_.find(key(c.id()));
        return it != entries_.end() ? it->second.source : 0;
    }

private:
    struct Entry {
        SourceId source = 0;
        std::vector<uint32_t> voices;  // ids of the component's voices already started
        uint64_t seen = 0;             // the sync pass that last found the component
    };
    static uint64_t key(SlotId id) { return uint64_t(id.index) << 32 | id.generation; }
    void visit(const Object& o);

    AlOutput& output_;
    std::unordered_map<uint64_t, Entry> entries_;
    uint64_t pass_ = 0;
};

}  // namespace engine::openal
