#pragma once
// Instanced drawing of the built-in primitives: one draw per mesh kind for opaque instances, culled against
// the view, and runs of back-to-front blended instances after them.

#include <vector>

#include "engine/backends/gl/gl_api.h"

#include "engine/backends/gl/frame_desc.h"
#include "engine/backends/gl/gl_buffers.h"
#include "engine/backends/gl/mesh_builder.h"
#include "engine/backends/gl/render_stats.h"
#include "engine/core/math.h"

namespace engine::gl {

class GlMeshPass {
public:
    GlMeshPass() = default;
    GlMeshPass(const GlMeshPass&) = delete;
    GlMeshPass& operator=(const GlMeshPass&) = delete;
    ~GlMeshPass() { destroy(); }

    bool init();
    void destroy();
    /// Round shapes whose bounding sphere spans less than this share of the view's height draw coarse.
    static constexpr float kFarScreenShare = 0.035f;

    /// Culls, sorts and uploads the frame's instances, then draws the opaque ones. Both calls expect the
    /// lit program bound with its uniforms set.
    void drawOpaque(const std::vector<MeshInstance>& meshes, const Mat4& viewProj, Vec3 cameraPos,
                    RenderStats& stats);
    /// The tangent of half the vertical field of view, for choosing the coarse models.
    void setProjectionTan(float tanHalfFov) { projectionTan_ = tanHalfFov; }
    /// The blended instances of the same frame, far to near; after everything opaque and the sky.
    void drawBlended(RenderStats& stats);

private:
    struct Instance {
        Mat4 model;
        Vec4 color;
        float emissive;
    };
    struct Item {
        MeshKind kind;
        int lod;  // 0 full, 1 coarse
        bool blended;
        float distance;
        Instance data;
    };
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
        int triangles = 0;
    };

    void drawRun(MeshKind kind, int lod, size_t first, size_t count, RenderStats& stats);
    void drawRuns(size_t begin, size_t end, RenderStats& stats);

    GpuMesh meshes_[kMeshKindCount][2];
    StreamBuffer instances_;
    std::vector<Item> items_;
    std::vector<Instance> upload_;
    size_t firstBlended_ = 0;
    float projectionTan_ = 0.577f;
    bool ready_ = false;
};

}  // namespace engine::gl
