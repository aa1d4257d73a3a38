#pragma once
// The gun's controls and counters on the game screen (hud_scene.cpp), built by buildWeapons.

#include "content/scene.h"
#include "engine/object/ref.h"

namespace engine {
class Image;
class Object;
class TextLabel;
class World;
}  // namespace engine

namespace game {
class GunRotater;
class Shootter;
}  // namespace game

namespace content {

struct Hud {
    engine::TextLabel *bullets = nullptr, *grenades = nullptr, *rockets = nullptr;
    engine::Image* gauge = nullptr;
    engine::Image* rotateImage = nullptr;
    engine::Object* rotateButton = nullptr;
};

/// The fire controls, counters, gauge and camera toggle, under the game screen's "controllerCanvas" (or the
/// screen, or the canvas without one); all null when there is neither screen nor canvas.
Hud buildHud(engine::World& world, SceneRefs& refs, const engine::Ref<game::Shootter>& gun,
             const engine::Ref<game::GunRotater>& aim);

}  // namespace content
