// The renderer's traffic with images: reading frames back and the textures interface images may use.

#include <cstring>

#include "engine/backends/gl/gl_api.h"

#include "engine/backends/gl/gl_renderer.h"
#include "engine/core/log.h"

namespace engine::gl {

std::vector<uint8_t> GlRenderer::readPixels(int x, int y, int width, int height) const {
    std::vector<uint8_t> rows;
    if (width <= 0 || height <= 0) return rows;
    std::vector<uint8_t> raw(size_t(width) * size_t(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    rows.resize(raw.size());
    const size_t stride = size_t(width) * 4;
    // GL returns the bottom row first, so the rows are turned over: with height 3, output row 0
    // comes from raw row 2.
    for (int r = 0; r < height; ++r)
        std::memcpy(&rows[size_t(r) * stride], &raw[size_t(height - 1 - r) * stride], stride);
    // Alpha in the framebuffer is whatever blending left there, so the result is made opaque.
    for (size_t i = 3; i < rows.size(); i += 4) rows[i] = 255;
    return rows;
}

uint32_t GlRenderer::createTexture(int width, int height, const uint8_t* rgba) {
    if (width <= 0 || height <= 0 || !rgba) {
        log::error("gl: a texture needs a size and pixels");
        // 0 is never a texture name in GL, so it marks failure, and updateTexture and
        // destroyTexture ignore it.
        return 0;
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // There is only level 0, and GL's default minifying filter expects mipmaps; without this line
    // the texture would be incomplete and not sample properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

void GlRenderer::updateTexture(uint32_t texture, int width, int height, const uint8_t* rgba) {
    if (!texture || width <= 0 || height <= 0 || !rgba) return;
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Storage is specified afresh, so the size may differ from before. Filters and wrapping belong
    // to the texture object and carry over.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

void GlRenderer::destroyTexture(uint32_t texture) {
    if (!texture) return;
    const GLuint id = texture;
    glDeleteTextures(1, &id);
}

}  // namespace engine::gl
