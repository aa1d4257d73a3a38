#pragma once
// Where a finger presses a control: its drawn rect, grown about its centre to the least size a fingertip
// needs on a phone. A small button keeps its look and still takes a thumb.

#include "engine/core/math.h"
#include "engine/ui/ui_rect.h"

namespace engine {

class Object;

/// points (CSS pixels in a browser): the phone platforms' least comfortable touch target, each way
constexpr float kMinTouchPoints = 44.f;

/// `drawn` (screen pixels) grown about its centre to at least kMinTouchPoints of the screen each way.
Rect touchRect(const Rect& drawn);
/// The touch area of an interface object on a screen of that size (empty when not under a canvas).
Rect touchRect(const Object& o, Vec2 screen);

}  // namespace engine
