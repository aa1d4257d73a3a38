#pragma once
// The screen: its size in pixels, set by the window or the headless runner; how many pixels make a point
// (a CSS pixel in the browser, a window coordinate on the desktop); and the edges the platform keeps for
// itself (a phone's notch, rounded corners and home-indicator strip), in points.

#include <algorithm>
#include <cmath>

namespace engine {

/// Distances from each edge of the screen, in points.
struct Insets {
    float left = 0, right = 0, top = 0, bottom = 0;
};

struct Screen {
    static int width() { return size().w; }
    static int height() { return size().h; }
    static void set(int w, int h) {
        size().w = w > 0 ? w : 1;
        size().h = h > 0 ? h : 1;
    }

    /// pixels per point; 1 unless the platform says otherwise
    static float pixelRatio() { return size().ratio; }
    /// A ratio that is not a positive number keeps 1.
    static void setPixelRatio(float ratio) { size().ratio = std::isfinite(ratio) && ratio > 0 ? ratio : 1.f; }
    static float pointsToPixels(float points) { return points * size().ratio; }

    /// The edges the platform keeps, in points: zero on the desktop. Negative or non-finite edges read 0.
    static const Insets& safeArea() { return size().safe; }
    static void setSafeArea(const Insets& insets) {
        const auto clean = [](float v) { return std::isfinite(v) ? std::max(v, 0.f) : 0.f; };
        size().safe = {clean(insets.left), clean(insets.right), clean(insets.top), clean(insets.bottom)};
    }

private:
    struct Size {
        int w = 1280, h = 720;
        float ratio = 1.f;
        Insets safe;
    };
    static Size& size() {
        static Size s;
        return s;
    }
};

}  // namespace engine
