#pragma once
// A camera. The renderer draws through the enabled camera with the highest depth among active objects.

#include "engine/core/math.h"
#include "engine/object/component.h"

namespace engine {

struct Ray {
    Vec3 origin{0.f};
    Vec3 direction{0.f, 0.f, 1.f};
};

class Camera : public ComponentOf<Camera> {
public:
    float depth = 0;
    /// degrees, vertical
    float fieldOfView = 60;
    /// world units
    float nearClip = 0.3f;
    float farClip = 1000;

    /// The camera that draws: enabled, on an active object, highest depth (the first of equals).
    static Camera* active(const World& world);

    Mat4 viewMatrix() const;
    Mat4 projectionMatrix(float aspect) const;
    /// A ray from the camera through a screen point (pixels, origin bottom-left).
    Ray screenPointToRay(Vec2 screenPoint, Vec2 screenSize) const;
    /// Screen point (pixels, origin bottom-left) and depth of a world point.
    Vec3 worldToScreenPoint(const Vec3& world, Vec2 screenSize) const;
};

}  // namespace engine
