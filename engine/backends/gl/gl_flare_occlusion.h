#pragma once
// Hides lens flares behind the scene. Each frame a small camera-facing square at the centre of each
// flare (those with a key) is depth-tested against everything opaque, its passing samples counted by an
// occlusion query. Answers are read when the GPU has them, a frame or more later and never waited for;
// engine::FlareFade eases each flare towards its newest answer.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/backends/gl/gl_api.h"

#include "engine/backends/gl/frame_desc.h"
#include "engine/backends/gl/fx_geometry.h"
#include "engine/backends/gl/render_stats.h"
#include "engine/render/flare_fade.h"

namespace engine::gl {

struct FlareOcclusionTuning {
    float testShare = 0.1f;     // side of the tested square over the flare's size
    float minTestPixels = 3.f;  /// pixels, the smallest side of the tested square on screen
};

class GlFlareOcclusion {
public:
    GlFlareOcclusion();
    GlFlareOcclusion(const GlFlareOcclusion&) = delete;
    GlFlareOcclusion& operator=(const GlFlareOcclusion&) = delete;
    ~GlFlareOcclusion() { destroy(); }
    void destroy();

    /// Reads the answers that have come in, works out how much of each of the frame's flares to draw and
    /// lays out this frame's tests, one for each flare whose last test has been answered.
    void prepare(const FrameDesc& frame, int width, int height);
    /// Share of each of the frame's flares to draw, in the frame's order.
    const std::vector<float>& shown() const { return shown_; }
    /// Four vertices a test, in the order `draw` runs them.
    const std::vector<FxVertex>& testQuads() const { return quads_; }
    /// Runs the tests, each in its query, from quad `firstQuad` of the bound vertex array and quad indices.
    /// Expects the depth test on and colour and depth writes off.
    void draw(size_t firstQuad, RenderStats& stats);

    FlareOcclusionTuning tuning;
    FlareFade fade;

private:
    struct Slot {
        uint64_t key = 0;
        GLuint query = 0;
        bool pending = false;       // a test is on its way
        float expected = 0.f;       // samples the pending test passes in full view
        std::optional<float> seen;  // the newest answer
        bool used = false;          // the flare is in this frame
    };
    Slot& slot(uint64_t key);

    std::vector<Slot> slots_;
    std::vector<uint64_t> tests_;  // the flare of each test laid out this frame
    std::vector<float> shown_;
    std::vector<FxVertex> quads_;
};

}  // namespace engine::gl
