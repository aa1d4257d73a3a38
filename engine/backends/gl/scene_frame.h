#pragma once
// Reads a World into a FrameDesc: the active camera, the enabled renderers and effects of active objects,
// and every canvas's interface in hierarchy order. GL-free, so what would be drawn can be tested.

#include <array>
#include <string>
#include <vector>

#include "engine/backends/gl/frame_desc.h"
#include "engine/object/world.h"

namespace engine::gl {

struct SceneFrameTuning {
    /// Scales each built-in model from its geometry (mesh_kind.h) to the size scene data means by it.
    std::array<Vec3, kMeshKindCount> primitiveScale{Vec3(1.f), Vec3(1.f), Vec3(1.f), Vec3(1.f),
                                                    Vec3(1.f), Vec3(1.f), Vec3(1.f)};
    float shadowGroundY = 0.02f;   /// world units, height blob shadows are laid at
    float shadowSizeScale = 1.3f;  // blob diameter over the object's ground footprint
    float shadowAlpha = 0.45f;
    float shadowFadeHeight = 8.f;    /// world units above the ground at which a blob has faded out
    float pressedDarken = 0.75f;     // colour factor of a pressed button's image
    float textOutlineShare = 0.07f;  // outline width as a share of the font size
    float textShadowShare = 0.06f;   // drop-shadow offset as a share of the font size
    Vec4 sliderTrack{0.1f, 0.1f, 0.12f, 0.75f};
    Vec4 sliderFill{1.f, 0.62f, 0.15f, 1.f};
    Vec4 sliderHandle{1.f, 1.f, 1.f, 1.f};
};

class SceneFrameBuilder {
public:
    SceneFrameBuilder();
    /// Fills `out` (its environment is left as it is) for a screen of the given size in pixels.
    void build(const World& world, Vec2 screen, FrameDesc& out);

    SceneFrameTuning tuning;

private:
    /// Lists what draws (and the canvases) anew when the world's structure changed since the last frame.
    void list(const World& world);
    void list(const Object& o);
    /// Adds what one live drawing component of `o` shows.
    void draw(const Component& c, const Object& o, FrameDesc& out);
    TrailDesc& newTrail(FrameDesc& out);
    ParticleBatch& newParticleBatch(FrameDesc& out);
    /// Gives the frame's lists their room (FrameRoom); nothing once they have it.
    static void reserve(FrameDesc& out);
    static constexpr size_t kCanvasRoom = 16;
    /// drawing components of a scene, listed up front
    static constexpr size_t kDrawerRoom = 8192;
    // Every drawing component outside the canvases, and every canvas object, in the order a walk of the
    // tree meets them: walking thousands of objects each frame cost the browser's page a tenth of its
    // script. Made again only when the world's structure changes; each frame asks which are live.
    uint64_t listedVersion_ = 0;
    std::vector<const Component*> drawers_;
    std::vector<const Object*> canvasObjects_;
    std::vector<const Object*> canvases_;
    // the last frame's point and particle lists, kept for their room
    std::vector<std::vector<Vec3>> sparePoints_;
    std::vector<std::vector<ParticleDesc>> spareParticles_;
    std::vector<std::string> spareTexts_;  // the last frame's label texts
};

/// Every active canvas's elements, canvases by sort order, each in hierarchy order.
/// Texts are built in strings taken from `spareTexts` while it has some, for their room.
void buildInterface(const std::vector<const Object*>& canvases, Vec2 screen, const SceneFrameTuning& tuning,
                    std::vector<UiElement>& out, std::vector<std::string>* spareTexts = nullptr);

}  // namespace engine::gl
