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
};

}  // namespace engine::gl
