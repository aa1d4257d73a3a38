#pragma once
// The autoplay bot's hands: everything it does goes through the input a player's devices feed. Keys held
// or tapped, taps and holds of on-screen controls by a finger at their centre, and a finger dragging on
// the aim area to turn the gun, lifted and put down again when it nears the edge of its patch.

#include <string>
#include <string_view>
#include <vector>

#include "app/autoplay/control_finger.h"
#include "engine/core/math.h"
#include "engine/input/input.h"

namespace engine {
class World;
}

namespace app {

class AutoplayHand {
public:
    explicit AutoplayHand(engine::Input& input) : input_(input) {
        // a hand holds a few keys and fingers at once; room up front keeps play free of allocations
        tappedKeys_.reserve(kRoom);
        heldKeys_.reserve(kRoom);
        fingers_.reserve(kRoom);
    }

    /// Lifts the keys and fingers of last frame's taps. First thing each frame, after the devices.
    void beginFrame();

    /// Holds a key down, or lets it go.
    void holdKey(engine::Key key, bool down);
    /// Down this frame, up the next.
    void tapKey(engine::Key key);
    /// A finger down on the named on-screen control now and up the next frame; false when it is not shown.
    bool tapControl(const engine::World& world, std::string_view name);
    /// Puts a finger down on the named control and keeps it there, or lifts it.
    bool holdControl(const engine::World& world, std::string_view name, bool hold);
    bool holdingControl(std::string_view name) const;

    /// One frame of a drag that turns the gun from `now` towards `wanted` (pitch and yaw, degrees). The gun
    /// turns by `rate` degrees per screen point of drag and keeps within `bounds` (pitch, yaw) either way.
    /// Returns where the drag leaves the gun this frame: `now` when the finger made no move.
    engine::Vec2 aim(const engine::World& world, engine::Vec2 now, engine::Vec2 wanted, float rate,
                     engine::Vec2 bounds);
    /// Keeps the aiming finger down in the middle of its patch, ready to drag at once: lifted where it lies
    /// away from the middle, and put down there the next frame.
    void rest(const engine::World& world);
    /// Takes the aiming finger off the screen.
    void liftAim();
    bool aiming() const { return aimDown_; }

    /// Lets every key and finger go.
    void releaseAll();

    /// The finger ids the hand uses: below the window's and scripts' own, above the timeline feeder's.
    static constexpr int kAimFinger = 2000;
    static constexpr int kFirstControlFinger = 2001;

private:
    using Finger = ControlFinger;

    engine::Vec2 screen() const;
    void putAimDown(const engine::World& world);

    engine::Input& input_;
    static constexpr std::size_t kRoom = 16;
    std::vector<engine::Key> tappedKeys_;
    std::vector<engine::Key> heldKeys_;
    std::vector<Finger> fingers_;
    bool aimDown_ = false;
    /// the aiming finger was lifted this frame; it goes down again the next
    bool aimLifted_ = false;
    engine::Vec2 aimAt_{0.f};
    /// the last drag's direction, screen points: a finger put down again starts on the far side of its
    /// patch from where it was heading, with the whole patch to drag over
    engine::Vec2 lastDrag_{0.f};
};

}  // namespace app
