#pragma once
// A pooled road blocker: ends the run when the car hits it, is knocked by shots and blasts, and loses
// its shadow in a blast. On the training run it moves the training on.

#include <functional>
#include <string_view>

#include "engine/object/component.h"
#include "engine/object/message.h"
#include "engine/object/ref.h"

namespace engine {
class Object;
class RigidBody;
}  // namespace engine

namespace game {

class RoadBlockes : public engine::ComponentOf<RoadBlockes> {
public:
    /// blob shadow
    engine::ObjectRef shadow;
    /// the blocker's body
    engine::Ref<engine::RigidBody> rgbd;
    /// the blocker belongs to the training run
    bool training = false;
    /// told when a training blocker is shot or caught by a blast: the training run's `CallNext`, bound by
    /// the scene
    std::function<void()> trainsys;

    void onCreate() override;

    /// A shot struck `pos`: an impulse along its forward, at its position.
    void bulletHit(engine::Object& pos);
    /// A blast reached the blocker.
    void hideShadow();
    /// Makes a copy handed out again stand as new: shadow shown, upright, at rest.
    void _reset();

    bool onMessage(std::string_view name, const engine::MessageArg& arg) override;

private:
    void callTraining();
};

}  // namespace game
