#include "engine/physics/bullet/transform_sync.h"

#include "engine/object/object.h"
#include "engine/physics/bullet/bullet_convert.h"
#include "engine/physics/bullet/bullet_scene.h"
#include "engine/physics/bullet/scene_frames.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"

namespace engine::detail {

// ---- transforms ----------------------------------------------------------------------------------

void TransformSync::sync(bool forStep) {
    stepping_ = forStep;
    scene_.flush();
    for (BodyBinding* b : scene_.bodies()) syncBody(*b);
    for (std::size_t i = 0; i < scene_.placed().size();)
        if (syncCollider(*scene_.placed()[i])) ++i;
    scene_.flush();
    stepping_ = false;
}

void TransformSync::syncBody(BodyBinding& b) {
    Object& o = b.component->object();
    b.scaleChanged = false;
    const bool moved = b.hasMovePosition || b.hasMoveRotation;
    if (moved) {
        if (b.hasMoveRotation) o.setRotation(b.moveRotation);
        if (b.hasMovePosition) o.setPosition(b.movePosition);
        b.hasMovePosition = b.hasMoveRotation = false;
    }
    if (o.transformVersion() == b.seenVersion) return;
    b.seenVersion = o.transformVersion();
    const Vec3 scale = o.lossyScale();
    b.scaleChanged = !sameScale(scale, b.seenScale);
    b.seenScale = scale;
    btRigidBody& body = *b.body;
    const btTransform frame = bodyFrame(o);
    body.setWorldTransform(frame);
    // a kinematic body moved by movePosition keeps the previous pose, so Bullet gives it the velocity of
    // the move; anything else placed by code is a teleport
    if (!(moved && b.kinematic)) body.setInterpolationWorldTransform(frame);
    if (!b.kinematic) body.activate(true);
    if (b.inWorld) rebound(body);
}

bool TransformSync::syncCollider(ColliderBinding& c) {
    const Collider& collider = *c.collider;
    const Object& o = *c.owner;
    const uint32_t version = o.transformVersion();
    if (version == c.seenVersion) return true;
    if (c.body && !c.body->scaleChanged) {
        // the common case: the body moved and the collider, on it or on a child of it, with it
        const Object& bodyObject = c.body->component->object();
        if (&o == &bodyObject ||
            (o.parent() == &bodyObject && o.parent() == c.seenParent &&
             o.localPosition() == c.seenLocalPosition && o.localRotation() == c.seenLocalRotation &&
             o.localScale() == c.seenLocalScale)) {
            c.seenVersion = version;
            if (c.object) {
                c.object->setWorldTransform(c.body->body->getWorldTransform() * c.local);
                rebound(*c.object);
            }
            return true;
        }
    }
    c.see(o);
    if (parentChain(o) != c.seenParents || !sameScale(o.lossyScale(), c.seenScale)) {
        scene_.unplace(c);  // it may belong to another body now, or need a new shape
        return false;
    }
    const btTransform frame = colliderFrame(o, collider.center());
    if (c.body) {
        const Object& bodyObject = c.body->component->object();
        if (&o != &bodyObject) {
            const btTransform local = bodyFrame(bodyObject).inverseTimes(frame);
            if (!nearlyEqual(local, c.local)) {
                c.local = local;
                if (c.object) {
                    // a trigger: placed below, with its own Bullet object
                } else if (c.body->compound) {
                    c.body->compound->updateChildTransform(c.childIndex, local);
                    if (c.body->inWorld) rebound(*c.body->body);
                } else {
                    scene_.markDirty(*c.body);  // no longer at the body's origin: it needs a compound
                }
            }
        }
    }
    if (c.object) {
        if (!c.body) wakeAround(*c.object);  // what rested on it where it was
        c.object->setWorldTransform(frame);
        rebound(*c.object);
        if (!c.body) wakeAround(*c.object);
    }
    return true;
}

void TransformSync::writeBack() {
    for (BodyBinding* b : scene_.bodies()) {
        if (b->kinematic || !b->inWorld) continue;
        const btRigidBody& body = *b->body;
        // a body that fell asleep in this step still moved in it
        const bool active = body.isActive();
        if (!active && !b->wasActive) continue;
        b->wasActive = active;
        Object& o = b->component->object();
        const btTransform& t = body.getWorldTransform();
        o.setPositionAndRotation(toVec3(t.getOrigin()), toQuat(t.getRotation()));
        b->seenVersion = o.transformVersion();
        for (ColliderBinding* c : b->solids) c->seenVersion = c->collider->object().transformVersion();
        for (ColliderBinding* c : b->triggers) {
            c->object->setWorldTransform(t * c->local);
            c->object->forceActivationState(active ? ACTIVE_TAG : ISLAND_SLEEPING);
            scene_.dynamics().updateSingleAabb(c->object.get());
            c->seenVersion = c->collider->object().transformVersion();
        }
    }
}

void TransformSync::rebound(btCollisionObject& object) {
    // Within a step, Bullet bounds every awake object itself before it looks for pairs.
    if (stepping_ && object.isActive()) return;
    scene_.dynamics().updateSingleAabb(&object);
}

void TransformSync::wakeAround(const btCollisionObject& object) {
    btVector3 min, max;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), min, max);
    wakeAround(min, max);
}

void TransformSync::wakeAround(const btVector3& min, const btVector3& max) {
    const float offset = scene_.settings().contactOffset;
    const btVector3 slack(offset, offset, offset);
    walk_.forEachInBox(min - slack, max + slack, [](btCollisionObject& o, const btBroadphaseProxy&) {
        if (o.getUserIndex() == kBodyObject && !static_cast<BodyBinding*>(o.getUserPointer())->kinematic)
            o.activate(true);
    });
}

}  // namespace engine::detail
