#pragma once
// Screenshots of the frame just drawn, and the one-off request behind `--screenshot FILE --at T`.

#include <string>

#include "engine/backends/gl/gl_renderer.h"

namespace engine::gl {

/// Reads the bound framebuffer (call before the buffers swap) and writes it as a PNG.
bool saveScreenshot(const GlRenderer& renderer, int width, int height, const std::string& path);

/// Fires once, on the first frame drawn at or after `at` seconds of unscaled time, so slow motion does
/// not delay it and headless runs (fixed frame times) shoot the same frame every time.
class ScreenshotRequest {
public:
    ScreenshotRequest() = default;
    ScreenshotRequest(std::string path, double at)
        : path_(std::move(path)), at_(at), pending_(!path_.empty()) {}

    bool pending() const { return pending_; }
    bool due(double seconds) const { return pending_ && seconds + 1e-9 >= at_; }
    /// Takes the shot if it is due; returns whether one was written.
    bool takeIfDue(double seconds, const GlRenderer& renderer, int width, int height);
    const std::string& path() const { return path_; }

private:
    std::string path_;
    double at_ = 0.0;
    bool pending_ = false;
};

}  // namespace engine::gl
