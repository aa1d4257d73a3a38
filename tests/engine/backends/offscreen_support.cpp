/*
 * Opens a hidden window, starts a renderer on it and reads each drawn frame back as pixels for
 * tests to probe. A failed start leaves a reason instead of throwing, so ok() must be checked
 * before drawing.
 */
#include "tests/engine/backends/offscreen_support.h"

#include <cstdlib>

#include <glm/gtc/matrix_transform.hpp>

namespace engine::test {

glm::ivec3 Pixels::at(int x, int y) const {
    // Rows are stored from the top but y counts from the bottom: at height 180, y = 0 reads row
    // 179.
    const size_t row = size_t(height - 1 - y);
    const size_t i = (row * size_t(width) + size_t(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
}

bool Pixels::allSame() const {
    // Alpha is ignored, and an empty or one-pixel image counts as uniform.
    for (size_t i = 4; i < rgba.size(); i += 4)
        if (rgba[i] != rgba[0] || rgba[i + 1] != rgba[1] || rgba[i + 2] != rgba[2]) return false;
    return true;
}

Offscreen::Offscreen(int width, int height) : width_(width), height_(height) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    sdl::WindowConfig config;
    config.width = width;
    config.height = height;
    config.hidden = true;
    config.vsync = false;
    if (!window_.open(config)) {
        reason_ = "no OpenGL 3.3 context on this machine";
        return;
    }
    if (!renderer_.init()) {
        reason_ = "the renderer does not start on this OpenGL";
        return;
    }
    ok_ = true;
}

Offscreen::~Offscreen() {
    // The renderer goes first, while the window's context still exists; both calls also run after
    // a failed start.
    renderer_.shutdown();
    window_.close();
}

Pixels Offscreen::draw(const gl::FrameDesc& frame) {
    int w = 0, h = 0;
    window_.drawableSize(w, h);
    renderer_.render(frame, w, h);
    return {w, h, renderer_.readPixels(0, 0, w, h)};
}

glm::vec2 project(const gl::CameraDesc& camera, glm::vec3 world, int width, int height) {
    const glm::mat4 m = gl::GlRenderer::projectionMatrix(camera, float(width) / float(height)) *
                        gl::GlRenderer::viewMatrix(camera);
    const glm::vec4 clip = m * glm::vec4(world, 1.0f);
    // Dividing by w gives -1..1, then 0..1, then pixels: x = 0.5 at width 320 lands on 240. The
    // point must lie in front of the camera.
    return (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * glm::vec2(width, height);
}

gl::MeshInstance mesh(gl::MeshKind kind, glm::vec3 position, glm::vec3 scale, glm::vec4 color) {
    gl::MeshInstance m;
    m.mesh = kind;
    // Scale applies before translation, so the position itself is not scaled.
    m.model = glm::scale(glm::translate(glm::mat4(1.0f), position), scale);
    m.color = color;
    return m;
}

}  // namespace engine::test
