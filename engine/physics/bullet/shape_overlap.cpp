#include "engine/physics/bullet/shape_overlap.h"

#include <algorithm>
#include <cmath>

namespace engine::detail {
namespace {

/// golden-section steps over a segment: its parameter is then known to 1e-8 of its length
constexpr int kSearchSteps = 40;
/// below this, the cross product of two box axes is no axis to test
constexpr float kParallel = 1e-6f;
/// two box axes whose cosine is this close to 1 are parallel to float precision
constexpr float kAligned = 2e-7f;

/// A point in the frame of a placed shape.
btVector3 toLocal(const btTransform& frame, const btVector3& p) {
    return (p - frame.getOrigin()) * frame.getBasis();
}

/// Squared distance from a point in a box's frame to the box.
float localBoxDistance2(const Vec3& half, const btVector3& p) {
    float sum = 0;
    for (int i = 0; i < 3; ++i) {
        const float excess = std::abs(p[i]) - half[i];
        if (excess > 0) sum += excess * excess;
    }
    return sum;
}

bool insideBox(const Vec3& half, const btVector3& p) {
    return std::abs(p.x()) <= half.x && std::abs(p.y()) <= half.y && std::abs(p.z()) <= half.z;
}

/// A capsule's segment, between the centres of its caps.
void segmentOf(const PlacedShape& s, btVector3& p0, btVector3& p1) {
    const btVector3 along = s.frame.getBasis().getColumn(s.dims.axis) * s.dims.halfSegment;
    p0 = s.frame.getOrigin() - along;
    p1 = s.frame.getOrigin() + along;
}

float pointSegmentDistance2(const btVector3& p, const btVector3& a, const btVector3& b) {
    const btVector3 ab = b - a;
    const float length2 = ab.length2();
    const float t = length2 > 0 ? std::clamp((p - a).dot(ab) / length2, 0.f, 1.f) : 0.f;
    return (p - (a + ab * t)).length2();
}

/// The closest approach of two segments, squared (after Ericson, Real-Time Collision Detection 5.1.9).
float segmentSegmentDistance2(const btVector3& p0, const btVector3& p1, const btVector3& q0,
                              const btVector3& q1) {
    const btVector3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
    const float a = d1.length2(), e = d2.length2(), f = d2.dot(r);
    float s = 0, t = 0;
    if (a <= 1e-12f && e <= 1e-12f) {
        // both points
    } else if (a <= 1e-12f) {
        t = std::clamp(f / e, 0.f, 1.f);
    } else {
        const float c = d1.dot(r);
        if (e <= 1e-12f) {
            s = std::clamp(-c / a, 0.f, 1.f);
        } else {
            const float b = d1.dot(d2);
            const float denominator = a * e - b * b;
            s = denominator > 0 ? std::clamp((b * f - c * e) / denominator, 0.f, 1.f) : 0.f;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.f, 1.f);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.f, 1.f);
            }
        }
    }
    return ((p0 + d1 * s) - (q0 + d2 * t)).length2();
}

/// Whether a segment, given in a box's frame, comes within `reach` of the box.
bool localSegmentNearBox(const btVector3& a, const btVector3& b, const Vec3& half, float reach) {
    const float reach2 = reach * reach;
    if (localBoxDistance2(half, a) <= reach2 || localBoxDistance2(half, b) <= reach2) return true;
    // the segment's bounds lie no nearer the box than the segment does
    float gap2 = 0;
    for (int i = 0; i < 3; ++i) {
        const float gap = std::max({0.f, std::min(a[i], b[i]) - half[i], -half[i] - std::max(a[i], b[i])});
        gap2 += gap * gap;
    }
    if (gap2 > reach2) return false;
    // the distance to a convex shape is convex along a segment: close in on its least
    constexpr float kGolden = 0.381966f;
    const btVector3 ab = b - a;
    const auto at = [&](float t) { return localBoxDistance2(half, a + ab * t); };
    float lo = 0, hi = 1;
    float x1 = lo + kGolden * (hi - lo), x2 = hi - kGolden * (hi - lo);
    float f1 = at(x1), f2 = at(x2);
    for (int i = 0; i < kSearchSteps; ++i) {
        if (std::min(f1, f2) <= reach2) return true;
        if (f1 < f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = lo + kGolden * (hi - lo);
            f1 = at(x1);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = hi - kGolden * (hi - lo);
            f2 = at(x2);
        }
    }
    return std::min(f1, f2) <= reach2;
}

bool segmentNearBox(const btVector3& a, const btVector3& b, const PlacedShape& box, float reach) {
    return localSegmentNearBox(toLocal(box.frame, a), toLocal(box.frame, b), box.dims.halfExtents, reach);
}

btVector3 corner(const PlacedShape& box, int i) {
    const Vec3& h = box.dims.halfExtents;
    return box.frame(btVector3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z));
}

/// Whether an edge of box `edges` comes within reach of `box`.
bool edgesNearBox(const PlacedShape& edges, const PlacedShape& box, float reach) {
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 3; ++k)
            if (!(i & (1 << k)) && segmentNearBox(corner(edges, i), corner(edges, i | (1 << k)), box, reach))
                return true;
    return false;
}

/// Separating axes (after Ericson 4.4.1) settle nearly every pair: the largest gap along any axis is no
/// more than the distance, and boxes with no gap along any axis overlap. What is left is a gap below
/// reach, where the distance is the least from an edge of one box to the other box.
bool boxesNear(const PlacedShape& a, const PlacedShape& b, float reach) {
    // b's centre in a's frame, and the usual trigger pair: one box around the other's centre
    const btVector3 centre = toLocal(a.frame, b.frame.getOrigin());
    if (insideBox(a.dims.halfExtents, centre) ||
        insideBox(b.dims.halfExtents, toLocal(b.frame, a.frame.getOrigin())))
        return true;
    // plain arrays: indexing a glm vector by a variable goes through a switch
    const float ha[3] = {a.dims.halfExtents.x, a.dims.halfExtents.y, a.dims.halfExtents.z};
    const float hb[3] = {b.dims.halfExtents.x, b.dims.halfExtents.y, b.dims.halfExtents.z};
    const float t[3] = {centre.x(), centre.y(), centre.z()};
    const btMatrix3x3 rm = a.frame.getBasis().transposeTimes(b.frame.getBasis());  // a's axes on b's
    float r[3][3], absR[3][3];
    float mostAligned = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = rm[i][j];
            absR[i][j] = std::abs(r[i][j]) + 1e-6f;
            mostAligned = std::max(mostAligned, std::abs(r[i][j]));
        }
    // a gap beyond reach along any axis settles it; a smaller one leaves it open
    bool gapped = false;
    for (int i = 0; i < 3; ++i) {
        const float gap =
            std::abs(t[i]) - (ha[i] + hb[0] * absR[i][0] + hb[1] * absR[i][1] + hb[2] * absR[i][2]);
        if (gap > reach) return false;
        gapped = gapped || gap > 0;
    }
    for (int j = 0; j < 3; ++j) {
        const float along = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        const float gap =
            std::abs(along) - (ha[0] * absR[0][j] + ha[1] * absR[1][j] + ha[2] * absR[2][j] + hb[j]);
        if (gap > reach) return false;
        gapped = gapped || gap > 0;
    }
    // With an axis of one box along an axis of the other (to float precision: boxes turned only about
    // the up axis, as most are), every cross product of axes lies along a face axis already tested.
    if (mostAligned < 1.f - kAligned) {
        // The axis a_i x b_j is made of the two other coordinates u, v of b_j in a's frame: the gap along
        // it is span / sqrt(u^2 + v^2). (1 - r_ij^2 would lose most of its digits for axes a few degrees
        // apart, and put a long reach's edge 0.1 mm off.)
        const auto cross = [&](float u, float v, float along, float ra, float rb) {
            const float length2 = u * u + v * v;
            if (length2 < kParallel * kParallel) return true;
            const float span = std::abs(along) - (ra + rb);
            if (span <= 0) return true;
            gapped = true;
            return span * span <= reach * reach * length2;
        };
        const bool open =
            cross(r[1][0], r[2][0], t[2] * r[1][0] - t[1] * r[2][0], ha[1] * absR[2][0] + ha[2] * absR[1][0],
                  hb[1] * absR[0][2] + hb[2] * absR[0][1]) &&
            cross(r[1][1], r[2][1], t[2] * r[1][1] - t[1] * r[2][1], ha[1] * absR[2][1] + ha[2] * absR[1][1],
                  hb[0] * absR[0][2] + hb[2] * absR[0][0]) &&
            cross(r[1][2], r[2][2], t[2] * r[1][2] - t[1] * r[2][2], ha[1] * absR[2][2] + ha[2] * absR[1][2],
                  hb[0] * absR[0][1] + hb[1] * absR[0][0]) &&
            cross(r[0][0], r[2][0], t[0] * r[2][0] - t[2] * r[0][0], ha[0] * absR[2][0] + ha[2] * absR[0][0],
                  hb[1] * absR[1][2] + hb[2] * absR[1][1]) &&
            cross(r[0][1], r[2][1], t[0] * r[2][1] - t[2] * r[0][1], ha[0] * absR[2][1] + ha[2] * absR[0][1],
                  hb[0] * absR[1][2] + hb[2] * absR[1][0]) &&
            cross(r[0][2], r[2][2], t[0] * r[2][2] - t[2] * r[0][2], ha[0] * absR[2][2] + ha[2] * absR[0][2],
                  hb[0] * absR[1][1] + hb[1] * absR[1][0]) &&
            cross(r[0][0], r[1][0], t[1] * r[0][0] - t[0] * r[1][0], ha[0] * absR[1][0] + ha[1] * absR[0][0],
                  hb[1] * absR[2][2] + hb[2] * absR[2][1]) &&
            cross(r[0][1], r[1][1], t[1] * r[0][1] - t[0] * r[1][1], ha[0] * absR[1][1] + ha[1] * absR[0][1],
                  hb[0] * absR[2][2] + hb[2] * absR[2][0]) &&
            cross(r[0][2], r[1][2], t[1] * r[0][2] - t[0] * r[1][2], ha[0] * absR[1][2] + ha[1] * absR[0][2],
                  hb[0] * absR[2][1] + hb[1] * absR[2][0]);
        if (!open) return false;
    }
    return !gapped || edgesNearBox(a, b, reach) || edgesNearBox(b, a, reach);
}

float boundOf(const ShapeDims& d) {
    switch (d.kind) {
        case ShapeKind::Box:
            return glm::length(d.halfExtents);
        case ShapeKind::Sphere:
            return d.radius;
        case ShapeKind::Capsule:
            return d.halfSegment + d.radius;
    }
    return 0;
}

/// Spheres first, then capsules, then boxes.
int rank(ShapeKind k) {
    return k == ShapeKind::Sphere ? 0 : k == ShapeKind::Capsule ? 1 : 2;
}

}  // namespace

bool withinDistance(const PlacedShape& first, const PlacedShape& second, float distance) {
    // spheres about the centres that hold the shapes
    const btVector3 between = second.frame.getOrigin() - first.frame.getOrigin();
    const float most = boundOf(first.dims) + boundOf(second.dims) + distance;
    if (between.length2() > most * most) return false;
    const bool inOrder = rank(first.dims.kind) <= rank(second.dims.kind);
    const PlacedShape& a = inOrder ? first : second;
    const PlacedShape& b = inOrder ? second : first;
    const float radiusA = a.dims.kind == ShapeKind::Box ? 0.f : a.dims.radius;
    const float radiusB = b.dims.kind == ShapeKind::Box ? 0.f : b.dims.radius;
    const float reach = distance + radiusA + radiusB;
    if (a.dims.kind == ShapeKind::Sphere) {
        const btVector3& centre = a.frame.getOrigin();
        switch (b.dims.kind) {
            case ShapeKind::Sphere:
                return between.length2() <= reach * reach;
            case ShapeKind::Capsule: {
                btVector3 q0, q1;
                segmentOf(b, q0, q1);
                return pointSegmentDistance2(centre, q0, q1) <= reach * reach;
            }
            case ShapeKind::Box:
                return localBoxDistance2(b.dims.halfExtents, toLocal(b.frame, centre)) <= reach * reach;
        }
    }
    if (a.dims.kind == ShapeKind::Capsule) {
        btVector3 p0, p1;
        segmentOf(a, p0, p1);
        if (b.dims.kind == ShapeKind::Capsule) {
            btVector3 q0, q1;
            segmentOf(b, q0, q1);
            return segmentSegmentDistance2(p0, p1, q0, q1) <= reach * reach;
        }
        return segmentNearBox(p0, p1, b, reach);
    }
    return boxesNear(a, b, distance);
}

}  // namespace engine::detail
