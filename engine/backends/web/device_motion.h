#pragma once
// Tilt from the browser's `devicemotion` event: accelerationIncludingGravity (m/s², the device's own
// axes in its natural portrait orientation) turned into the reading the game expects of a phone, in g,
// along the screen as the player holds it: x grows when the right edge of the screen goes down, a phone
// lying flat reads (0, 0, -1).

#include <glm/vec3.hpp>

namespace engine::web {

/// screenAngle: the screen's rotation from the natural orientation in degrees (screen.orientation.angle:
/// 90 when the device is turned anticlockwise into landscape). invertedAxes: the browser reports the
/// opposite signs to the standard (Safari on iOS). A reading with a non-finite component is returned as is,
/// for the input layer to refuse.
glm::vec3 tiltFromMotion(const glm::vec3& accelerationIncludingGravity, int screenAngle, bool invertedAxes);

/// Browser build: starts listening to `devicemotion` (and to the screen's orientation).
void startDeviceMotion();
/// The latest reading as tiltFromMotion maps it; false until the device has sent one with numbers.
bool latestTilt(glm::vec3& g);
/// Safari on iOS (and so iOS's motion permission and its sign convention).
bool onIos();

}  // namespace engine::web
