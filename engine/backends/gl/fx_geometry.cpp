#include "engine/backends/gl/fx_geometry.h"

#include <algorithm>
#include <cmath>

namespace engine::gl {

namespace {

constexpr float kDegrees = 3.14159265358979f / 180.f;
constexpr float kFlareCoreScale = 0.3f;  // the star at a flare's centre, relative to its halo
/// far-to-near quads of one blend split into at most this many runs of soft and other shapes; past it
/// they draw as one run with the general program
constexpr size_t kMaxSortedRuns = 8;
/// runs a frame has room for from the start: each of the four blends' sorted runs
constexpr size_t kGroupRoom = 4 * kMaxSortedRuns;
constexpr size_t kRibbonPointRoom = 64;  // a trail's points, as the scene keeps them

Vec3 safeNormalize(Vec3 v, Vec3 fallback) {
    const float len2 = glm::dot(v, v);
    return len2 > 1e-12f ? v / std::sqrt(len2) : fallback;
}

// Order of the groups: blended geometry first (sorted), then additive, then overlays without depth.
int groupIndex(BlendMode blend, bool depthTest) {
    return (depthTest ? 0 : 2) + (blend == BlendMode::Additive ? 1 : 0);
}

}  // namespace

ViewBasis ViewBasis::fromCamera(const CameraDesc& camera) {
    ViewBasis b;
    b.position = camera.position;
    b.right = camera.rotation * Vec3(1, 0, 0);
    b.up = camera.rotation * Vec3(0, 1, 0);
    b.forward = camera.rotation * Vec3(0, 0, 1);
    return b;
}

void FxBuilder::quad(BlendMode blend, bool depthTest, const Vec3 corners[4], Vec4 color0, Vec4 color1,
                     QuadShape shape) {
    Pending p;
    p.blend = blend;
    p.depthTest = depthTest;
    p.soft = shape == QuadShape::Soft;
    const Vec3 center = (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f;
    p.distance = glm::dot(center - view_.position, view_.forward);
    if (!std::isfinite(p.distance)) p.distance = 0.f;  // the sort needs an order
    static const Vec2 uvs[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i)
        p.v[i] = {corners[i], uvs[i], (i == 0 || i == 3) ? color0 : color1, float(shape)};
    pending_.push_back(p);
}

void FxBuilder::billboard(BlendMode blend, bool depthTest, Vec3 center, Vec2 size, float spinDegrees,
                          Vec4 color, QuadShape shape) {
    const float c = std::cos(spinDegrees * kDegrees), s = std::sin(spinDegrees * kDegrees);
    const Vec3 r = (view_.right * c + view_.up * s) * (size.x * 0.5f);
    const Vec3 u = (view_.up * c - view_.right * s) * (size.y * 0.5f);
    const Vec3 corners[4] = {center - r - u, center + r - u, center + r + u, center - r + u};
    quad(blend, depthTest, corners, color, color, shape);
}

void FxBuilder::ribbon(std::span<const Vec3> points, float headWidth, float tailWidth, Vec4 headColor,
                       Vec4 tailColor, BlendMode blend) {
    const size_t n = points.size();
    if (n < 2) return;
    // One side vector a point, across the local direction and the line of sight, so segments join.
    std::vector<Vec3>& side = side_;  // kept for its room
    side.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const Vec3 tangent = points[std::min(i + 1, n - 1)] - points[i > 0 ? i - 1 : 0];
        const Vec3 toEye = view_.position - points[i];
        const float t = float(i) / float(n - 1);  // 0 at the tail, 1 at the head
        const float width = tailWidth + (headWidth - tailWidth) * t;
        side[i] = safeNormalize(glm::cross(tangent, toEye), view_.up) * (width * 0.5f);
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        const float t0 = float(i) / float(n - 1), t1 = float(i + 1) / float(n - 1);
        const Vec3 corners[4] = {points[i] - side[i], points[i + 1] - side[i + 1],
                                 points[i + 1] + side[i + 1], points[i] + side[i]};
        // Corners 0 and 3 take the first colour: they lie at point i.
        quad(blend, true, corners, tailColor + (headColor - tailColor) * t0,
             tailColor + (headColor - tailColor) * t1, QuadShape::Beam);
    }
}

FxBuilder::FxBuilder() {
    // Every list a frame fills gets a busy frame's room at once: a frame busier than any before it would
    // otherwise take more from the heap in the middle of play.
    pending_.reserve(kQuadRoom);
    order_.reserve(kQuadRoom);
    vertices_.reserve(kQuadRoom * 4);
    groups_.reserve(kGroupRoom);
    side_.reserve(kRibbonPointRoom);
}

void FxBuilder::build(const FrameDesc& frame, std::span<const float> flaresShown) {
    view_ = ViewBasis::fromCamera(frame.camera);
    pending_.clear();

    for (const SpriteDesc& s : frame.sprites) {
        if (s.billboard) {
            billboard(s.blend, s.depthTest, s.position, s.size, s.spin, s.color, s.shape);
        } else {
            const Vec3 r = s.rotation * Vec3(s.size.x * 0.5f, 0, 0);
            const Vec3 u = s.rotation * Vec3(0, s.size.y * 0.5f, 0);
            const Vec3 corners[4] = {s.position - r - u, s.position + r - u, s.position + r + u,
                                     s.position - r + u};
            quad(s.blend, s.depthTest, corners, s.color, s.color, s.shape);
        }
    }
    for (const LineDesc& l : frame.lines) {
        const Vec3 ends[2] = {l.from, l.to};
        ribbon(ends, l.endWidth, l.startWidth, l.endColor, l.startColor, l.blend);
    }
    for (const TrailDesc& t : frame.trails)
        ribbon(t.points, t.headWidth, t.tailWidth, t.headColor, t.tailColor, t.blend);
    for (const ParticleBatch& batch : frame.particles)
        for (const ParticleDesc& p : batch.particles)
            billboard(batch.blend, true, p.position, Vec2(p.size, p.size * p.stretch), p.rotation, p.color,
                      batch.shape);
    for (size_t i = 0; i < frame.flares.size(); ++i) {
        const FlareDesc& f = frame.flares[i];
        const float shown = i < flaresShown.size() ? flaresShown[i] : 1.f;
        if (!(f.brightness > 0.f) || !(shown > 0.f)) continue;
        // Hidden in part, a flare dims but keeps its size: it is the same light, seen less.
        const Vec4 color(f.color, std::min(f.brightness, 1.f) * std::min(shown, 1.f));
        const float size = f.size * f.brightness;
        billboard(BlendMode::Additive, false, f.position, Vec2(size), 0.f, color, QuadShape::Soft);
        billboard(BlendMode::Additive, false, f.position, Vec2(size * kFlareCoreScale * 2.f), 0.f,
                  Vec4(glm::mix(f.color, Vec3(1.f), 0.6f), color.a), QuadShape::Star);
    }

    order_.resize(pending_.size());
    for (size_t i = 0; i < order_.size(); ++i) order_[i] = i;
    // in place, ties in the order of arrival: std::stable_sort would take a buffer from the heap each frame
    std::sort(order_.begin(), order_.end(), [&](size_t a, size_t b) {
        const Pending& pa = pending_[a];
        const Pending& pb = pending_[b];
        const int ga = groupIndex(pa.blend, pa.depthTest), gb = groupIndex(pb.blend, pb.depthTest);
        if (ga != gb) return ga < gb;
        // Additive quads add up the same in any order.
        if (pa.blend == BlendMode::Additive) {
            if (pa.soft != pb.soft) return pa.soft;
        } else if (pa.distance != pb.distance) {
            return pa.distance > pb.distance;
        }
        return a < b;
    });

    groups_.clear();
    vertices_.clear();
    const auto newGroup = [&](const Pending& p) {
        groups_.push_back({p.blend, p.depthTest, p.soft, vertices_.size() / 4, 0});
    };
    int current = -1;
    size_t firstOfBlend = 0;
    bool scattered = false;  // this blend's quads draw as one run
    for (size_t i : order_) {
        const Pending& p = pending_[i];
        const int g = groupIndex(p.blend, p.depthTest);
        if (g != current) {
            firstOfBlend = groups_.size();
            scattered = false;
            newGroup(p);
            current = g;
        } else if (!scattered && groups_.back().softOnly != p.soft) {
            if (groups_.size() - firstOfBlend < kMaxSortedRuns) {
                newGroup(p);
            } else {
                // The blend's runs lie one after another in the vertices: joined, they make one range.
                FxGroup& merged = groups_[firstOfBlend];
                merged.softOnly = false;
                for (size_t k = firstOfBlend + 1; k < groups_.size(); ++k) merged.quads += groups_[k].quads;
                groups_.resize(firstOfBlend + 1);
                scattered = true;
            }
        }
        vertices_.insert(vertices_.end(), p.v, p.v + 4);
        ++groups_.back().quads;
    }
}

}  // namespace engine::gl
