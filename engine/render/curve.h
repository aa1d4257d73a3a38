#pragma once
// Easing curves: keys of (time, value, tangents) evaluated as cubic Hermite segments over 0..1.

#include <vector>

namespace engine {

struct CurveKey {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<CurveKey> keys);

    /// Value at t; before the first key the first value, after the last the last. An empty curve gives 0.
    float evaluate(float t) const;
    bool empty() const { return keys_.empty(); }
    const std::vector<CurveKey>& keys() const { return keys_; }

    static AnimationCurve linear();
    static AnimationCurve easeIn();
    static AnimationCurve easeOut();
    static AnimationCurve easeInOut();

private:
    std::vector<CurveKey> keys_;
};

}  // namespace engine
