/*
 * Saves the pixels of the frame just drawn as a PNG, either directly or through a request that
 * waits for its time and then calls the same function.
 */
#include "engine/backends/gl/screenshot.h"

#include "engine/backends/gl/png_writer.h"
#include "engine/core/log.h"
#include "engine/platform/shown_text.h"

namespace engine::gl {

bool saveScreenshot(const GlRenderer& renderer, int width, int height, const std::string& path) {
    if (!renderer.ready()) {
        log::error("screenshot: nothing is drawn, so " + shownPath(path) + " is not written");
        return false;
    }
    if (!writePng(path, width, height, renderer.readPixels(0, 0, width, height))) return false;
    log::info("screenshot: " + shownPath(path) + " (" + std::to_string(width) + "x" + std::to_string(height) +
              ")");
    return true;
}

bool ScreenshotRequest::takeIfDue(double seconds, const GlRenderer& renderer, int width, int height) {
    if (!due(seconds)) return false;
    // Cleared before the attempt, so a shot that fails is not tried again on the next frame.
    pending_ = false;
    return saveScreenshot(renderer, width, height, path_);
}

}  // namespace engine::gl
