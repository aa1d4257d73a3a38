#pragma once
// Bullet filter groups and masks that carry the contact rules:
// - a trigger contact needs a rigid body (kinematic or not) on one side;
// - a collision contact needs a non-kinematic body on one side;
// - every object answers queries, whose own group is kQuery.
// Bullet's default filter never pairs kinematic with static objects, so every object is added with these.

namespace engine::detail::groups {

inline constexpr int kStaticSolid = 1 << 0;
inline constexpr int kStaticTrigger = 1 << 1;
inline constexpr int kKinematicSolid = 1 << 2;
inline constexpr int kKinematicTrigger = 1 << 3;  // a trigger on a kinematic body
inline constexpr int kDynamicSolid = 1 << 4;
inline constexpr int kDynamicTrigger = 1 << 5;  // a trigger on a non-kinematic body
inline constexpr int kQuery = 1 << 6;

inline constexpr int kSolids = kStaticSolid | kKinematicSolid | kDynamicSolid;
inline constexpr int kTriggers = kStaticTrigger | kKinematicTrigger | kDynamicTrigger;
inline constexpr int kBodies = kKinematicSolid | kKinematicTrigger | kDynamicSolid | kDynamicTrigger;

/// The groups an object of the given group pairs with. Symmetric: a pairs with b exactly when b pairs with a.
constexpr int maskFor(int group) {
    switch (group) {
        case kStaticSolid:
            return kDynamicSolid | kKinematicTrigger | kDynamicTrigger | kQuery;
        case kStaticTrigger:
            return kBodies | kQuery;
        case kKinematicSolid:
            return kStaticTrigger | kKinematicTrigger | kDynamicSolid | kDynamicTrigger | kQuery;
        case kKinematicTrigger:
        case kDynamicTrigger:
        case kDynamicSolid:
            return kSolids | kTriggers | kQuery;
        default:
            return 0;
    }
}

constexpr int groupFor(bool hasBody, bool kinematic, bool trigger) {
    if (!hasBody) return trigger ? kStaticTrigger : kStaticSolid;
    if (kinematic) return trigger ? kKinematicTrigger : kKinematicSolid;
    return trigger ? kDynamicTrigger : kDynamicSolid;
}

}  // namespace engine::detail::groups
