#include "game/hud/text_a_nim.h"

#include "engine/object/world.h"

namespace game {
namespace {

/// seconds a message copy lives: as long as its fade
constexpr float kLifetime = 1.f;

}  // namespace

void TextANim::onStart() {
    world().destroy(object(), kLifetime);
}

}  // namespace game
