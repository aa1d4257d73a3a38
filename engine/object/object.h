#pragma once
// Scene objects: a name, tag, layer, active flag, a place in the hierarchy, a transform and components.
// Objects are made and destroyed through the World.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/object/component.h"
#include "engine/object/message.h"

namespace engine {

class World;

enum class Space { World, Self };

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ~Object();

    World& world() const { return *world_; }
    SlotId id() const { return id_; }

    const std::string& name() const { return name_; }
    void setName(std::string name);
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    /// Refuses layers outside 0..31 with a log line.
    void setLayer(int layer);
    void setLayerRecursively(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    // Hierarchy.
    Object* parent() const { return parent_; }
    /// Keeps the world pose unless keepWorldPose is false. Refuses to make an object its own ancestor.
    void setParent(Object* parent, bool keepWorldPose = true);
    std::size_t childCount() const { return children_.size(); }
    /// Room for `more` children beyond those it has, so that parenting them later allocates nothing.
    void reserveChildren(std::size_t more) { children_.reserve(children_.size() + more); }
    Object* child(std::size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
    /// A direct child by name, or nullptr.
    Object* findChild(std::string_view name) const;
    /// A descendant by a path of names separated by '/', or nullptr.
    Object* find(std::string_view path) const;
    const std::vector<Object*>& children() const { return children_; }
    std::size_t siblingIndex() const;
    void setSiblingIndex(std::size_t index);
    /// "Root/Child/Name".
    std::string path() const;
    bool isChildOf(const Object& ancestor) const;

    // Transform: local values relative to the parent; world values derived through the parents.
    const Vec3& localPosition() const { return localPosition_; }
    void setLocalPosition(const Vec3& p);
    const Quat& localRotation() const { return localRotation_; }
    void setLocalRotation(const Quat& q);
    Vec3 localEulerAngles() const { return eulerFromQuat(localRotation_); }
    void setLocalEulerAngles(const Vec3& degrees) { setLocalRotation(quatFromEuler(degrees)); }
    const Vec3& localScale() const { return localScale_; }
    void setLocalScale(const Vec3& s);
    /// Both at once, as setLocalPosition then setLocalRotation would set them.
    void setLocalPositionAndRotation(const Vec3& p, const Quat& q);

    Vec3 position() const;
    void setPosition(const Vec3& p);
    Quat rotation() const;
    void setRotation(const Quat& q);
    Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
    void setEulerAngles(const Vec3& degrees) { setRotation(quatFromEuler(degrees)); }
    Vec3 lossyScale() const;
    void setPositionAndRotation(const Vec3& p, const Quat& q);

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }

    const Mat4& localToWorld() const;
    Mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
    Vec3 transformPoint(const Vec3& p) const { return Vec3(localToWorld() * Vec4(p, 1.f)); }
    Vec3 inverseTransformPoint(const Vec3& p) const { return Vec3(worldToLocal() * Vec4(p, 1.f)); }
    Vec3 transformDirection(const Vec3& d) const { return rotation() * d; }
    Vec3 inverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }
    void translate(const Vec3& delta, Space space = Space::Self);
    void rotate(const Vec3& eulerDegrees, Space space = Space::Self);
    void lookAt(const Vec3& target, const Vec3& worldUp = kUp);
    /// Changes whenever the world pose of this object may have changed (its own or an ancestor's).
    uint32_t transformVersion() const {
        noteVersionSeen();
        return transformVersion_;
    }

    // Components.
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        attach(std::move(component));
        return ref;
    }
    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = componentCast<T>(c.get()); t && !c->removing_) return t;
        return nullptr;
    }
    template <class T>
    void getComponents(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (auto* t = componentCast<T>(c.get()); t && !c->removing_) out.push_back(t);
    }
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = getComponent<T>()) return t;
        for (auto* child : children_)
            if (auto* t = child->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        getComponents(out);
        for (auto* child : children_) child->getComponentsInChildren(out, includeInactive);
    }
    template <class T>
    T* getComponentInParent() const {
        for (const Object* o = this; o; o = o->parent_)
            if (auto* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// Runs the handler of that name on every component of this object. Returns whether any handled it.
    bool sendMessage(std::string_view name, const MessageArg& arg = {},
                     SendMode mode = SendMode::RequireReceiver);

private:
    friend class World;
    friend class Component;
    explicit Object(World& world, std::string name);

    void attach(std::unique_ptr<Component> component);
    void markTransformChanged();
    void noteVersionSeen() const {
        for (const Object* o = this; o && !o->versionSeenBelow_; o = o->parent_) o->versionSeenBelow_ = true;
    }
    bool acceptPosition(const Vec3& p) const;
    bool acceptRotation(const Quat& q) const;
    void refreshActiveInHierarchy();

    World* world_;
    SlotId id_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroying_ = false;
    Object* parent_ = nullptr;
    std::vector<Object*> children_;
    std::vector<std::unique_ptr<Component>> components_;

    Vec3 localPosition_{0.f};
    Quat localRotation_{1.f, 0.f, 0.f, 0.f};
    Vec3 localScale_{1.f};
    mutable Mat4 localToWorld_{1.f};
    mutable Quat worldRotation_{1.f, 0.f, 0.f, 0.f};
    mutable bool worldDirty_ = true;
    uint32_t transformVersion_ = 0;
    /// The version of this object or of one below it was read since it was last marked changed (and
    /// then so was every object above it). While it is dirty and this is false, a change to it changes
    /// nothing: everything below is dirty too, as a pose is worked out from the root down, and has a
    /// version nobody has seen.
    mutable bool versionSeenBelow_ = false;
};

}  // namespace engine
