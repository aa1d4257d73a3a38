#pragma once
// A ribbon behind a moving object: it records where the object was over the last `lifetime` seconds.

#include <cstddef>
#include <vector>

#include "engine/core/math.h"
#include "engine/object/component.h"

namespace engine {

class TrailRenderer : public ComponentOf<TrailRenderer> {
public:
    /// points a trail keeps at most
    static constexpr std::size_t kMaxPoints = 256;

    /// Holds room for kMaxPoints from the start, and so does a copy (a pooled bullet's trail made at
    /// load): a trail allocates nothing in play.
    TrailRenderer() { points_.reserve(kMaxPoints); }
    TrailRenderer(const TrailRenderer& other);

    /// seconds a point stays in the trail
    float lifetime = 0.3f;
    /// world units
    float startWidth = 0.1f;
    float endWidth = 0.f;
    Color color{1, 0.9f, 0.6f, 1};
    /// world units a new point needs to be from the last
    float minVertexDistance = 0.1f;

    struct Point {
        Vec3 position;
        double time;  // scaled
    };

    /// Forgets every point, so a pooled bullet does not draw a streak from where it was before.
    void clear() { points_.clear(); }
    const std::vector<Point>& points() const { return points_; }

    void lateUpdate() override;

private:
    std::vector<Point> points_;
};

}  // namespace engine
