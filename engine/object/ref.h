#pragma once
// Safe references to scene objects and components. A reference holds an index and a generation;
// once its target is destroyed it reads as absent instead of dangling.
// References copied together with a subtree are redirected to the copies (see World::copy).

#include <cstdint>
#include <vector>

namespace engine {

class Object;
class Component;

struct SlotId {
    uint32_t index = UINT32_MAX;
    uint32_t generation = 0;
    bool valid() const { return index != UINT32_MAX; }
    friend bool operator==(const SlotId&, const SlotId&) = default;
};

class RefBase;

namespace detail {
Object* resolveObject(SlotId id);
Component* resolveComponent(SlotId id);
SlotId idOf(const Object* object);
SlotId idOf(const Component* component);
/// While a subtree is copied, every reference copy-constructed is recorded here for redirection.
std::vector<RefBase*>*& refCollector();
}  // namespace detail

class RefBase {
public:
    RefBase() = default;
    RefBase(const RefBase& other) : id_(other.id_), isComponent_(other.isComponent_) {
        if (auto* collector = detail::refCollector()) collector->push_back(this);
    }
    RefBase& operator=(const RefBase& other) {
        id_ = other.id_;
        isComponent_ = other.isComponent_;
        return *this;
    }
    SlotId slot() const { return id_; }
    bool refersToComponent() const { return isComponent_; }
    void redirect(SlotId id) { id_ = id; }

protected:
    RefBase(SlotId id, bool isComponent) : id_(id), isComponent_(isComponent) {}
    SlotId id_;
    bool isComponent_ = false;
};

class ObjectRef : public RefBase {
public:
    ObjectRef() = default;
    ObjectRef(std::nullptr_t) {}
    ObjectRef(const Object* object) : RefBase(detail::idOf(object), false) {}
    ObjectRef(const Object& object) : RefBase(detail::idOf(&object), false) {}

    Object* get() const { return id_.valid() ? detail::resolveObject(id_) : nullptr; }
    Object* operator->() const { return get(); }
    Object& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    friend bool operator==(const ObjectRef& a, const ObjectRef& b) { return a.id_ == b.id_; }
};

template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const T* component) : RefBase(detail::idOf(static_cast<const Component*>(component)), true) {}
    Ref(const T& component) : Ref(&component) {}

    T* get() const { return id_.valid() ? static_cast<T*>(detail::resolveComponent(id_)) : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.id_ == b.id_; }
};

}  // namespace engine
