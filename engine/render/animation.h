#pragma once
// Legacy keyframe animation: named clips that move the parts (child objects) of a model, played or
// cross-faded by name. Clips are shared, immutable data.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/object/component.h"

namespace engine {

enum class WrapMode { Once, Loop, ClampForever };

struct TransformKey {
    float time;  // seconds
    Vec3 position;
    Vec3 euler;  // degrees
};

struct AnimationTrack {
    /// path of the animated part below the animated object ("Hips/LeftLeg"); empty for the object itself
    std::string path;
    std::vector<TransformKey> keys;
};

struct AnimationClip {
    std::string name;
    /// seconds
    float length = 1;
    WrapMode wrap = WrapMode::Loop;
    std::vector<AnimationTrack> tracks;
};

class Animation : public ComponentOf<Animation> {
public:
    /// seconds, the cross-fade length when none is given
    static constexpr float kDefaultFade = 0.3f;

    std::vector<std::shared_ptr<const AnimationClip>> clips;
    /// the clip played when the object is enabled, and the one `clip()` gives
    std::string defaultClip;
    bool playAutomatically = true;

    void addClip(std::shared_ptr<const AnimationClip> clip);
    const AnimationClip* clip(std::string_view name) const;
    /// The default clip.
    const AnimationClip* clip() const { return clip(defaultClip); }

    /// Plays the clip from its start at once. False when there is no clip of that name.
    bool play(std::string_view name);
    bool play() { return play(defaultClip); }
    /// Fades from what plays now into the clip over fadeLength seconds.
    bool crossFade(std::string_view name, float fadeLength = kDefaultFade);
    void stop();
    bool isPlaying() const;
    bool isPlaying(std::string_view name) const;
    /// The clip that plays (or played last), or empty.
    const std::string& current() const { return current_; }

    void onEnable() override;
    void update() override;

    /// A key's rotation, and what turning from it to the next key needs that depends on the two alone.
    struct BakedKey {
        Quat rotation{1.f, 0.f, 0.f, 0.f};
        Quat towardNext{1.f, 0.f, 0.f, 0.f};  // the next key's rotation, on the near side of this one
        float angle = 0;                      // radians between the two
        float sinAngle = 0;
        bool linear = true;  // too close for a spherical blend
    };

private:
    struct State {
        const AnimationClip* clip = nullptr;
        float time = 0;
    };
    /// What a clip's keys give once and for all, track by track.
    struct Baked {
        std::shared_ptr<const AnimationClip> clip;  // holds the clip, so its address names it
        std::vector<BakedKey> keys;
        std::vector<std::size_t> firstKey;  // of each track in keys
    };
    void apply(float dt);
    const Baked* baked(const AnimationClip& clip);
    /// The parts the playing clip moves, found again when the clip or the world's hierarchy changed.
    void findParts();
    /// For each track of the playing clip, the fading clip's track of the same path, or -1.
    void matchFadingTracks();

    State playing_;
    State fadingOut_;
    float fade_ = 0;
    float fadeLength_ = 0;
    std::string current_;

    std::vector<Baked> baked_;
    std::vector<Object*> parts_;
    const AnimationClip* partsClip_ = nullptr;
    const Object* partsRoot_ = nullptr;
    uint64_t partsVersion_ = 0;
    std::vector<int> fadingTrack_;
    const AnimationClip* matchedPlaying_ = nullptr;
    const AnimationClip* matchedFading_ = nullptr;
};

}  // namespace engine
