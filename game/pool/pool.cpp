/*
 * Makes the copies at start-up, lends them out by id and takes them back. poolList holds just the
 * free copies: a take removes one and a give-back appends one, so a copy on loan is in neither
 * list. The samples in itemList are not lent themselves; they are copied, at start-up and again
 * whenever a take finds no free copy of a known id.
 */
#include "game/pool/pool.h"

#include <string>

#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/object/world.h"
#include "game/pool/pool_item.h"

namespace game {

void Pool::onCreate() {
    ENGINE_ASSERT(sampleItem, "the pool needs the parent of its samples (sampleItem)");
    ins = this;
    engine::Object& holder = world().createObject("Pool", &object());
    holder.setLocalPosition(engine::Vec3(0.f));
    poolHolder = holder;

    for (engine::Object* child : sampleItem->children()) {
        if (auto* item = child->getComponent<poolItem>()) {
            itemList.emplace_back(item);
        } else {
            engine::log::warning("Pool sample " + child->path() + " has no poolItem; skipped");
        }
    }
    for (const auto& sample : itemList) {
        // A sample with numberOfObjs 3 puts three copies in the list; a fourth take while those
        // are out makes one more, and once all are back four stay free. With 0 nothing is made
        // here, and the first take makes the first copy.
        for (int32_t n = 0; n < sample->numberOfObjs; ++n) {
            poolItem* copy = makeCopy(*sample);
            objTemp = copy->object();
            copy->inPool = true;
            copy->object().setLocalPosition(engine::Vec3(0.f));
            poolList.emplace_back(copy);
        }
    }
}

void Pool::onDestroy() {
    // A pool created later has taken ins over and must keep it.
    if (ins == this) ins = nullptr;
}

poolItem* Pool::makeCopy(poolItem& sample) {
    engine::Object& copy =
        world().copy(sample.object(), engine::Vec3(0.f), engine::Quat(1.f, 0.f, 0.f, 0.f), poolHolder.get());
    return copy.getComponent<poolItem>();
}

int Pool::findFree(std::string_view id) const {
    // The search runs front to back, so the first match is the one that has waited longest; empty
    // references are passed over.
    for (std::size_t i = 0; i < poolList.size(); ++i)
        if (poolItem* item = poolList[i].get(); item && item->id == id) return static_cast<int>(i);
    return -1;
}

poolItem* Pool::findSample(std::string_view id) const {
    for (const auto& sample : itemList)
        if (sample && sample->id == id) return sample.get();
    return nullptr;
}

poolItem* Pool::getObjPool(std::string_view id) {
    if (int i = findFree(id); i >= 0) {
        poolItem* item = poolList[std::size_t(i)].get();
        objTemItem = item;
        item->inPool = false;
        // Erasing keeps the others in order, which findFree relies on to find the longest-waiting
        // copy.
        poolList.erase(poolList.begin() + i);
        return item;
    }
    if (poolItem* sample = findSample(id)) {
        sample->inPool = false;
        poolItem* copy = makeCopy(*sample);
        objTemItem = copy;
        return copy;
    }
    engine::log::warning("Id Not Found " + std::string(id));
    return nullptr;
}

engine::Object* Pool::getObj(std::string_view id) {
    if (int i = findFree(id); i >= 0) {
        poolItem* item = poolList[std::size_t(i)].get();
        objTemp = item->object();
        item->inPool = false;
        poolList.erase(poolList.begin() + i);
        return &item->object();
    }
    if (poolItem* sample = findSample(id)) {
        sample->inPool = false;
        poolItem* copy = makeCopy(*sample);
        objTemp = copy->object();
        return &copy->object();
    }
    engine::log::warning("Id Not Found " + std::string(id));
    return nullptr;
}

void Pool::giveBack(poolItem& item) {
    item.inPool = true;
    poolList.emplace_back(&item);
    // The borrower may have moved the copy under another parent; the position set next is relative
    // to the holder.
    item.object().setParent(poolHolder.get());
    item.object().setLocalPosition(engine::Vec3(0.f));
}

void Pool::returnObj(poolItem* obj) {
    // a second give-back of a free copy would let two users take the same object
    if (!obj || obj->inPool) return;
    obj->object().setActive(false);
    giveBack(*obj);
}

void Pool::returnObj(engine::Object* obj) {
    if (!obj) return;
    poolItem* item = obj->getComponent<poolItem>();
    if (!item || item->inPool) return;
    giveBack(*item);
}

}  // namespace game
