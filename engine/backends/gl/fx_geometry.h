#pragma once
// Turns a frame's sprites, lines, trails, flares and particles into world-space quads, grouped by how they
// blend, with blended quads sorted far to near. GL-free.

#include <span>
#include <vector>

#include "engine/core/math.h"

#include "engine/backends/gl/frame_desc.h"

namespace engine::gl {

struct FxVertex {
    Vec3 position;
    Vec2 uv;  // -1..1 across the quad
    Vec4 color;
    float shape;  // QuadShape
};

struct ViewBasis {
    Vec3 position{0.f};
    Vec3 right{1.f, 0.f, 0.f};
    Vec3 up{0.f, 1.f, 0.f};
    Vec3 forward{0.f, 0.f, 1.f};
    static ViewBasis fromCamera(const CameraDesc& camera);
};

/// A run of quads of one blend state in FxBuilder::vertices(), drawn in order.
struct FxGroup {
    BlendMode blend = BlendMode::Alpha;
    bool depthTest = true;
    bool softOnly = false;  // every quad a soft glow: a cheaper program draws them
    size_t firstQuad = 0;
    size_t quads = 0;
    size_t quadCount() const { return quads; }
};

class FxBuilder {
public:
    FxBuilder();
    /// Builds every effect of the frame; groups come out in drawing order (blended, additive, overlays).
    /// `flaresShown` scales each of the frame's flares (what the scene leaves unhidden); empty, all show.
    void build(const FrameDesc& frame, std::span<const float> flaresShown = {});
    const std::vector<FxGroup>& groups() const { return groups_; }
    /// Four vertices a quad, the groups' runs one after another.
    const std::vector<FxVertex>& vertices() const { return vertices_; }
    size_t quadCount() const { return vertices_.size() / 4; }

    /// Quads a frame has room for from the start (a busy stretch of a 2-minute run drew 8,200); more still
    /// draw.
    static constexpr size_t kQuadRoom = 12288;

private:
    struct Pending {
        BlendMode blend;
        bool depthTest;
        bool soft;
        float distance;
        FxVertex v[4];
    };
    void quad(BlendMode blend, bool depthTest, const Vec3 corners[4], Vec4 color0, Vec4 color1,
              QuadShape shape);
    void billboard(BlendMode blend, bool depthTest, Vec3 center, Vec2 size, float spinDegrees, Vec4 color,
                   QuadShape shape);
    void ribbon(std::span<const Vec3> points, float headWidth, float tailWidth, Vec4 headColor,
                Vec4 tailColor, BlendMode blend);

    ViewBasis view_;
    std::vector<Pending> pending_;
    std::vector<size_t> order_;
    std::vector<FxGroup> groups_;
    std::vector<FxVertex> vertices_;
    std::vector<Vec3> side_;  // a ribbon's side vectors
};

}  // namespace engine::gl
