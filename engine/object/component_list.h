#pragma once
// The components of one kind in a world, in the order a walk of its tree meets them (an object's own, then
// its children's), kept between frames: the walk of every object is made again only when the world's
// structure changes (World::structureVersion), not each time a frame asks. Inactive ones are listed too:
// whether one takes part (isActiveAndEnabled) changes without the structure changing, so the caller asks.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/object/world.h"

namespace engine {

template <class T>
class ComponentList {
public:
    /// `room`: the components a scene is expected to hold, taken up front so that listing allocates
    /// nothing in play.
    explicit ComponentList(std::size_t room = 0) { list_.reserve(room); }

    /// Every T of the world, in tree order.
    const std::vector<T*>& of(const World& world) {
        if (version_ != world.structureVersion()) {
            list_.clear();  // keeps its room
            for (const Object* root : world.roots()) root->getComponentsInChildren(list_, true);
            version_ = world.structureVersion();
        }
        return list_;
    }

private:
    uint64_t version_ = 0;  // no world's: every world starts its versions above 0
    std::vector<T*> list_;
};

}  // namespace engine
