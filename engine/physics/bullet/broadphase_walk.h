#pragma once
// Walks of Bullet's broadphase trees that allocate nothing in steady play: the leaves within a box, and
// the leaves along a ray grown by a radius, the nearer first. Private to engine/physics.

#include <btBulletDynamicsCommon.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/math.h"

namespace engine::detail {

class BroadphaseWalk {
public:
    explicit BroadphaseWalk(btDbvtBroadphase& broadphase) : broadphase_(broadphase) {}

    /// Visits (object, proxy) for every leaf whose bounds meet the box.
    template <class Visit>
    void forEachInBox(const btVector3& min, const btVector3& max, Visit&& visit);
    /// Visits the proxy of every leaf whose bounds, grown by radius, the ray meets within reach, the nearer
    /// subtree first. visit may shorten reach as it finds hits, which prunes everything farther away.
    template <class Visit>
    void forEachAlong(const Vec3& origin, const Vec3& direction, float radius, const float& reach,
                      Visit&& visit);

private:
    btDbvtBroadphase& broadphase_;
    btNodeStack nodeStack_;
    std::vector<std::pair<const btDbvtNode*, float>> rayStack_;  // with where the ray enters it
};

template <class Visit>
inline void BroadphaseWalk::forEachInBox(const btVector3& min, const btVector3& max, Visit&& visit) {
    struct Leaves : btDbvt::ICollide {
        using btDbvt::ICollide::Process;
        explicit Leaves(Visit& v) : visit(v) {}
        void Process(const btDbvtNode* leaf) override {
            auto* proxy = static_cast<btBroadphaseProxy*>(leaf->data);
            visit(*static_cast<btCollisionObject*>(proxy->m_clientObject), *proxy);
        }
        Visit& visit;
    };
    Leaves leaves(visit);
    const btDbvtVolume volume = btDbvtVolume::FromMM(min, max);
    for (btDbvt& tree : broadphase_.m_sets)
        tree.collideTVNoStackAlloc(tree.m_root, volume, nodeStack_, leaves);
}

template <class Visit>
inline void BroadphaseWalk::forEachAlong(const Vec3& origin, const Vec3& direction, float radius,
                                         const float& reach, Visit&& visit) {
    float inverse[4] = {0, 0, 0, 0}, start[4] = {0, 0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        inverse[i] = direction[i] != 0 ? 1 / direction[i] : BT_LARGE_FLOAT;
        start[i] = origin[i];
    }
    // Where the ray enters a node's box grown by radius, or a value beyond any reach when it misses. Per
    // axis: the two slab distances, the nearer and the farther; the selections compile to min and max
    // rather than to branches, and the vector form does the same arithmetic as the plain one, lane by lane.
#if defined(__SSE2__)
    const __m128 grow = _mm_set1_ps(radius), from = _mm_loadu_ps(start), scale = _mm_loadu_ps(inverse);
    const auto entry = [&](const btDbvtNode* n) {
        const __m128 a =
            _mm_mul_ps(_mm_sub_ps(_mm_sub_ps(_mm_loadu_ps(&n->volume.Mins().x()), grow), from), scale);
        const __m128 b =
            _mm_mul_ps(_mm_sub_ps(_mm_add_ps(_mm_loadu_ps(&n->volume.Maxs().x()), grow), from), scale);
        alignas(16) float near[4], far[4];
        _mm_store_ps(near, _mm_min_ps(b, a));  // b < a ? b : a
        _mm_store_ps(far, _mm_max_ps(a, b));   // a > b ? a : b
        float enter = 0, exit = BT_LARGE_FLOAT;
        for (int i = 0; i < 3; ++i) {
            enter = near[i] > enter ? near[i] : enter;
            exit = far[i] < exit ? far[i] : exit;
        }
        return enter <= exit ? enter : BT_LARGE_FLOAT;
    };
#else
    const auto entry = [&](const btDbvtNode* n) {
        const btVector3& lo = n->volume.Mins();
        const btVector3& hi = n->volume.Maxs();
        float enter = 0, exit = BT_LARGE_FLOAT;
        for (int i = 0; i < 3; ++i) {
            const float a = (lo[i] - radius - start[i]) * inverse[i];
            const float b = (hi[i] + radius - start[i]) * inverse[i];
            const float near = b < a ? b : a, far = a > b ? a : b;
            enter = near > enter ? near : enter;
            exit = far < exit ? far : exit;
        }
        return enter <= exit ? enter : BT_LARGE_FLOAT;
    };
#endif
    for (const btDbvt& tree : broadphase_.m_sets) {
        if (!tree.m_root) continue;
        rayStack_.clear();
        rayStack_.emplace_back(tree.m_root, entry(tree.m_root));
        while (!rayStack_.empty()) {
            const auto [n, enter] = rayStack_.back();
            rayStack_.pop_back();
            if (enter > reach) continue;  // reach may have shrunk since it was pushed
            if (n->isleaf()) {
                visit(*static_cast<const btBroadphaseProxy*>(n->data));
                continue;
            }
            const float t0 = entry(n->childs[0]), t1 = entry(n->childs[1]);
            // the farther first, so the nearer is taken next; one beyond reach now stays beyond it
            const bool firstNearer = t0 <= t1;
            const float tFar = firstNearer ? t1 : t0, tNear = firstNearer ? t0 : t1;
            if (tFar <= reach) rayStack_.emplace_back(n->childs[firstNearer ? 1 : 0], tFar);
            if (tNear <= reach) rayStack_.emplace_back(n->childs[firstNearer ? 0 : 1], tNear);
        }
    }
}

}  // namespace engine::detail
