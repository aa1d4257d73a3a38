#pragma once
// An offscreen window with a GL renderer for drawing tests, and pixel helpers over its read-back.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/backends/gl/gl_renderer.h"
#include "engine/backends/sdl/sdl_window.h"

namespace engine::test {

/// RGBA rows from the top, as GlRenderer::readPixels returns them.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    /// (x, y) in pixels from the bottom-left, like the overlay's coordinates.
    glm::ivec3 at(int x, int y) const;
    bool allSame() const;
};

class Offscreen {
public:
    /// Opens a hidden window on SDL's offscreen driver unless SDL_VIDEODRIVER names another.
    Offscreen(int width, int height);
    ~Offscreen();
    bool ok() const { return ok_; }
    const std::string& reason() const { return reason_; }

    gl::GlRenderer& renderer() { return renderer_; }
    sdl::SdlWindow& window() { return window_; }
    Pixels draw(const gl::FrameDesc& frame);

private:
    sdl::SdlWindow window_;
    gl::GlRenderer renderer_;
    int width_, height_;
    bool ok_ = false;
    std::string reason_;
};

/// Pixel position (from the bottom-left) of a world point seen by the camera.
glm::vec2 project(const gl::CameraDesc& camera, glm::vec3 world, int width, int height);

/// A mesh instance at a position with a size and colour.
gl::MeshInstance mesh(gl::MeshKind kind, glm::vec3 position, glm::vec3 scale, glm::vec4 color);

}  // namespace engine::test

/// Skips the test when no GL context can be had on this machine.
#define DEADLANE_REQUIRE_GL(offscreen)            \
    do {                                          \
        if (!(offscreen).ok()) {                  \
            GTEST_SKIP() << (offscreen).reason(); \
        }                                         \
    } while (false)
