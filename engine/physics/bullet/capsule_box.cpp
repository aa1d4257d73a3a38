/*
 * Finds the contacts of a capsule and a box from the segment at the capsule's core, working in the
 * box's frame. When the segment stays clear of the box, each contact runs along the line between a
 * point of the segment and its nearest box point, less the radius. When it touches or crosses the
 * box that line has no direction, so the capsule is pushed out through the cheapest face instead.
 * The results go into one manifold that the algorithm holds for its whole life, flipped when
 * Bullet passes the box first.
 */
#include "engine/physics/bullet/capsule_box.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::detail {
namespace {

/// An end of the segment this much of its length away from the nearest point gets a contact of its own,
/// so that a capsule lying on a face rests on both ends.
constexpr float kSeparateEnd = 0.05f;

// The point of the box nearest to p. The box is aligned with the axes here, so each axis clamps on
// its own, and a point inside comes back unchanged. The half extents must not be negative.
btVector3 clampToBox(const btVector3& p, const btVector3& h) {
    return btVector3(std::clamp(p.x(), -h.x(), h.x()), std::clamp(p.y(), -h.y(), h.y()),
                     std::clamp(p.z(), -h.z(), h.z()));
}

struct Contact {
    btVector3 normal;  // from the box towards the capsule, in the box's frame
    btVector3 onBox;   // in the box's frame
    float depth;       // negative when they overlap
};

/// The segment crosses the box: pushed out along the face normal that needs the shortest push.
Contact faceContact(const btVector3& a, const btVector3& b, const btVector3& h, float radius) {
    Contact best{btVector3(0, 1, 0), btVector3(0, 0, 0), std::numeric_limits<float>::max()};
    for (int i = 0; i < 3; ++i) {
        for (const float side : {1.f, -1.f}) {
            // Along a straight segment the extreme lies at an end, so the end furthest behind this
            // face decides how far the segment must move.
            const bool aDeeper = side * a[i] < side * b[i];
            const btVector3& deepest = aDeeper ? a : b;
            // With h = 1, side = 1 and the deeper end at 0.2, the push is 0.8. On equal pushes the
            // face tried first wins.
            const float push = h[i] - side * deepest[i];
            if (push < best.depth) {
                btVector3 normal(0, 0, 0);
                normal[i] = side;
                btVector3 onBox = clampToBox(deepest, h);
                // The clamp brings an end that sticks out past another face back onto the box,
                // then this moves the point to the chosen face.
                onBox[i] = side * h[i];
                best = {normal, onBox, push};
            }
        }
    }
    // The push only brings the core segment to the face, and the radius must clear it too: a push
    // of 0.3 with radius 0.5 gives a depth of -0.8.
    best.depth = -(best.depth + radius);
    return best;
}

}  // namespace

SegmentBoxApproach closestSegmentBox(const btVector3& a, const btVector3& b, const btVector3& h) {
    const btVector3 d = b - a;
    // Between two crossings of a face plane each axis is inside its slab or beyond one side of it for the
    // whole stretch, so the squared distance there is one quadratic in t.
    float cuts[8];
    // Eight entries suffice: the two ends and at most two face planes on each of three axes.
    int n = 0;
    cuts[n++] = 0;
    cuts[n++] = 1;
    for (int i = 0; i < 3; ++i) {
        // A segment parallel to these faces never crosses them, and the division below would be by
        // zero.
        if (d[i] == 0) continue;
        for (const float face : {-h[i], h[i]}) {
            const float t = (face - a[i]) / d[i];
            if (t > 0 && t < 1) cuts[n++] = t;
        }
    }
    for (int i = 1; i < n; ++i)  // a handful: insertion
        for (int j = i; j > 0 && cuts[j] < cuts[j - 1]; --j) std::swap(cuts[j], cuts[j - 1]);
    const auto distance2At = [&](float t) {
        const btVector3 p = a + d * t;
        return (p - clampToBox(p, h)).length2();
    };
    SegmentBoxApproach best{0, distance2At(0)};
    for (int k = 0; k + 1 < n; ++k) {
        const float t0 = cuts[k], t1 = cuts[k + 1];
        if (t1 <= t0) continue;
        // No face plane is crossed within the stretch, so its midpoint tells for the whole of it
        // which side each axis is on.
        const btVector3 mid = a + d * (0.5f * (t0 + t1));
        // The squared distance sums (a + t d - bound)^2 over the axes outside their slab, and is
        // least at t = -lin / quad. For a = (0, 3, 0), b = (3, 0, 0) and h = (1, 1, 1), the
        // stretch from 1/3 to 2/3 has quad = 18 and lin = -9. That gives t = 0.5 and a squared
        // distance of 0.5.
        float quad = 0, lin = 0;
        for (int i = 0; i < 3; ++i) {
            const float bound = mid[i] > h[i] ? h[i] : mid[i] < -h[i] ? -h[i] : mid[i];
            if (bound == mid[i]) continue;  // inside this slab along the stretch
            quad += d[i] * d[i];
            lin += (a[i] - bound) * d[i];
        }
        // A zero quad means the distance is constant, as for a capsule lying flat over a face, so
        // the start of the stretch stands for all of it.
        const float t = quad > 0 ? std::clamp(-lin / quad, t0, t1) : t0;
        const float d2 = distance2At(t);
        if (d2 < best.distance2) best = {t, d2};
    }
    const float end = distance2At(1);
    if (end < best.distance2) best = {1, end};
    return best;
}

CapsuleBoxAlgorithm::CapsuleBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& info,
                                         const btCollisionObjectWrapper* body0,
                                         const btCollisionObjectWrapper* body1)
    : btActivatingCollisionAlgorithm(info, body0, body1) {
    manifold_ = m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
}

CapsuleBoxAlgorithm::~CapsuleBoxAlgorithm() {
    if (manifold_) m_dispatcher->releaseManifold(manifold_);
}

void CapsuleBoxAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                           const btCollisionObjectWrapper* body1, const btDispatcherInfo&,
                                           btManifoldResult* result) {
    if (!manifold_) return;
    result->setPersistentManifold(manifold_);
    const bool capsuleFirst = body0->getCollisionShape()->getShapeType() == CAPSULE_SHAPE_PROXYTYPE;
    const btCollisionObjectWrapper* capsuleSide = capsuleFirst ? body0 : body1;
    const btCollisionObjectWrapper* boxSide = capsuleFirst ? body1 : body0;
    const auto* capsule = static_cast<const btCapsuleShape*>(capsuleSide->getCollisionShape());
    const auto* box = static_cast<const btBoxShape*>(boxSide->getCollisionShape());

    const btTransform& boxPose = boxSide->getWorldTransform();
    const btTransform toBox = boxPose.inverse() * capsuleSide->getWorldTransform();
    btVector3 halfAxis(0, 0, 0);
    halfAxis[capsule->getUpAxis()] = capsule->getHalfHeight();
    const btVector3 a = toBox(-halfAxis), b = toBox(halfAxis);
    const btVector3 h = box->getHalfExtentsWithMargin();
    const float radius = capsule->getRadius();
    // Gaps up to this distance are still reported, so a contact can exist slightly before the
    // surfaces meet.
    const float reach = manifold_->getContactBreakingThreshold();

    const auto report = [&](const Contact& c) {
        if (c.depth >= reach) return;
        const btVector3 normal = boxPose.getBasis() * c.normal;
        const btVector3 onBox = boxPose(c.onBox);
        // Bullet wants the point on the second body and the normal pointing from it to the first.
        // With the box second the values fit as they are. Otherwise the normal flips and the point
        // moves to the capsule's surface: a box top at y = 1 and a depth of 0.1 give y = 1.1.
        if (capsuleFirst)
            result->addContactPoint(normal, onBox, c.depth);
        else
            result->addContactPoint(-normal, onBox + normal * c.depth, c.depth);
    };
    const auto outside = [&](const btVector3& p, float distance2) {
        // Callers pass only squared distances above 1e-12, so the division below has a usable
        // length. A distance of 0.4 with radius 0.5 gives a depth of -0.1.
        const float distance = std::sqrt(distance2);
        const btVector3 onBox = clampToBox(p, h);
        return Contact{(p - onBox) / distance, onBox, distance - radius};
    };

    const SegmentBoxApproach near = closestSegmentBox(a, b, h);
    if (near.distance2 <= 1e-12f) {
        report(faceContact(a, b, h, radius));
    } else {
        report(outside(a + (b - a) * near.t, near.distance2));
        for (const float t : {0.f, 1.f}) {
            // With the nearest point at t = 0.03, the end at 0 would almost repeat it and is
            // skipped, while the end at 1 gets its own contact.
            if (std::abs(t - near.t) < kSeparateEnd) continue;
            const btVector3& end = t == 0 ? a : b;
            const float d2 = (end - clampToBox(end, h)).length2();
            if (d2 > 1e-12f) report(outside(end, d2));
        }
    }
    // The manifold keeps points from earlier steps, and refreshing drops those that have since
    // moved apart.
    if (manifold_->getNumContacts()) result->refreshContactPoints();
}

btCollisionAlgorithm* CapsuleBoxAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
    const btCollisionObjectWrapper* body1) {
    // The memory belongs to the dispatcher, so the algorithm must be freed through it and not with
    // delete.
    void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CapsuleBoxAlgorithm));
    return new (memory) CapsuleBoxAlgorithm(info, body0, body1);
}

void useCapsuleBoxContacts(btCollisionDispatcher& dispatcher, CapsuleBoxAlgorithm::CreateFunc& create) {
    // The dispatcher keeps the address of create, which must stay valid for as long as pairs are
    // made.
    dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &create);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, &create);
}

}  // namespace engine::detail
