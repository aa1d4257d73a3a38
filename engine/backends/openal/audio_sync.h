#pragma once
// Mirrors the scene's audio sources on the sound output: each live AudioSource gets an output source, its
// new voices start there, and its volume, pitch, loop flag and placement follow the component every frame.
// The listener follows the camera that draws.

#include <cstdint>
#include <vector>

#include "engine/backends/openal/al_output.h"
#include "engine/object/component_list.h"
#include "engine/object/world.h"

namespace engine {
class AudioSource;
}

namespace engine::openal {

class AudioSync {
public:
    explicit AudioSync(AlOutput& output);
    ~AudioSync() { clear(); }
    AudioSync(const AudioSync&) = delete;
    AudioSync& operator=(const AudioSync&) = delete;

    /// Once a frame, after the late steps, with the frame's real seconds.
    void sync(const World& world, float realSeconds);
    /// Stops and forgets every mirrored source.
    void clear();
    std::size_t sourceCount() const { return live_.size(); }
    /// The output source mirroring a component, or 0.
    SourceId sourceOf(const Component& c) const;

private:
    struct Entry {
        uint32_t slot = 0;        // the component's slot index
        uint32_t generation = 0;  // and generation
        SourceId source = 0;
        std::vector<uint32_t> voices;  // ids of the component's voices already started
        uint64_t seen = 0;             // the sync pass that last found the component
    };
    static constexpr uint32_t kNone = UINT32_MAX;
    /// entries made up front, each with room for a source's most voices; a scene with more sources
    /// grows the lists once, as its extra sources first sound
    static constexpr std::size_t kEntryRoom = 128;
    /// component slots covered up front
    static constexpr std::size_t kSlotRoom = 4096;
    /// audio sources in the whole scene, listed up front
    static constexpr std::size_t kListRoom = 1024;

    void mirror(const AudioSource& a, const Object& o);
    Entry& entryFor(SlotId id);

    AlOutput& output_;
    // Entries are kept by slot index and reused, so that pooled objects going in and out of play cost no
    // allocation once the scene has been through its first round.
    std::vector<uint32_t> bySlot_;  // entry index by component slot index, or kNone
    std::vector<Entry> entries_;
    std::vector<uint32_t> live_;  // indices of entries in use
    std::vector<uint32_t> free_;  // of entries not in use
    ComponentList<AudioSource> sources_{
        kListRoom};  // every source of the world, walked again only as it changes
    uint64_t pass_ = 0;
};

}  // namespace engine::openal
