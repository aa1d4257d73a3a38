#pragma once
// Engine services that take part in the frame loop without being components: physics, input devices,
// the renderer, sound output. The world calls them at their points of the frame.

namespace engine {

class World;

class System {
public:
    virtual ~System() = default;
    /// Start of the frame: read input devices.
    virtual void beginFrame(World&) {}
    /// One fixed physics step of the given length, after the components' physics-step hooks.
    virtual void physicsStep(World&, float /*seconds*/) {}
    /// After the late steps: draw, play sound.
    virtual void present(World&) {}
    /// After deferred removals.
    virtual void endFrame(World&) {}
};

}  // namespace engine
