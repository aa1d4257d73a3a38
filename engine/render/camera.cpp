#include "engine/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/portable_math.h"
#include "engine/object/component_list.h"
#include "engine/object/world.h"

namespace engine {

namespace {
// of the world last asked about (the game has one at a time)
ComponentList<Camera> g_cameras;
}  // namespace

Camera* Camera::active(const World& world) {
    Camera* best = nullptr;
    for (Camera* cam : g_cameras.of(world))
        if (cam->isActiveAndEnabled() && (!best || cam->depth > best->depth)) best = cam;
    return best;
}

Mat4 Camera::viewMatrix() const {
    const Object& o = object();
    const Vec3 eye = o.position();
    return glm::lookAtLH(eye, eye + o.forward(), o.up());
}

Mat4 Camera::projectionMatrix(float aspect) const {
    // glm::perspectiveLH_NO written out, with a tangent that gives the same bits on every processor: the
    // ray through a screen point (aiming) comes from it
    const float tanHalf = portable::tan(glm::radians(fieldOfView) / 2.f);
    Mat4 m(0.f);
    m[0][0] = 1.f / (aspect * tanHalf);
    m[1][1] = 1.f / tanHalf;
    m[2][2] = (farClip + nearClip) / (farClip - nearClip);
    m[2][3] = 1.f;
    m[3][2] = -(2.f * farClip * nearClip) / (farClip - nearClip);
    return m;
}

Ray Camera::screenPointToRay(Vec2 screenPoint, Vec2 screenSize) const {
    const float aspect = screenSize.y > 0 ? screenSize.x / screenSize.y : 1.f;
    const Mat4 inv = glm::inverse(projectionMatrix(aspect) * viewMatrix());
    // Maps pixels to -1..1: on a screen 1280 wide, x = 960 gives 0.5.
    const Vec2 ndc{screenPoint.x / screenSize.x * 2.f - 1.f, screenPoint.y / screenSize.y * 2.f - 1.f};
    // Depths -1 and 1 are the near and far planes in this projection, so the ray starts on the
    // near plane, not at the eye.
    Vec4 nearP = inv * Vec4(ndc, -1.f, 1.f);
    Vec4 farP = inv * Vec4(ndc, 1.f, 1.f);
    nearP /= nearP.w;
    farP /= farP.w;
    return {Vec3(nearP), glm::normalize(Vec3(farP - nearP))};
}

Vec3 Camera::worldToScreenPoint(const Vec3& world, Vec2 screenSize) const {
    const float aspect = screenSize.y > 0 ? screenSize.x / screenSize.y : 1.f;
    const Vec4 clip = projectionMatrix(aspect) * viewMatrix() * Vec4(world, 1.f);
    // A point level with the eye along the view direction has no projection, and dividing by w
    // would fail.
    if (clip.w == 0) return {0, 0, 0};
    const Vec3 ndc = Vec3(clip) / clip.w;
    // clip.w is the distance along the camera's forward axis, in world units; it is negative for
    // points behind the camera.
    return {(ndc.x + 1.f) * 0.5f * screenSize.x, (ndc.y + 1.f) * 0.5f * screenSize.y, clip.w};
}

}  // namespace engine
