/*
 * Converts UI elements into quads of four vertices, grouped into batches that share a pipeline and
 * texture. build takes the elements in painting order; shape and text assemble each one in
 * scratch_, and place picks a batch that keeps overlapping elements in order while letting others
 * merge. The pending batches are then joined into vertices_ and batches_. Pending slots, text
 * layouts and buffers survive between builds, and pendingCount_ and textCount_ mark how many slots
 * the current frame uses.
 */
#include "engine/backends/gl/ui_geometry.h"

#include <algorithm>
#include <cmath>

#include "engine/backends/gl/frame_desc.h"

namespace engine::gl {

namespace {

constexpr float kDegrees = 3.14159265358979f / 180.f;

// Keeps NaN, infinite and empty rects out; shape divides by the half sizes, so a zero here would
// spoil its vertices.
bool usable(const UiRect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height) &&
           r.width > 0.f && r.height > 0.f;
}

// Boxes are min x, min y, max x, max y. Touching edges do not count as overlap, so elements laid
// side by side can still share a batch.
bool overlaps(Vec4 a, Vec4 b) {
    return a.x < b.z && b.x < a.z && a.y < b.w && b.y < a.w;
}

Vec4 boundsOf(const std::vector<UiVertex>& v) {
    // Starts inside out, so the first vertex sets all four sides.
    Vec4 b(1e30f, 1e30f, -1e30f, -1e30f);
    for (const UiVertex& x : v)
        b = {std::min(b.x, x.position.x), std::min(b.y, x.position.y), std::max(b.z, x.position.x),
             std::max(b.w, x.position.y)};
    return b;
}

/// batches a frame has room for from the start (play has about 5), and each one's quads
constexpr size_t kBatchRoom = 16;
constexpr size_t kBatchQuadRoom = 512;
/// the overlay's quads (play has about 330)
constexpr size_t kQuadRoom = 1024;

}  // namespace

UiBuilder::UiBuilder() {
    // Every list a frame fills gets a busy frame's room at once: a frame busier than any before it would
    // otherwise take more from the heap in the middle of play.
    pending_.resize(kBatchRoom);
    for (Pending& p : pending_) {
        p.vertices.reserve(kBatchQuadRoom * 4);
        p.bounds.reserve(FrameRoom::kUiElements);
    }
    laidOut_.resize(FrameRoom::kTexts);
    for (LaidOut& l : laidOut_) {
        l.text.reserve(FrameRoom::kTextBytes);
        l.block.glyphs.reserve(FrameRoom::kTextBytes);
        l.block.lineWidths.reserve(FrameRoom::kTextLines);
    }
    textScratch_.decoded.reserve(FrameRoom::kTextBytes);
    textScratch_.current.reserve(FrameRoom::kTextBytes);
    textScratch_.candidate.reserve(FrameRoom::kTextBytes);
    // Created rather than just reserved, so that each string can be given its own room; lineCount
    // tells how many are in use.
    textScratch_.lines.resize(FrameRoom::kTextLines);
    for (std::u32string& line : textScratch_.lines) line.reserve(FrameRoom::kTextBytes);
    scratch_.reserve(FrameRoom::kTextBytes * 4);
    vertices_.reserve(kQuadRoom * 4);
    batches_.reserve(kBatchRoom);
}

// Finds the last batch holding something the new element overlaps; going into an earlier one would
// paint it underneath. With shapes in batch 0 and text in batch 1, a shape over the text opens
// batch 2, while one clear of it joins batch 0. The returned reference holds until the next call,
// which may grow the list.
UiBuilder::Pending& UiBuilder::place(UiPipeline pipeline, uint32_t texture, Vec4 bounds) {
    size_t after = 0;  // the element must go into this batch or a later one
    for (size_t i = pendingCount_; i-- > 0;) {
        const auto& b = pending_[i].bounds;
        if (std::any_of(b.begin(), b.end(), [&](Vec4 o) { return overlaps(o, bounds); })) {
            // Joining the overlapped batch itself is fine, as its quads stay in the order they
            // were added.
            after = i;
            break;
        }
    }
    for (size_t i = after; i < pendingCount_; ++i)
        if (pending_[i].pipeline == pipeline && pending_[i].texture == texture) {
            pending_[i].bounds.push_back(bounds);
            return pending_[i];
        }
    if (pendingCount_ == pending_.size()) pending_.emplace_back();
    Pending& p = pending_[pendingCount_++];
    p.pipeline = pipeline;
    p.texture = texture;
    p.vertices.clear();
    p.bounds.assign(1, bounds);
    return p;
}

// Caches layouts by position: the frame's nth text is compared with what slot n held before.
// Inserting a text shifts those after it, so they are laid out again unless they match their new
// slot. The reference holds until the next call.
const TextBlock& UiBuilder::layout(const UiElement& e, const FontAtlas& atlas) {
    if (textCount_ == laidOut_.size()) laidOut_.emplace_back();
    LaidOut& l = laidOut_[textCount_++];
    const TextParams& p = e.style;
    // Compares what layoutText reads. Colour, outline and shadow are left out, as they do not move
    // glyphs. The atlas is compared by address.
    const bool same = l.atlas == &atlas && l.text == e.text && l.rect.x == e.rect.x && l.rect.y == e.rect.y &&
                      l.rect.width == e.rect.width && l.rect.height == e.rect.height &&
                      l.params.size == p.size && l.params.face == p.face && l.params.hAlign == p.hAlign &&
                      l.params.vAlign == p.vAlign && l.params.wrap == p.wrap &&
                      l.params.lineSpacing == p.lineSpacing;
    if (!same) {
        l.text.assign(e.text);
        l.rect = e.rect;
        l.params = p;
        l.atlas = &atlas;
        layoutText(atlas, e.text, e.rect, p, l.block, textScratch_);
    }
    return l.block;
}

void UiBuilder::build(const std::vector<UiElement>& elements, const FontAtlas* atlas) {
    pendingCount_ = 0;
    textCount_ = 0;
    for (const UiElement& e : elements) {
        // Written as a negated comparison so that a NaN alpha is skipped as well.
        if (!usable(e.rect) || !(e.color.a > 0.f)) continue;
        if (e.kind == UiElement::Kind::Text) {
            if (atlas && atlas->loaded() && !e.text.empty() && e.style.size > 0.f) text(e, *atlas);
        } else {
            shape(e);
        }
    }
    vertices_.clear();
    batches_.clear();
    for (size_t i = 0; i < pendingCount_; ++i) {
        const Pending& p = pending_[i];
        if (p.vertices.empty()) continue;
        // Must come before the insert, while vertices_.size() / 4 is still this batch's first
        // quad: after 12 vertices the next batch starts at quad 3.
        batches_.push_back({p.pipeline, p.texture, vertices_.size() / 4, p.vertices.size() / 4});
        vertices_.insert(vertices_.end(), p.vertices.begin(), p.vertices.end());
    }
}

void UiBuilder::shape(const UiElement& e) {
    if (e.fill != FillMethod::None && !(e.fillAmount > 0.f)) return;
    const Vec2 half(e.rect.width * 0.5f, e.rect.height * 0.5f);
    const float minHalf = std::min(half.x, half.y);
    // Ellipses become circles of the smaller half size in scaled local space.
    const bool round = e.shape == UiShape::Ellipse || e.shape == UiShape::Ring || e.shape == UiShape::Glow;
    // For a 200 by 100 ellipse the half size is (100, 50) and k is (0.5, 1), so the corner (100,
    // 50) becomes (50, 50) around a circle of radius 50.
    const Vec2 k = round ? Vec2(minHalf / half.x, minHalf / half.y) : Vec2(1.f);
    const Vec2 localHalf = round ? Vec2(minHalf) : half;
    const float radius = round                             ? minHalf
                         : e.shape == UiShape::RoundedRect ? std::max(e.cornerRadius, 0.f)
                                                           : 0.f;
    const float ring = e.shape == UiShape::Ring ? std::max(e.ringWidth, 0.5f) : 0.f;
    const Vec4 params(radius, ring, e.shape == UiShape::Glow ? 1.f : 0.f, 0.f);
    const Vec4 fill(float(e.fill), std::clamp(e.fillAmount, 0.f, 1.f), float(std::clamp(e.fillOrigin, 0, 3)),
                    e.fillClockwise ? 1.f : 0.f);
    const Vec2 center(e.rect.x + half.x, e.rect.y + half.y);
    const float c = std::cos(e.rotation * kDegrees), s = std::sin(e.rotation * kDegrees);
    static const Vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    scratch_.clear();
    for (const Vec2& corner : corners) {
        const Vec2 local = corner * half;
        const Vec2 rotated(local.x * c - local.y * s, local.x * s + local.y * c);
        // Only the position is rotated. The local coordinates stay upright, so the shape is
        // described the same way at any angle.
        scratch_.push_back({center + rotated, corner * 0.5f + 0.5f, e.color, Vec4(0.f),
                            Vec4(local * k, localHalf), params, fill});
    }
    // A shape with no partial fill, ring or glow uses the plain pipeline; a texture overrides that
    // choice below.
    const bool plain = (e.fill == FillMethod::None || e.fillAmount >= 1.f) && e.shape != UiShape::Ring &&
                       e.shape != UiShape::Glow;
    const UiPipeline pipeline = e.texture ? UiPipeline::Image
                                : plain   ? UiPipeline::PlainShape
                                          : UiPipeline::Shape;
    // The bounds come from the rotated corners, so overlap is judged by where the quad really
    // lies.
    Pending& p = place(pipeline, e.texture, boundsOf(scratch_));
    p.vertices.insert(p.vertices.end(), scratch_.begin(), scratch_.end());
}

// Appends to scratch_ without clearing it, which lets text stack a shadow and the face in one
// element. Corners run in the same order as in shape.
void UiBuilder::glyphs(const TextBlock& block, Vec2 offset, Vec4 color, Vec4 outline, float outlineWidth,
                       float distanceToPixels) {
    const Vec4 params(distanceToPixels, outlineWidth, 0.f, 0.f);
    for (const PlacedGlyph& g : block.glyphs) {
        const Vec2 p0 = Vec2(g.x0, g.y0) + offset, p1 = Vec2(g.x1, g.y1) + offset;
        scratch_.push_back({{p0.x, p0.y}, {g.u0, g.v0}, color, outline, {}, params, {}});
        scratch_.push_back({{p1.x, p0.y}, {g.u1, g.v0}, color, outline, {}, params, {}});
        scratch_.push_back({{p1.x, p1.y}, {g.u1, g.v1}, color, outline, {}, params, {}});
        scratch_.push_back({{p0.x, p1.y}, {g.u0, g.v1}, color, outline, {}, params, {}});
    }
}

void UiBuilder::text(const UiElement& e, const FontAtlas& atlas) {
    const TextStyle& st = e.style;
    const TextBlock& block = layout(e, atlas);
    if (block.glyphs.empty()) return;
    // Atlas values are 0..1 on the GPU; one pixel of distance at the bake size is distanceScale()/255.
    const float toPixels = 255.f / FontAtlas::distanceScale() * (st.size / FontAtlas::kBakeSize);
    // The distance field reaches kPadding bake pixels beyond the outline; a wider outline would be clipped.
    const float maxOutline = float(FontAtlas::kPadding) * st.size / FontAtlas::kBakeSize - 0.5f;
    // Tiny fonts make maxOutline negative; the inner max keeps the upper limit from falling below
    // the lower one, which std::clamp does not allow.
    const float outline = std::clamp(st.outlineWidth, 0.f, std::max(maxOutline, 0.f));
    scratch_.clear();
    // The shadow's quads go in first, so the face is painted over them. Its alpha follows the
    // element's, so both fade together.
    if (st.shadowColor.a > 0.f) {
        Vec4 shadow = st.shadowColor;
        shadow.a *= e.color.a;
        glyphs(block, st.shadowOffset, shadow, shadow, outline, toPixels);
    }
    Vec4 outlineColor = st.outlineColor;
    // With no outline width the alpha is zeroed, so the outline colour cannot show at the glyph
    // edges.
    outlineColor.a *= outline > 0.f ? e.color.a : 0.f;
    glyphs(block, Vec2(0.f), e.color, outlineColor, outline, toPixels);
    // Shadow and face are placed together, so the bounds cover both and no other element can come
    // between them.
    Pending& p = place(UiPipeline::Text, 0, boundsOf(scratch_));
    p.vertices.insert(p.vertices.end(), scratch_.begin(), scratch_.end());
}

}  // namespace engine::gl
