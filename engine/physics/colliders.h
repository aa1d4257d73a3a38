#pragma once
// The three collider shapes. A size that is not a positive finite number is refused with a log line and
// the old one kept.

#include "engine/physics/collider.h"

namespace engine {

class BoxCollider : public ComponentOf<BoxCollider, Collider> {
public:
    explicit BoxCollider(const Vec3& size = Vec3(1.f), const Vec3& center = Vec3(0.f));
    /// Full edge lengths, local space.
    const Vec3& size() const { return size_; }
    void setSize(const Vec3& size);

    void describe(const Vec3& lossyScale, detail::ShapeDims& out) const override;

private:
    Vec3 size_{1.f};
};

class SphereCollider : public ComponentOf<SphereCollider, Collider> {
public:
    explicit SphereCollider(float radius = 0.5f, const Vec3& center = Vec3(0.f));
    float radius() const { return radius_; }
    void setRadius(float radius);

    /// The radius follows the largest of the object's three scale factors.
    void describe(const Vec3& lossyScale, detail::ShapeDims& out) const override;

private:
    float radius_ = 0.5f;
};

class CapsuleCollider : public ComponentOf<CapsuleCollider, Collider> {
public:
    enum class Direction : uint8_t { X, Y, Z };

    explicit CapsuleCollider(float radius = 0.5f, float height = 2.f, Direction direction = Direction::Y,
                             const Vec3& center = Vec3(0.f));
    float radius() const { return radius_; }
    void setRadius(float radius);
    /// End to end, caps included; a height below twice the radius gives a sphere.
    float height() const { return height_; }
    void setHeight(float height);
    Direction direction() const { return direction_; }
    void setDirection(Direction direction);

    /// The height follows the scale along the direction, the radius the larger of the other two.
    void describe(const Vec3& lossyScale, detail::ShapeDims& out) const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.f;
    Direction direction_ = Direction::Y;
};

}  // namespace engine
