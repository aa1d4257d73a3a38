#pragma once
// The pointer path: touches that go down on a button press it, and lifting the finger releases it
// (a tap when it lifts over the same button); a finger that goes down on a slider drags its handle.
// What takes a press is the topmost element under the finger that takes presses: a button, a slider, or
// an image marked as a press target, which lets nothing through to what lies below (a fade over the
// whole screen blocks every control under it). A finger on nothing that takes presses presses the control
// whose touch area (engine/ui/touch_area.h) holds it. Runs at the start of the frame, after the devices have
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
class Slider;
struct Rect;

class UiEvents : public System {
public:
    explicit UiEvents(Input& input);

    void beginFrame(World& world) override;

    /// The topmost button under a screen point, or nullptr (also when something above it takes the press).
    static Button* buttonAt(const World& world, Vec2 p, Vec2 screen);
    /// The topmost slider under a screen point, or nullptr.
    static Slider* sliderAt(const World& world, Vec2 p, Vec2 screen);
    /// True when a visible interface element that takes presses lies under the point.
    static bool overInterface(const World& world, Vec2 p, Vec2 screen);
    /// The value a slider laid out in `rect` (screen pixels) takes under a finger at `p`: its
    /// handle's centre runs along the rect from half the rect's height in from the left to as far in from
    /// the right, minimum at the left.
    static float sliderValueAt(const Slider& slider, const Rect& rect, Vec2 p);
    /// True while the finger went down on the interface (its presses are not the game's).
    bool fingerOnInterface(int fingerId) const;
    /// Screen centre of an interface object found by name anywhere under a canvas, for scripted presses.
    static bool centerOf(const World& world, std::string_view name, Vec2 screenSize, Vec2& out);

private:
    struct Held {
        int fingerId;
        Ref<Button> button;
        Ref<Slider> slider;
        bool onInterface;
    };
    void release(Held& held, const World& world, Vec2 at, bool ended, Vec2 screen);
    Input& input_;
    /// one a tracked finger
    std::vector<Held> held_;
};

}  // namespace engine
