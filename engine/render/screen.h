#pragma once
// The size of the screen in pixels, set by the window or the headless runner.

namespace engine {

struct Screen {
    static int width() { return size().w; }
    static int height() { return size().h; }
    static void set(int w, int h) { size() = {w > 0 ? w : 1, h > 0 ? h : 1}; }

private:
    struct Size {
        int w = 1280, h = 720;
    };
    static Size& size() {
        static Size s;
        return s;
    }
};

}  // namespace engine
