#pragma once
// What the renderer did in its last frame, for benchmarks and the frame budget.

namespace engine::gl {

struct RenderStats {
    int drawCalls = 0;
    long triangles = 0;       // submitted, after culling
    int meshInstances = 0;    // drawn
    int culledInstances = 0;  // outside the view
    int fxQuads = 0;
    int uiQuads = 0;
    int flareTests = 0;  // occlusion tests of lens flares, one draw each
    int viewWidth = 0;   /// pixels, the 3D view's resolution (below the screen's at a render scale under 1)
    int viewHeight = 0;  /// pixels
    float viewScale = 1.f;  // the render scale the view was drawn at
};

}  // namespace engine::gl
