/*
 * Holds the settings shared by the collider shapes and passes each change on to the scene, if the
 * collider is bound to one. Enabling asks the world's scene to attach it, and disabling or
 * destruction detaches it. While binding_ is null, setters only store their value and queries work
 * from the object alone.
 */
#include "engine/physics/collider.h"

#include "engine/core/log.h"
#include "engine/object/object.h"
#include "engine/physics/bullet/bullet_convert.h"
#include "engine/physics/bullet/bullet_scene.h"

namespace engine {

Collider::Collider(const Vec3& center) {
    if (isFinite(center))
        center_ = center;
    else
        log::error("Refused a non-finite collider centre");
}

Collider::~Collider() {
    if (binding_) binding_->scene->detach(*this);
}

void Collider::setTrigger(bool trigger) {
    if (trigger_ == trigger) return;
    trigger_ = trigger;
    refresh();
}

void Collider::setCenter(const Vec3& center) {
    if (!isFinite(center)) {
        log::error("Refused a non-finite collider centre on " + object().name());
        return;
    }
    center_ = center;
    refresh();
}

void Collider::refresh() {
    if (binding_) binding_->scene->reseat(*this);
}

RigidBody* Collider::attachedRigidBody() const {
    if (!binding_) return nullptr;
    // Flushed before the body is read, since pending scene work may still change which body the
    // collider belongs to.
    binding_->scene->flush();
    return binding_->body ? binding_->body->component : nullptr;
}

Vec3 Collider::closestPoint(const Vec3& position) const {
    if (binding_) {
        binding_->scene->flush();
        return detail::closestPoint(binding_->placed(), position);
    }
    const Object& o = object();
    detail::PlacedShape shape;
    describe(o.lossyScale(), shape.dims);
    // The centre goes through the full transform, scale included: with centre (1,0,0) and scale 2
    // the shape sits 2 units from the object's origin.
    shape.frame = detail::toBt(o.transformPoint(center_), o.rotation());
    return detail::closestPoint(shape, position);
}

void Collider::onEnable() {
    if (auto* scene = detail::BulletScene::of(world())) scene->attach(*this);
}

void Collider::onDisable() {
    if (binding_) binding_->scene->detach(*this);
}

}  // namespace engine
