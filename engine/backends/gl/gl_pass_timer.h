#pragma once
// GPU time of each pass of a frame, from timer queries (desktop OpenGL 3.3; a context without them reports
// nothing). Answers are read when they have come in, a frame or more later, never waited for; the figures
// are averages over the frames answered since the last reset. Off unless turned on: a query is not free.

#include <array>
#include <cstdint>

#include "engine/backends/gl/gl_api.h"

namespace engine::gl {

enum class RenderPass : uint8_t { Opaque, Sky, Blended, Flares, Effects, Upscale, Overlay, Count };
inline constexpr int kRenderPassCount = int(RenderPass::Count);
const char* renderPassName(RenderPass pass);

struct PassTimes {
    std::array<double, kRenderPassCount> milliseconds{};  // mean GPU time of each pass
    uint64_t frames = 0;                                  // frames the means are over
    double total() const;
};

class GlPassTimer {
public:
    GlPassTimer() = default;
    GlPassTimer(const GlPassTimer&) = delete;
    GlPassTimer& operator=(const GlPassTimer&) = delete;
    ~GlPassTimer() { destroy(); }

    /// Needs the context current; does nothing where timer queries are missing.
    void setEnabled(bool on);
    bool enabled() const { return enabled_; }
    void destroy();

    /// Around each frame: collects the answers that have come in, then starts the frame's set of queries.
    void beginFrame();
    void endFrame();
    /// One pass at a time (timer queries do not nest); a pass not begun in a frame counts 0 ms.
    void begin(RenderPass pass);
    void end();

    const PassTimes& times() const { return times_; }
    void reset() { times_ = {}; }

private:
    static constexpr int kDepth = 4;  // frames in flight
    struct FrameQueries {
        std::array<GLuint, kRenderPassCount> queries{};
        std::array<bool, kRenderPassCount> used{};
        bool pending = false;
    };
    void collect();

    std::array<FrameQueries, kDepth> frames_{};
    int current_ = 0;
    int open_ = -1;
    bool enabled_ = false;
    bool inFrame_ = false;
    PassTimes times_;
};

}  // namespace engine::gl
