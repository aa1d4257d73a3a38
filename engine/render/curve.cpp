/*
 * Evaluates easing curves by finding the two keys around a time and joining them with a cubic
 * Hermite segment. The constructor sorts the keys by time, which the binary search in evaluate
 * relies on.
 */
#include "engine/render/curve.h"

#include <algorithm>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<CurveKey> keys) : keys_(std::move(keys)) {
    std::sort(keys_.begin(), keys_.end(),
              [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

float AnimationCurve::evaluate(float t) const {
    if (keys_.empty()) return 0.f;
    if (t <= keys_.front().time) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    // The returns above leave t strictly between the first and last key, so hi is a real key with
    // another before it.
    auto hi = std::upper_bound(keys_.begin(), keys_.end(), t,
                               [](float v, const CurveKey& k) { return v < k.time; });
    const CurveKey& b = *hi;
    const CurveKey& a = *(hi - 1);
    const float span = b.time - a.time;
    if (span <= 0.f) return b.value;
    const float s = (t - a.time) / span;
    const float s2 = s * s, s3 = s2 * s;
    // Tangents are slopes per unit of time, so they are scaled by span. For easeIn at 0.5 the end
    // value adds 0.5 and its tangent -0.125 * 2, giving 0.25.
    const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

AnimationCurve AnimationCurve::linear() {
    return AnimationCurve({{0, 0, 1, 1}, {1, 1, 1, 1}});
}
// quadratic-like ease in: starts flat, ends at slope 2
AnimationCurve AnimationCurve::easeIn() {
    return AnimationCurve({{0, 0, 0, 0}, {1, 1, 2, 2}});
}
// Starts at slope 2 and ends flat: 0.5 gives 0.75.
AnimationCurve AnimationCurve::easeOut() {
    return AnimationCurve({{0, 0, 2, 2}, {1, 1, 0, 0}});
}
AnimationCurve AnimationCurve::easeInOut() {
    return AnimationCurve({{0, 0, 0, 0}, {1, 1, 0, 0}});
}

}  // namespace engine
