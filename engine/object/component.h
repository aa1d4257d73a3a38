#pragma once
// Components: behaviour attached to scene objects. The world calls the hooks below at fixed moments of
// the frame (see docs/architecture.md). Derive through ComponentOf<T> so that copies of an object copy
// the component too.

#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>

#include "engine/core/scheduler.h"
#include "engine/object/message.h"
#include "engine/object/ref.h"

namespace engine {

class Object;
class World;
class Time;
class Collider;    // engine/physics
struct Collision;  // engine/physics

/// The per-frame hooks a component type overrides: the world's frame loop visits only those.
enum FrameHook : uint8_t { kUpdateHook = 1, kLateUpdateHook = 2, kFixedUpdateHook = 4, kAllFrameHooks = 7 };

class Component {
public:
    Component() = default;
    /// A copy keeps the component's settings and state but none of its life: it is created, enabled and
    /// started anew, and has no routines.
    Component(const Component& other) : enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    virtual std::unique_ptr<Component> clone() const = 0;
    /// FrameHook bits; every hook for a type that does not derive through ComponentOf.
    virtual uint8_t frameHooks() const { return kAllFrameHooks; }
    /// Whether this is a T for a T made through ComponentOf (see componentCast): a few pointer compares
    /// where dynamic_cast compares type names.
    virtual bool isKind(const void* kind) const {
        (void)kind;
        return false;
    }

    Object& object() const { return *object_; }
    World& world() const;
    Time& time() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    /// Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const { return live_; }
    /// Its first-frame step has run.
    bool hasStarted() const { return started_; }
    SlotId id() const { return id_; }

    // Lifecycle hooks.
    virtual void onCreate() {}  // once, the first time the object is active in the hierarchy
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onStart() {}  // before the first update
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void fixedUpdate() {}  // every physics step, before the simulation
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onCollisionExit(const Collision&) {}
    virtual void onQuit() {}
    virtual void onDestroy() {}
    /// Returns true when the component handles the message of that name.
    virtual bool onMessage(std::string_view name, const MessageArg& arg) {
        (void)name;
        (void)arg;
        return false;
    }

    // Timed routines owned by this component. Names must outlive the routine (literals).
    RoutineId startRoutine(Routine routine);
    RoutineId startRoutine(std::string_view name, Routine routine);
    void stopRoutine(std::string_view name);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();
    bool isRoutineRunning(std::string_view name) const;
    bool isRoutineRunning(RoutineId id) const;
    std::size_t routineCount() const { return routines_.count; }

private:
    friend class World;
    friend class Object;

    Object* object_ = nullptr;
    SlotId id_;
    RoutineOwner routines_;
    bool enabled_ = true;
    bool created_ = false;
    bool live_ = false;  // onEnable ran without a matching onDisable
    bool started_ = false;
    bool pendingStart_ = false;
    bool removing_ = false;
};

namespace detail {
/// Which frame hooks T overrides, seen from the type of the member: a hook T does not override is still
/// Component's own. One the test cannot see (private, or overloaded) counts as overridden.
template <class T>
constexpr uint8_t frameHooksOf() {
    uint8_t hooks = 0;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::update), void (Component::*)()>; })
        hooks |= kUpdateHook;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>; })
        hooks |= kLateUpdateHook;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>; })
        hooks |= kFixedUpdateHook;
    return hooks;
}

template <class T>
inline constexpr char kindTag = 0;
template <class T>
constexpr const void* kindOf() {
    return &kindTag<T>;
}
}  // namespace detail

/// CRTP base that gives a component its copy.
template <class Derived, class Base = Component>
class ComponentOf : public Base {
public:
    using Base::Base;
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
    uint8_t frameHooks() const override { return detail::frameHooksOf<Derived>(); }
    bool isKind(const void* kind) const override {
        return kind == detail::kindOf<Derived>() || Base::isKind(kind);
    }
    using KindOfComponent = Derived;
};

/// dynamic_cast for components, quick for a T made through ComponentOf<T, ...>.
template <class T>
T* componentCast(Component* c) {
    using U = std::remove_cv_t<T>;
    if constexpr (requires { requires std::is_same_v<typename U::KindOfComponent, U>; })
        return c->isKind(detail::kindOf<U>()) ? static_cast<T*>(c) : nullptr;
    else
        return dynamic_cast<T*>(c);
}
template <class T>
const T* componentCast(const Component* c) {
    return componentCast<const T>(const_cast<Component*>(c));
}

}  // namespace engine
