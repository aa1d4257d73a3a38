#pragma once
// Device copies of clips: 16-bit mono buffers made on first use and released once the clip is gone. Mono
// is also what OpenAL places in space. Needs the output's context current.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine::openal {

/// Float samples (-1..1, clamped; NaN as silence) to signed 16-bit.
std::vector<int16_t> toPcm16(const std::vector<float>& samples);
/// The same into `out`, keeping its capacity.
void toPcm16(const std::vector<float>& samples, std::vector<int16_t>& out);

class AlBuffers {
public:
    /// The buffer holding `clip`, made if needed; 0 when the clip is empty or the device refuses.
    uint32_t bufferFor(const std::shared_ptr<const AudioClip>& clip);
    /// Deletes buffers whose clip no longer exists.
    void releaseUnused();
    void releaseAll();
    /// Drops the names without deleting them (their context is already gone).
    void forgetAll() { entries_.clear(); }
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::weak_ptr<const AudioClip> clip;
        uint32_t buffer = 0;
        size_t samples = 0;
    };
    std::unordered_map<const AudioClip*, Entry> entries_;
    std::vector<int16_t> pcm_;  // kept between uploads
};

}  // namespace engine::openal
