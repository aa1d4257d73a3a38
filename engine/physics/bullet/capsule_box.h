#pragma once
// Contacts between a capsule and a box worked out in closed form. Bullet pairs the two through its
// general convex test (GJK), the costliest part of a step with many walking capsules on boxes; the
// closest points of a segment and a box need no iteration.

#include <btBulletCollisionCommon.h>

namespace engine::detail {

/// The closest approach of the segment a..b to the box of half extents h centred at the origin, all in
/// the box's frame: the parameter t in [0, 1] of the nearest point a + t (b - a) and its squared distance
/// (0 when the segment touches or crosses the box).
struct SegmentBoxApproach {
    float t = 0;
    float distance2 = 0;
};
SegmentBoxApproach closestSegmentBox(const btVector3& a, const btVector3& b, const btVector3& h);

class CapsuleBoxAlgorithm : public btActivatingCollisionAlgorithm {
public:
    CapsuleBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& info,
                        const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1);
    ~CapsuleBoxAlgorithm() override;

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (manifold_) manifolds.push_back(manifold_);
    }

    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override;
    };

private:
    btPersistentManifold* manifold_ = nullptr;
};

/// Makes the dispatcher pair capsules with boxes through CapsuleBoxAlgorithm (either order).
void useCapsuleBoxContacts(btCollisionDispatcher& dispatcher, CapsuleBoxAlgorithm::CreateFunc& create);

}  // namespace engine::detail
