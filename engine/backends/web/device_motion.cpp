#include "engine/backends/web/device_motion.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#endif

namespace engine::web {

/// m/s² in one g
constexpr float kStandardGravity = 9.80665f;

glm::vec3 tiltFromMotion(const glm::vec3& a, int screenAngle, bool invertedAxes) {
    // The standard reports the force that holds the device up (+z when flat); the game reads gravity.
    const glm::vec3 g = (invertedAxes ? a : -a) / kStandardGravity;
    switch (((screenAngle % 360) + 360) % 360) {
        case 90:
            return {-g.y, g.x, g.z};  // turned anticlockwise: the screen's right is the device's bottom
        case 180:
            return {-g.x, -g.y, g.z};
        case 270:
            return {g.y, -g.x, g.z};
        default:
            return g;
    }
}

#ifdef __EMSCRIPTEN__
namespace {

struct Motion {
    bool listening = false;
    bool have = false;
    bool ios = false;
    glm::vec3 tilt{0.0f, 0.0f, -1.0f};
};
Motion g_motion;

// emscripten's orientation status reads window.orientation alone, which only some phones' browsers have.
EM_JS(int, screenAngle, (), {
    if (screen.orientation && typeof screen.orientation.angle == "number") return screen.orientation.angle;
    return typeof window.orientation == "number" ? window.orientation : 0;
});

EM_BOOL onMotion(int, const EmscriptenDeviceMotionEvent* e, void*) {
    // A browser without an accelerometer sends null readings, which arrive as NaN (emscripten 3.1.6 never
    // fills in supportedFields); some send zeros.
    const glm::vec3 a(float(e->accelerationIncludingGravityX), float(e->accelerationIncludingGravityY),
                      float(e->accelerationIncludingGravityZ));
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(a.z)) return EM_FALSE;
    if (a.x == 0.0f && a.y == 0.0f && a.z == 0.0f) return EM_FALSE;
    g_motion.tilt = tiltFromMotion(a, screenAngle(), g_motion.ios);
    g_motion.have = true;
    return EM_FALSE;
}

}  // namespace

EM_JS(int, browserOnIos, (), {
    const ua = navigator.userAgent || "";
    return / iPhone | iPad | iPod /.test(ua) || (/ Macintosh /.test(ua) && navigator.maxTouchPoints > 1) ? 1
                                                                                                         : 0;
});

bool onIos() {
    return browserOnIos() != 0;
}

void startDeviceMotion() {
    if (g_motion.listening) return;
    g_motion.ios = onIos();
    g_motion.listening =
        emscripten_set_devicemotion_callback(nullptr, EM_FALSE, onMotion) == EMSCRIPTEN_RESULT_SUCCESS;
}

bool latestTilt(glm::vec3& g) {
    if (!g_motion.have) return false;
    g = g_motion.tilt;
    return true;
}
#else
void startDeviceMotion() {}
bool latestTilt(glm::vec3&) {
    return false;
}
bool onIos() {
    return false;
}
#endif

}  // namespace engine::web
