/*
 * Checks that a pixel buffer matches its stated size and passes it to stb_image_write; each
 * failure is logged and returned as false.
 */
#include "engine/backends/gl/png_writer.h"

#include <stb/stb_image_write.h>

#include "engine/core/log.h"

namespace engine::gl {

bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    // Both factors are widened to size_t before multiplying, so large dimensions do not overflow
    // int.
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) {
        log::error("png: " + std::to_string(width) + "x" + std::to_string(height) + " does not match " +
                   std::to_string(rgba.size()) + " bytes of pixels");
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        log::error("png: cannot write " + path);
        return false;
    }
    return true;
}

}  // namespace engine::gl
