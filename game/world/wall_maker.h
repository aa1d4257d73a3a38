#pragma once
// The brick wall across the first road piece: one trigger collider while it stands, loose bricks once
// the car or a rocket brings it down, laid again in courses when the piece comes round again.

#include <string_view>
#include <vector>

#include "engine/object/component.h"
#include "engine/object/message.h"
#include "engine/object/ref.h"

namespace engine {
class AudioSource;
class RigidBody;
}  // namespace engine

namespace game {

class WallMaker : public engine::ComponentOf<WallMaker> {
public:
    /// one per brick, in the order they are laid
    std::vector<engine::Ref<engine::RigidBody>> Bricks;
    /// the bricks' own colliders; off while the wall stands
    std::vector<engine::Ref<engine::Collider>> BricksCol;
    /// the crumbling sound
    engine::Ref<engine::AudioSource> WallFall;
    /// the standing wall's single collider
    engine::Ref<engine::Collider> col;

    void onCreate() override;

    /// Lays every brick in its course, still and without a collider, and switches the wall's collider on.
    void SetupThings();
    /// Gathers the bricks of a fallen wall: hidden, at rest at the wall's origin, colliders off.
    void ClearWallRuins();
    /// Brings the wall down at the normal sound pitch (a rocket).
    void HitBajuka();
    /// Brings the wall down with the crumbling sound at pitch p (the car).
    void CarHit(float p);

    bool onMessage(std::string_view name, const engine::MessageArg& arg) override;

private:
    void collapse(float pitch);
};

}  // namespace game
