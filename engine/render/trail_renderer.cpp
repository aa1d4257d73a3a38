#include "engine/render/trail_renderer.h"

#include <algorithm>

#include "engine/object/world.h"

namespace engine {

void TrailRenderer::onEnable() { points_.reserve(64); }

void TrailRenderer::lateUpdate() {
    const double now = time().time();
    std::erase_if(points_, [&](const Point& p) { return now - p.time > lifetime; });
    const Vec3 here = object().position();
    if (points_.empty() || glm::distance(points_.back().position, here) >= minVertexDistance) {
        if (points_.size() < 256) points_.push_back({here, now});
    }
}

}  // namespace engine
