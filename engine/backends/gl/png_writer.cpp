#include "engine/backends/gl/png_writer.h"

#include <stb/stb_image_write.h>

#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/shown_text.h"

namespace engine::gl {

bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) {
        log::error("png: " + std::to_string(width) + "x" + std::to_string(height) + " does not match " +
                   std::to_string(rgba.size()) + " bytes of pixels");
        return false;
    }
    // Encoded whole first: stb's own file writer checks none of its writes, so a full disk would leave a
    // truncated picture behind a success.
    std::string png;
    const auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4)) {
        log::error("png: cannot encode " + shownPath(path));
        return false;
    }
    if (std::string error; !atomic_file::writeOutput(path, png, error)) {
        log::error("png: " + error);
        return false;
    }
    return true;
}

}  // namespace engine::gl
