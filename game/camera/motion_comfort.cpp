/*
 * Looks the flag up at each call; any non-zero value counts.
 */
#include "game/camera/motion_comfort.h"

#include "engine/platform/settings_store.h"

namespace game {

bool reducedMotion() {
    return engine::settings().getInt(kReducedMotionKey, 0) != 0;
}

}  // namespace game
