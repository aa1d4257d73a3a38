/*
 * Implements scene objects: their place in the tree, their pose, their active state and the
 * components they hold. Local position, rotation and scale are the stored truth; world values are
 * caches that the setters mark stale down the subtree and localToWorld rebuilds on demand.
 * World-space setters convert through the parent and end in the local ones. Changes to the tree or
 * the active state are passed to the World, which also holds the list of root objects.
 */
#include "engine/object/object.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/object/world.h"

namespace engine {

Object::Object(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

Object::~Object() = default;

void Object::setName(std::string name) {
    name_ = std::move(name);
    world_->hierarchyChanged();
}

void Object::setLayer(int layer) {
    if (layer < 0 || layer > 31) {
        log::error("Layer out of range on " + name_ + ": " + std::to_string(layer));
        return;
    }
    layer_ = layer;
}

void Object::setLayerRecursively(int layer) {
    setLayer(layer);
    // A layer out of range changes nothing but is logged once for each object in the subtree.
    for (auto* c : children_) c->setLayerRecursively(layer);
}

void Object::setActive(bool active) {
    // An object being destroyed keeps its flag, so it cannot be switched back on.
    if (activeSelf_ == active || destroying_) return;
    activeSelf_ = active;
    const bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    // Under an inactive parent only the object's own flag changes, because its state in the
    // hierarchy is false before and after.
    if (!parentActive) return;
    if (active)
        world_->activateTree(*this);
    else
        world_->deactivateTree(*this);
}

void Object::refreshActiveInHierarchy() {
    // Reads the parent's cached state, so a parent must be refreshed before its children.
    activeInHierarchy_ = activeSelf_ && (parent_ ? parent_->activeInHierarchy_ : true);
}

void Object::setParent(Object* parent, bool keepWorldPose) {
    if (parent == parent_) return;
    // A cycle would leave the walks up the parents, such as isChildOf and path, without an end.
    if (parent && (parent == this || parent->isChildOf(*this))) {
        log::error("Refused to parent " + name_ + " under its own descendant");
        return;
    }
    // The world pose has to be read before the relinking below, as it is worked out through the
    // old parent.
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();
    const bool wasActive = activeInHierarchy_;

    auto& oldSiblings = parent_ ? parent_->children_ : world_->roots_;
    // Each object sits in exactly one list, its parent's children or the world's roots; erase
    // relies on find succeeding here.
    oldSiblings.erase(std::find(oldSiblings.begin(), oldSiblings.end(), this));
    parent_ = parent;
    (parent_ ? parent_->children_ : world_->roots_).push_back(this);
    world_->hierarchyChanged();

    if (keepWorldPose) {
        const Mat4 parentInv = parent_ ? parent_->worldToLocal() : Mat4(1.f);
        localPosition_ = Vec3(parentInv * Vec4(worldPos, 1.f));
        const Quat parentRot = parent_ ? parent_->rotation() : Quat(1.f, 0.f, 0.f, 0.f);
        localRotation_ = glm::normalize(glm::inverse(parentRot) * worldRot);
        const Vec3 parentScale = parent_ ? parent_->lossyScale() : Vec3(1.f);
        // World scale 6 under a parent of scale 2 becomes local 3. On an axis where the parent's
        // scale is 0 the world value is kept, which avoids dividing by zero.
        localScale_ = Vec3(parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
                           parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y,
                           parentScale.z != 0 ? worldScale.z / parentScale.z : worldScale.z);
    }
    markTransformChanged();

    // Moving between an active and an inactive parent can switch the whole subtree, though
    // activeSelf_ stays as it was.
    const bool nowActive = activeSelf_ && (parent_ ? parent_->activeInHierarchy_ : true);
    if (nowActive != wasActive) {
        if (nowActive)
            world_->activateTree(*this);
        else
            world_->deactivateTree(*this);
    }
}

Object* Object::findChild(std::string_view name) const {
    for (auto* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

// Walks one name per step: "Arm/Hand" finds the child Arm, then its child Hand. The first child of
// a given name is followed without trying its namesakes. An empty path gives this object, a
// missing name null.
Object* Object::find(std::string_view path) const {
    const Object* at = this;
    while (!path.empty() && at) {
        const auto slash = path.find('/');
        at = at->findChild(path.substr(0, slash));
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Object*>(at);
}

std::size_t Object::siblingIndex() const {
    const auto& siblings = parent_ ? parent_->children_ : world_->roots_;
    return static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Object::setSiblingIndex(std::size_t index) {
    auto& siblings = parent_ ? parent_->children_ : world_->roots_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    // The index counts places after the removal: moving A to 2 in A, B, C leaves B, C and gives B,
    // C, A. Larger values mean the end.
    index = std::min(index, siblings.size());
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), this);
    world_->hierarchyChanged();
}

std::string Object::path() const {
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

bool Object::isChildOf(const Object& ancestor) const {
    for (const Object* p = parent_; p; p = p->parent_)
        if (p == &ancestor) return true;
    return false;
}

void Object::markTransformChanged() {
    // a second change before anyone looked needs no second pass: the subtree is marked already
    if (worldDirty_ && !versionSeenBelow_) return;
    worldDirty_ = true;
    ++transformVersion_;
    versionSeenBelow_ = false;
    for (auto* c : children_) c->markTransformChanged();
}

bool Object::acceptPosition(const Vec3& p) const {
    if (isFinite(p)) return true;
    log::error("Refused a non-finite position on " + name_);
    return false;
}

bool Object::acceptRotation(const Quat& q) const {
    // The squared length must reach 1e-12, a length of 1e-6, so that the normalize in the setters
    // never divides by almost zero.
    if (isFinite(q) && glm::dot(q, q) >= 1e-12f) return true;
    log::error("Refused a non-finite rotation on " + name_);
    return false;
}

void Object::setLocalPosition(const Vec3& p) {
    if (!acceptPosition(p)) return;
    localPosition_ = p;
    markTransformChanged();
}

void Object::setLocalRotation(const Quat& q) {
    if (!acceptRotation(q)) return;
    localRotation_ = glm::normalize(q);
    markTransformChanged();
}

void Object::setLocalPositionAndRotation(const Vec3& p, const Quat& q) {
    // one pass over the subtree for both
    const bool position = acceptPosition(p);
    // Each half is judged alone: a refused position does not hold back a good rotation.
    const bool rotation = acceptRotation(q);
    if (position) localPosition_ = p;
    if (rotation) localRotation_ = glm::normalize(q);
    if (position || rotation) markTransformChanged();
}

void Object::setLocalScale(const Vec3& s) {
    if (!isFinite(s)) {
        log::error("Refused a non-finite scale on " + name_);
        return;
    }
    localScale_ = s;
    markTransformChanged();
}

const Mat4& Object::localToWorld() const {
    // Builds translation * rotation * scale by scaling the rotation's columns, then puts the
    // parent's matrix in front. The call on the parent refreshes stale ancestors first. The world
    // rotation is cached beside the matrix because the matrix columns also carry scale.
    if (worldDirty_) {
        Mat4 local = glm::mat4_cast(localRotation_);
        local[0] *= localScale_.x;
        local[1] *= localScale_.y;
        local[2] *= localScale_.z;
        local[3] = Vec4(localPosition_, 1.f);
        localToWorld_ = parent_ ? parent_->localToWorld() * local : local;
        worldRotation_ = parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
        worldDirty_ = false;
    }
    return localToWorld_;
}

Vec3 Object::position() const {
    return Vec3(localToWorld()[3]);
}

void Object::setPosition(const Vec3& p) {
    if (!parent_) return setLocalPosition(p);
    if (!isFinite(p)) {
        log::error("Refused a non-finite position on " + name_);
        return;
    }
    setLocalPosition(Vec3(parent_->worldToLocal() * Vec4(p, 1.f)));
}

Quat Object::rotation() const {
    // Called for its side effect: it brings worldRotation_ up to date.
    localToWorld();
    return worldRotation_;
}

void Object::setRotation(const Quat& q) {
    if (!parent_) return setLocalRotation(q);
    // World rotation is parent * local, so the local one is inverse(parent) * q. A non-finite q
    // stays non-finite through the product and is refused by setLocalRotation.
    setLocalRotation(glm::inverse(parent_->rotation()) * q);
}

void Object::setPositionAndRotation(const Vec3& p, const Quat& q) {
    // the locals depend only on the parent, so both are found before either is set
    if (!parent_) return setLocalPositionAndRotation(p, q);
    const bool position = acceptPosition(p);
    // A refused position falls back to the current local one, so the call below still applies the
    // rotation and leaves the place unchanged.
    const Vec3 local = position ? Vec3(parent_->worldToLocal() * Vec4(p, 1.f)) : localPosition_;
    setLocalPositionAndRotation(local, glm::inverse(parent_->rotation()) * q);
}

Vec3 Object::lossyScale() const {
    const Mat4& m = localToWorld();
    return {glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))};
}

void Object::translate(const Vec3& delta, Space space) {
    // In Self space delta is turned by the rotation but not scaled: (0, 0, 1) moves one world unit
    // forward at any scale.
    if (space == Space::Self)
        setPosition(position() + rotation() * delta);
    else
        setPosition(position() + delta);
}

void Object::rotate(const Vec3& eulerDegrees, Space space) {
    const Quat r = quatFromEuler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes; on the left, as below, about the
    // world's.
    if (space == Space::Self)
        setLocalRotation(localRotation_ * r);
    else
        setRotation(r * rotation());
}

void Object::lookAt(const Vec3& target, const Vec3& worldUp) {
    const Vec3 dir = target - position();
    // A target closer than 1e-6 gives no usable direction, so the rotation stays.
    if (glm::dot(dir, dir) < 1e-12f) return;
    // quatLookAtLH maps +z onto the direction in our left-handed convention
    setRotation(glm::quatLookAtLH(glm::normalize(dir), worldUp));
}

// Takes ownership. The component is linked to its object, stored and registered before onCreate
// runs, so the hook can already use all three. On an inactive object neither onCreate nor enabling
// happens here.
void Object::attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.object_ = this;
    components_.push_back(std::move(component));
    world_->registerComponent(c);
    if (activeInHierarchy_) {
        c.created_ = true;
        c.onCreate();
        // onCreate may have disabled the component, deactivated the object or already brought the
        // component live, so each is checked again.
        if (c.enabled_ && c.object_ && activeInHierarchy_ && !c.live_) world_->enableComponent(c);
    }
}

bool Object::sendMessage(std::string_view name, const MessageArg& arg, SendMode mode) {
    bool handled = false;
    // The id is copied because a handler may destroy this object, after which no member may be
    // read.
    const SlotId self = id_;
    // The loop goes by index and reads the size anew each time, since a handler may attach
    // components and so move the vector's storage. A component added this way gets the message
    // too.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->removing_) continue;
        if (c->onMessage(name, arg)) handled = true;
        if (!world_->object(self)) return handled;  // a handler destroyed this object at once
    }
    if (!handled && mode == SendMode::RequireReceiver)
        log::error("SendMessage " + std::string(name) + " has no receiver!");
    return handled;
}

}  // namespace engine
