#pragma once
// An offscreen colour and depth target for drawing the 3D view below the screen's resolution, stretched to
// the screen afterwards (a linear blit, one pass over the screen's pixels).

#include "engine/backends/gl/gl_api.h"

namespace engine::gl {

class GlSceneTarget {
public:
    GlSceneTarget() = default;
    GlSceneTarget(const GlSceneTarget&) = delete;
    GlSceneTarget& operator=(const GlSceneTarget&) = delete;
    ~GlSceneTarget() { destroy(); }
    void destroy();

    /// Makes the target `width` x `height` (kept while the size stays) and binds it for drawing; false,
    /// logged once, when the driver refuses it.
    bool bind(int width, int height);
    /// Stretches what was drawn over `width` x `height` pixels of `output`, then binds `output`.
    void resolveTo(GLuint output, int width, int height);

private:
    GLuint fbo_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
    bool failed_ = false;
};

}  // namespace engine::gl
