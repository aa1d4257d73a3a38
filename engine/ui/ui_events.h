#pragma once
// The pointer path: touches that go down on a button press it, and lifting the finger releases it
// (a tap when it lifts over the same button). Runs at the start of the frame, after the devices have
// fed the input.

#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/object/ref.h"
#include "engine/object/system.h"

namespace engine {

class Button;
class Input;
class Object;

class UiEvents : public System {
public:
    explicit UiEvents(Input& input) : input_(input) {}

    void beginFrame(World& world) override;

    /// The topmost button under a screen point, or nullptr.
    static Button* buttonAt(const World& world, Vec2 screenPoint, Vec2 screenSize);
    /// True when a visible interface element that takes presses lies under the point.
    static bool overInterface(const World& world, Vec2 screenPoint, Vec2 screenSize);
    /// True while the finger went down on the interface (its presses are not the game's).
    bool fingerOnInterface(int fingerId) const;
    /// Screen centre of an interface object found by name anywhere under a canvas, for scripted presses.
    static bool centerOf(const World& world, std::string_view name, Vec2 screenSize, Vec2& out);

private:
    struct Held {
        int fingerId;
        Ref<Button> button;
        bool onInterface;
    };
    Input& input_;
    std::vector<Held> held_;
};

}  // namespace engine
