// Copying a subtree: objects, components with their state, and references redirected into the copy.

#include <unordered_map>

#include "engine/object/world.h"

namespace engine {
namespace {

struct SlotHash {
    std::size_t operator()(const SlotId& id) const {
        return std::hash<uint64_t>()((uint64_t(id.index) << 32) | id.generation);
    }
};

using SlotMap = std::unordered_map<SlotId, SlotId, SlotHash>;

}  // namespace

Object& World::copy(const Object& source, const Vec3& position, const Quat& rotation, Object* parent) {
    return copyPlaced(source, parent, &position, &rotation);
}

Object& World::copy(const Object& source, Object* parent) {
    return copyPlaced(source, parent, nullptr, nullptr);
}

Object& World::copyPlaced(const Object& source, Object* parent, const Vec3* position, const Quat* rotation) {
    SlotMap objects;
    SlotMap components;
    std::vector<RefBase*> refs;
    std::vector<std::pair<const Object*, Object*>> pairs;

    // Build the copied hierarchy inactive, so no hook runs before every reference is redirected.
    Object& holder = createObject("(copying)");
    holder.activeSelf_ = false;
    holder.refreshActiveInHierarchy();

    std::vector<std::pair<const Object*, Object*>> stack{{&source, &holder}};
    while (!stack.empty()) {
        auto [src, into] = stack.back();
        stack.pop_back();
        Object& dst = createObject(src->name_, into);
        dst.tag_ = src->tag_;
        dst.layer_ = src->layer_;
        dst.activeSelf_ = src->activeSelf_;
        dst.localPosition_ = src->localPosition_;
        dst.localRotation_ = src->localRotation_;
        dst.localScale_ = src->localScale_;
        dst.refreshActiveInHierarchy();
        objects[src->id_] = dst.id_;
        pairs.emplace_back(src, &dst);
        // children are pushed in reverse so they are created in their original order
        for (auto it = src->children_.rbegin(); it != src->children_.rend(); ++it)
            stack.emplace_back(*it, &dst);
    }
    // children of one parent were created in order, but siblings across parents interleave: fix the order
    for (auto& [src, dst] : pairs) {
        dst->children_.clear();
        for (auto* c : src->children_) dst->children_.push_back(object(objects[c->id_]));
    }
    hierarchyChanged();

    detail::refCollector() = &refs;
    for (auto& [src, dst] : pairs) {
        for (auto& c : src->components_) {
            if (c->removing_) continue;
            std::unique_ptr<Component> clone = c->clone();
            Component& cc = *clone;
            cc.object_ = dst;
            dst->components_.push_back(std::move(clone));
            registerComponent(cc);
            components[c->id_] = cc.id_;
        }
    }
    detail::refCollector() = nullptr;

    for (RefBase* r : refs) {
        const SlotMap& map = r->refersToComponent() ? components : objects;
        if (auto it = map.find(r->slot()); it != map.end()) r->redirect(it->second);
    }

    Object& root = *object(objects[source.id_]);
    // moved and placed while switched off, so that the first hooks see the copy where it belongs
    const bool rootActive = root.activeSelf_;
    root.activeSelf_ = false;
    root.setParent(parent, false);
    destroyNow(holder);
    if (position) root.setPosition(*position);
    if (rotation) root.setRotation(*rotation);
    root.markTransformChanged();
    root.setActive(rootActive);
    return root;
}

}  // namespace engine
