#pragma once
// A plain-data picture of one frame: everything the renderer draws, with no reference to the scene.
// The scene adapter fills it each frame; tests and benchmarks can fill it by hand.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"

#include "engine/backends/gl/mesh_kind.h"
#include "engine/backends/gl/ui_desc.h"

namespace engine::gl {

enum class BlendMode : uint8_t { Alpha, Additive };

/// The procedural shape a world-space quad is filled with (evaluated in the fragment shader).
enum class QuadShape : uint8_t {
    Solid = 0,  // the whole quad
    Soft = 1,   // round glow fading to the rim
    Disc = 2,   // hard-edged round disc
    Star = 3,   // four-pointed flash
    Ring = 4,   // thin round ring
    Beam = 5,   // bright core fading across the quad's height (lines and trails)
};

struct CameraDesc {
    Vec3 position{0.f, 0.f, 0.f};
    Quat rotation{1.f, 0.f, 0.f, 0.f};
    float fieldOfView = 60.f;  /// degrees, vertical
    float nearClip = 0.3f;     /// world units
    float farClip = 1000.f;    /// world units
};

struct EnvironmentDesc {
    Vec3 lightDirection{0.35f, -0.6f, 0.7f};  // the way the light travels; normalised by the renderer
    Vec3 lightColor{1.f, 0.78f, 0.6f};
    Vec3 ambientSky{0.42f, 0.32f, 0.42f};     // ambient from above
    Vec3 ambientGround{0.32f, 0.22f, 0.16f};  // ambient from below
    Vec3 skyHorizon{0.93f, 0.42f, 0.16f};     // deep orange; the fog takes this colour
    Vec3 skyZenith{0.13f, 0.05f, 0.26f};      // dark violet
    float fogStart = 30.f;                    /// world units from the camera
    float fogEnd = 150.f;                     /// world units; fully fogged beyond
};

struct MeshInstance {
    MeshKind mesh = MeshKind::Box;
    Mat4 model{1.f};
    Vec4 color{1.f};       // alpha below 1 draws in the blended pass
    float emissive = 0.f;  // 0 lit, 1 shows the colour unlit
};

/// A world-space quad: a sprite, a decal, a glow. Faces the camera unless `billboard` is false, in which
/// case `rotation` orients it (its local +z is the quad's normal).
struct SpriteDesc {
    Vec3 position{0.f};
    Quat rotation{1.f, 0.f, 0.f, 0.f};
    Vec2 size{1.f, 1.f};  /// world units
    float spin = 0.f;     /// degrees about the view axis, billboards only
    Vec4 color{1.f};
    QuadShape shape = QuadShape::Solid;
    BlendMode blend = BlendMode::Alpha;
    bool billboard = true;
    bool depthTest = true;
};

/// A two-point line drawn as a camera-facing strip.
struct LineDesc {
    Vec3 from{0.f};
    Vec3 to{0.f};
    float startWidth = 0.05f;  /// world units
    float endWidth = 0.05f;    /// world units
    Vec4 startColor{1.f};
    Vec4 endColor{1.f};
    BlendMode blend = BlendMode::Additive;
};

/// A ribbon through a list of points, oldest first; width and colour run from the head (newest) to the tail.
struct TrailDesc {
    std::vector<Vec3> points;
    float headWidth = 0.2f;  /// world units
    float tailWidth = 0.f;   /// world units
    Vec4 headColor{1.f};
    Vec4 tailColor{1.f, 1.f, 1.f, 0.f};
    BlendMode blend = BlendMode::Additive;
};

/// An additive glow drawn over the scene. One with a key fades out while something opaque hides its
/// centre (the renderer tests it frame after frame); one without is always drawn in full.
struct FlareDesc {
    uint64_t key = 0;  // tells the flare from the others from one frame to the next; 0 for none
    Vec3 position{0.f};
    Vec3 color{1.f, 0.9f, 0.7f};
    float brightness = 1.f;  // scales both the glow's size and its intensity
    float size = 1.f;        /// world units at brightness 1
    float clearance = 0.f;   /// world units in front of it (towards the camera) that do not hide it
};

struct ParticleDesc {
    Vec3 position{0.f};
    float size = 0.2f;     /// world units
    float rotation = 0.f;  /// degrees about the view axis
    Vec4 color{1.f};
    float stretch = 1.f;  /// height over width
};

struct ParticleBatch {
    std::vector<ParticleDesc> particles;
    QuadShape shape = QuadShape::Soft;
    BlendMode blend = BlendMode::Additive;
};

/// Room the per-frame lists of a frame and of its drawing take up front, a margin over the busiest frames
/// of play (in brackets), so that a frame busier than any before it takes nothing from the heap. Past it
/// a list still grows.
struct FrameRoom {
    static constexpr size_t kMeshes = 4096;         // (2,500)
    static constexpr size_t kSprites = 256;         // (60)
    static constexpr size_t kLines = 64;            // (none yet)
    static constexpr size_t kTrails = 32;           // (5)
    static constexpr size_t kTrailPoints = 64;      // a trail's (12)
    static constexpr size_t kFlares = 32;           // (2)
    static constexpr size_t kParticleBatches = 64;  // (42)
    static constexpr size_t kParticles = 256;       // a batch's (210)
    static constexpr size_t kUiElements = 256;      // (50)
    static constexpr size_t kTexts = 64;            // (13)
    static constexpr size_t kTextBytes = 128;       // a label's (106)
    static constexpr size_t kTextLines = 8;         // a label's
};

struct FrameDesc {
    float deltaSeconds = 1.f / 60.f;  /// unscaled time since the last frame, for what eases over frames
    CameraDesc camera;
    EnvironmentDesc environment;
    bool drawSky = true;
    Vec3 clearColor{0.f};  // used when the sky is off
    std::vector<MeshInstance> meshes;
    std::vector<SpriteDesc> sprites;
    std::vector<LineDesc> lines;
    std::vector<TrailDesc> trails;
    std::vector<FlareDesc> flares;
    std::vector<ParticleBatch> particles;
    std::vector<UiElement> ui;  // drawn in order, later ones on top
};

}  // namespace engine::gl
