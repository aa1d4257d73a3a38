/*
 * Records the object's position late in each frame and drops points older than lifetime. New
 * points go at the back, so the list runs from oldest to newest.
 */
#include "engine/render/trail_renderer.h"

#include <algorithm>

#include "engine/object/world.h"

namespace engine {

TrailRenderer::TrailRenderer(const TrailRenderer& other)
    : ComponentOf(other),
      lifetime(other.lifetime),
      startWidth(other.startWidth),
      endWidth(other.endWidth),
      color(other.color),
      minVertexDistance(other.minVertexDistance) {
    // Reserving before the assignment keeps the full room; copying alone promises space only for
    // the points present.
    points_.reserve(kMaxPoints);
    points_ = other.points_;
}

void TrailRenderer::lateUpdate() {
    const double now = time().time();
    std::erase_if(points_, [&](const Point& p) { return now - p.time > lifetime; });
    const Vec3 here = object().position();
    if (points_.empty() || glm::distance(points_.back().position, here) >= minVertexDistance) {
        // A full trail takes no new point until old ones expire.
        if (points_.size() < kMaxPoints) points_.push_back({here, now});
    }
}

}  // namespace engine
