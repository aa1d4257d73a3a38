#pragma once
// GLSL 3.30 sources of the renderer's eight programs. Kept few: llvmpipe compiles each one at start-up.

namespace engine::gl::shaders {

/// Instanced lit meshes: one directional light, hemisphere ambient, distance fog.
extern const char* const kLitVertex;
extern const char* const kLitFragment;
/// Full-screen dusk gradient behind everything.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
/// World-space quads (sprites, decals, lines, trails, flares, particles) with procedural shapes.
extern const char* const kFxVertex;
extern const char* const kFxFragment;
/// The same for soft round glows only.
extern const char* const kFxSoftFragment;
/// Screen-space overlay, one vertex stage for four fragment stages: shapes (rounded rectangles, ellipses,
/// rings, glows, fills), plain rectangles and ellipses alone, shapes with an image, and signed-distance text.
extern const char* const kUiVertex;
extern const char* const kUiShapeFragment;
extern const char* const kUiPlainShapeFragment;
extern const char* const kUiImageFragment;
extern const char* const kUiTextFragment;

}  // namespace engine::gl::shaders
