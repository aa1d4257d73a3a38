#pragma once
// The object pool: copies of the scene's samples made at start-up, handed out by pool id and given back
// for reuse, so nothing of these kinds is made or destroyed during play. A kind that runs out grows by
// one copy per take.

#include <string_view>
#include <vector>

#include "engine/object/component.h"
#include "engine/object/object.h"
#include "engine/object/ref.h"

namespace game {

class poolItem;

class Pool : public engine::ComponentOf<Pool> {
public:
    static inline Pool* ins = nullptr;

    /// parent of the samples, one child per kind, each inactive and carrying a poolItem
    engine::ObjectRef sampleItem;
    /// "Pool", made at start-up under this object; parent of every free copy
    engine::ObjectRef poolHolder;
    /// the samples' records, in child order
    std::vector<engine::Ref<poolItem>> itemList;
    /// the free copies' records, the longest waiting first
    std::vector<engine::Ref<poolItem>> poolList;
    /// the copy last made at start-up or last handed out by getObj
    engine::ObjectRef objTemp;
    /// the copy last handed out by getObjPool
    engine::Ref<poolItem> objTemItem;

    void onCreate() override;
    void onDestroy() override;

    /// A free copy of kind `id`, inactive under the holder, or a new one when none is free; null for an
    /// unknown id. The copy is the caller's to place, activate and give back.
    poolItem* getObjPool(std::string_view id);
    engine::Object* getObj(std::string_view id);
    /// Gives a copy back and deactivates it. A copy that is already free is left alone.
    void returnObj(poolItem* obj);
    /// Gives a copy back by its object, leaving it active.
    void returnObj(engine::Object* obj);

private:
    /// Index of the longest-waiting free copy of `id` in poolList, or -1.
    int findFree(std::string_view id) const;
    poolItem* findSample(std::string_view id) const;
    poolItem* makeCopy(poolItem& sample);
    void giveBack(poolItem& item);
};

}  // namespace game
