/*
 * Hands the object's own record back to the pool, at once or after a wait, and does nothing when
 * there is no Pool by then.
 */
#include "game/pool/pool_item.h"

#include "game/pool/pool.h"

namespace game {

void poolItem::onCreate() {
    poolitem = this;
}

void poolItem::resetSelf() {
    if (Pool::ins) Pool::ins->returnObj(poolitem.get());
}

void poolItem::resetSelf(float time) {
    startRoutine("_resetSelf", _resetSelf(time));
}

engine::Routine poolItem::_resetSelf(float time) {
    co_await engine::wait(time);
    if (Pool::ins) Pool::ins->returnObj(poolitem.get());
}

}  // namespace game
