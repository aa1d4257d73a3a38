/*
 * Draws the 3D view into a framebuffer of its own and then scales the result onto another. The
 * framebuffer and its colour and depth renderbuffers are made by the first bind and made again
 * only when the requested size changes. In a frame, bind comes before the 3D passes and resolveTo
 * after them, leaving the output bound for the overlay.
 */
#include "engine/backends/gl/gl_scene_target.h"

#include "engine/core/log.h"

namespace engine::gl {

void GlSceneTarget::destroy() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteRenderbuffers(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    // Zeroed handles make a second call harmless and make the next bind build the target again.
    fbo_ = color_ = depth_ = 0;
    width_ = height_ = 0;
}

bool GlSceneTarget::bind(int width, int height) {
    if (failed_) return false;
    if (!fbo_ || width != width_ || height != height_) {
        destroy();
        glGenFramebuffers(1, &fbo_);
        glGenRenderbuffers(1, &color_);
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, color_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            log::warning("gl: no offscreen target for a lower render scale; the view draws at full size");
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            destroy();
            // destroy leaves this flag alone, so one refusal holds for the object's life and
            // beginFrame draws straight to its output from then on.
            failed_ = true;
            return false;
        }
        width_ = width;
        height_ = height;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    return true;
}

void GlSceneTarget::resolveTo(GLuint output, int width, int height) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, output);
    // Depth is left behind: GL accepts a linear filter for colour only, and the overlay draws
    // without a depth test.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, output);
}

}  // namespace engine::gl
