#pragma once
// Turns the overlay's elements into screen-space quads. Shapes and text need different fragment
// programs; elements that do not overlap may be drawn out of order, so quads are gathered into as few
// batches as the overlaps allow while everything that overlaps keeps its order. GL-free.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"

#include "engine/backends/gl/font_atlas.h"
#include "engine/backends/gl/ui_desc.h"

namespace engine::gl {

struct UiVertex {
    Vec2 position;  // pixels, origin bottom-left
    Vec2 uv;        // atlas or image coordinates
    Vec4 color;
    Vec4 color2;  // text outline
    Vec4 local;   // shapes: xy pixels from the centre (ellipses pre-scaled to a circle), zw half size
    Vec4 params;  // shapes: corner radius, ring width, glow; text: distance to pixels, outline width
    Vec4 fill;    // method, amount, origin, clockwise
};

/// PlainShape: rects, rounded rects and ellipses drawn whole, the cheap common case; Shape: rings, glows
/// and partial fills.
enum class UiPipeline : uint8_t { Shape, PlainShape, Image, Text };

/// A run of quads drawn with one program and one image (texture 0: none).
struct UiBatch {
    UiPipeline pipeline = UiPipeline::Shape;
    uint32_t texture = 0;
    size_t firstQuad = 0;
    size_t quadCount = 0;
};

class UiBuilder {
public:
    UiBuilder();
    /// `atlas` may be null or unloaded, in which case text is skipped.
    void build(const std::vector<UiElement>& elements, const FontAtlas* atlas);
    const std::vector<UiVertex>& vertices() const { return vertices_; }
    const std::vector<UiBatch>& batches() const { return batches_; }
    size_t quadCount() const { return vertices_.size() / 4; }

private:
    struct Pending {
        UiPipeline pipeline;
        uint32_t texture;
        std::vector<UiVertex> vertices;
        std::vector<Vec4> bounds;  // x0, y0, x1, y1 of each element in it
    };
    void shape(const UiElement& e);
    void text(const UiElement& e, const FontAtlas& atlas);
    void glyphs(const TextBlock& block, Vec2 offset, Vec4 color, Vec4 outline, float outlineWidth,
                float distanceToPixels);
    /// The batch an element of that kind and extent goes into, after everything it overlaps.
    Pending& place(UiPipeline pipeline, uint32_t texture, Vec4 bounds);
    /// The layout of a text, kept from frame to frame: most labels do not change.
    const TextBlock& layout(const UiElement& e, const FontAtlas& atlas);

    struct LaidOut {
        std::string text;
        UiRect rect;
        TextParams params;
        const FontAtlas* atlas = nullptr;
        TextBlock block;
    };
    // Slots of the frame's batches; those past pendingCount_ are spare, kept for their room.
    std::vector<Pending> pending_;
    size_t pendingCount_ = 0;
    std::vector<LaidOut> laidOut_;  // one a text element, in the frame's order
    TextScratch textScratch_;
    size_t textCount_ = 0;
    std::vector<UiVertex> scratch_;
    std::vector<UiVertex> vertices_;
    std::vector<UiBatch> batches_;
};

}  // namespace engine::gl
