#pragma once
// Walks of Bullet's broadphase trees that allocate nothing in steady play: the leaves within a box, and
// the leaves along a ray grown by a radius, the nearer first. Private to engine/physics.

#include <btBulletDynamicsCommon.h>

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
    float inverse[3], start[3];
    for (int i = 0; i < 3; ++i) {
        inverse[i] = direction[i] != 0 ? 1 / direction[i] : BT_LARGE_FLOAT;
        start[i] = origin[i];
    }
    // where the ray enters a node's box grown by radius, or a value beyond any reach when it misses
    const auto entry = [&](const btDbvtNode* n) {
        const btVector3& lo = n->volume.Mins();
        const btVector3& hi = n->volume.Maxs();
        float enter = 0, exit = BT_LARGE_FLOAT;
        for (int i = 0; i < 3; ++i) {
            float a = (lo[i] - radius - start[i]) * inverse[i];
            float b = (hi[i] + radius - start[i]) * inverse[i];
            if (a > b) std::swap(a, b);
            enter = a > enter ? a : enter;
            exit = b < exit ? b : exit;
        }
        return enter <= exit ? enter : BT_LARGE_FLOAT;
    };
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
            // the farther first, so the nearer is taken next
            if (t0 <= t1) {
                rayStack_.emplace_back(n->childs[1], t1);
                rayStack_.emplace_back(n->childs[0], t0);
            } else {
                rayStack_.emplace_back(n->childs[0], t0);
                rayStack_.emplace_back(n->childs[1], t1);
            }
        }
    }
}

}  // namespace engine::detail
