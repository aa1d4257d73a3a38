#pragma once
// A scene driven through Bullet directly, with nothing of this layer in between: objects, compounds,
// triggers and filters as a hand-written Bullet program would set them up. The benchmark runs the same
// scene through the engine and through this, to measure what the layer costs on top of Bullet.
// Nothing in the game uses it.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class BulletBaseline {
public:
    enum class Kind : uint8_t { Static, Kinematic, Dynamic };
    enum class Shape : uint8_t { Box, Sphere, Capsule };

    struct Part {
        Shape shape = Shape::Box;
        /// box: edge lengths; sphere: radius in x; capsule (upright): radius in x, height in y
        Vec3 size{1.f};
        /// from the item's origin, in its axes
        Vec3 offset{0.f};
        bool trigger = false;
        int layer = 0;
    };

    struct Item {
        Kind kind = Kind::Static;
        Vec3 position{0.f};
        Quat rotation{1.f, 0.f, 0.f, 0.f};
        float mass = 1.f;
        bool freezeRotation = false;
        bool asleep = false;
        std::vector<Part> parts;
    };

    explicit BulletBaseline(const std::vector<Item>& items);
    ~BulletBaseline();
    BulletBaseline(const BulletBaseline&) = delete;
    BulletBaseline& operator=(const BulletBaseline&) = delete;

    /// Puts an item somewhere (a body keeps its velocity and wakes; its triggers follow).
    void place(std::size_t item, const Vec3& position, const Quat& rotation);
    /// Where a body is now.
    Vec3 position(std::size_t item) const;
    /// Moves a part of a body relative to it.
    void movePart(std::size_t item, std::size_t part, const Vec3& offset);
    /// Steps once, reads back the poses of awake bodies and walks the contact manifolds.
    void step(float seconds);

    bool raycast(const Vec3& origin, const Vec3& direction, float distance, uint32_t layers);
    std::size_t raycastAll(const Vec3& origin, const Vec3& direction, float distance, uint32_t layers);
    bool sphereCast(const Vec3& origin, float radius, const Vec3& direction, float distance, uint32_t layers);
    std::size_t overlapSphere(const Vec3& centre, float radius, uint32_t layers);

    std::size_t objectCount() const;
    std::size_t awakeBodies() const;
    /// Touching pairs after the last step.
    std::size_t contacts() const;
    /// Pairs of objects whose bounds overlap, which Bullet tests in detail every step.
    std::size_t pairs() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
