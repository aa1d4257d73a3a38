/*
 * Checks tiltFromMotion(), which turns a browser's motion reading in device axes and m/s² into the
 * direction of gravity in screen axes and g. A table pairs readings with a screen angle and a sign
 * flag; the readings point against gravity unless the flag is set, so their sign is flipped on the
 * way.
 */
#include "engine/backends/web/device_motion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine::web {
namespace {

constexpr float g = 9.80665f;

struct Case {
    const char* what;
    glm::vec3 reading;  // accelerationIncludingGravity, m/s², device axes
    int screenAngle;
    bool invertedAxes;
    glm::vec3 want;  // g, screen axes
};

TEST(DeviceMotion, GravityAlongTheScreenAsThePlayerHoldsIt) {
    // A tilt of 0.5 radians. As s² + c² = 1, the expected vectors keep a length of 1 g.
    const float s = std::sin(0.5f), c = std::cos(0.5f);
    const Case cases[] = {
        {"flat on a table", {0, 0, g}, 0, false, {0, 0, -1}},
        {"flat, landscape", {0, 0, g}, 90, false, {0, 0, -1}},
        {"upright in portrait", {0, g, 0}, 0, false, {0, -1, 0}},
        // landscape (turned anticlockwise): the right edge down pulls gravity along the device's -y
        {"landscape, right edge down", {0, g * s, g * c}, 90, false, {s, 0, -c}},
        {"landscape, left edge down", {0, -g * s, g * c}, 90, false, {-s, 0, -c}},
        {"landscape the other way, right edge down", {0, -g * s, g * c}, 270, false, {s, 0, -c}},
        {"landscape, -90 is 270", {0, -g * s, g * c}, -90, false, {s, 0, -c}},
        {"portrait, right edge down", {-g * s, 0, g * c}, 0, false, {s, 0, -c}},
        {"upside down, right edge down", {g * s, 0, g * c}, 180, false, {s, 0, -c}},
        {"iOS's opposite signs", {0, -g * s, -g * c}, 90, true, {s, 0, -c}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const glm::vec3 got = tiltFromMotion(k.reading, k.screenAngle, k.invertedAxes);
        EXPECT_NEAR(got.x, k.want.x, 1e-5f);
        EXPECT_NEAR(got.y, k.want.y, 1e-5f);
        EXPECT_NEAR(got.z, k.want.z, 1e-5f);
    }
}

TEST(DeviceMotion, ANonFiniteReadingStaysNonFiniteForTheInputLayerToRefuse) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // At 90 degrees the device's y becomes the screen's x, so the NaN must show up there.
    EXPECT_TRUE(std::isnan(tiltFromMotion({0, nan, g}, 90, false).x));
}

}  // namespace
}  // namespace engine::web
