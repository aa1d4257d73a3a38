/*
 * Draws many instances of a few built-in shapes with little state change. init builds a full and a
 * coarse model per kind; drawOpaque then filters, culls and sorts the frame's instances, uploads
 * them in that order and draws the opaque front part. drawBlended draws the rest from the same
 * items_ and buffer, so it must follow drawOpaque in the same frame. Both go through drawRuns,
 * which turns neighbours of equal kind and model into one instanced draw.
 */
#include "engine/backends/gl/gl_mesh_pass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace engine::gl {

namespace {

constexpr GLuint kInstanceModelAttrib = 2;  // four vec4 columns: 2..5
constexpr GLuint kInstanceColorAttrib = 6;
constexpr GLuint kInstanceEmissiveAttrib = 7;

struct Frustum {
    Vec4 planes[6];

    explicit Frustum(const Mat4& m) {
        // glm indexes by column first, so each of these gathers one row of the matrix.
        const Vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
        const Vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
        const Vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
        const Vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
        // A point is inside when -w <= x <= w, and likewise for y and z. Row 3 plus row 0 gives x
        // + w, which is negative beyond the left side, so the plane normals point inwards.
        planes[0] = r3 + r0;
        planes[1] = r3 - r0;
        planes[2] = r3 + r1;
        planes[3] = r3 - r1;
        planes[4] = r3 + r2;
        planes[5] = r3 - r2;
        // With unit normals the plane equation gives a true distance, which visible compares with
        // a radius.
        for (Vec4& p : planes) p /= glm::length(Vec3(p));
    }

    bool visible(Vec3 center, float radius) const {
        // Rejects a sphere only when it lies wholly behind one plane. One near a corner of the
        // frustum may pass though unseen, which costs a draw but loses nothing.
        for (const Vec4& p : planes)
            if (glm::dot(Vec3(p), center) + p.w < -radius) return false;
        return true;
    }
};

bool doubleSided(MeshKind kind) {
    return kind == MeshKind::Quad || kind == MeshKind::Plane;
}
bool round(MeshKind kind) {
    return kind != MeshKind::Box && kind != MeshKind::Plane && kind != MeshKind::Quad;
}

}  // namespace

bool GlMeshPass::init() {
    destroy();
    items_.reserve(FrameRoom::kMeshes);
    upload_.reserve(FrameRoom::kMeshes);
    instances_.create();
    for (int slot = 0; slot < kMeshKindCount * 2; ++slot) {
        const MeshKind kind = MeshKind(slot / 2);
        const int lod = slot % 2;
        // Shapes that are not round get the same model in both places, so either lod index holds a
        // complete mesh.
        const MeshData data = buildMesh(kind, lod && round(kind) ? kFarSegments : 0);
        GpuMesh& gpu = meshes_[slot / 2][lod];
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vbo);
        glGenBuffers(1, &gpu.ibo);
        glBindVertexArray(gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(MeshVertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        // The vertex array records this binding, so it has to be bound already.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint16_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        // Divisor 1 advances these once per instance. Their pointers are left to drawRun, since
        // they depend on where a run starts.
        for (GLuint a = kInstanceModelAttrib; a <= kInstanceEmissiveAttrib; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        gpu.indexCount = GLsizei(data.indices.size());
        gpu.triangles = int(data.triangleCount());
    }
    glBindVertexArray(0);
    ready_ = true;
    return true;
}

void GlMeshPass::destroy() {
    for (auto& kind : meshes_) {
        for (GpuMesh& m : kind) {
            if (m.vao) glDeleteVertexArrays(1, &m.vao);
            if (m.vbo) glDeleteBuffers(1, &m.vbo);
            if (m.ibo) glDeleteBuffers(1, &m.ibo);
            m = GpuMesh{};
        }
    }
    instances_.destroy();
    ready_ = false;
}

void GlMeshPass::drawRun(MeshKind kind, int lod, size_t first, size_t count, RenderStats& stats) {
    const GpuMesh& gpu = meshes_[int(kind)][lod];
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instances_.id());
    const size_t base = first * sizeof(Instance);
    // The draw call takes no first instance, so the pointers are moved to the run's start instead.
    // Each pointer captures the buffer bound to GL_ARRAY_BUFFER, which is why instances_ is bound
    // first.
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(kInstanceModelAttrib + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(base + offsetof(Instance, model) + c * sizeof(Vec4)));
    glVertexAttribPointer(kInstanceColorAttrib, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(base + offsetof(Instance, color)));
    glVertexAttribPointer(kInstanceEmissiveAttrib, 1, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(base + offsetof(Instance, emissive)));
    if (doubleSided(kind))
        glDisable(GL_CULL_FACE);
    else
        glEnable(GL_CULL_FACE);
    glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_SHORT, nullptr, GLsizei(count));
    stats.drawCalls++;
    stats.triangles += long(gpu.triangles) * long(count);
    stats.meshInstances += int(count);
}

void GlMeshPass::drawOpaque(const std::vector<MeshInstance>& meshes, const Mat4& viewProj, Vec3 cameraPos,
                            RenderStats& stats) {
    // Cleared ahead of the early return, so that drawBlended does not repeat the previous frame's
    // instances.
    items_.clear();
    firstBlended_ = 0;
    if (!ready_ || meshes.empty()) return;
    const Frustum frustum(viewProj);
    for (const MeshInstance& m : meshes) {
        // Written as a negation so that a NaN alpha is dropped too.
        if (int(m.mesh) >= kMeshKindCount || !(m.color.a > 0.f)) continue;
        const Vec3 center(m.model[3]);
        // The longest axis governs the bounding sphere: scales of 1, 3 and 2 give 3.
        const float scale = std::max(
            {glm::length(Vec3(m.model[0])), glm::length(Vec3(m.model[1])), glm::length(Vec3(m.model[2]))});
        // A NaN or infinity in any term spoils the sum, so one test covers all four. A NaN
        // distance would also break the ordering std::sort relies on.
        if (!std::isfinite(center.x + center.y + center.z + scale)) continue;
        if (!frustum.visible(center, meshBoundingRadius(m.mesh) * scale)) {
            stats.culledInstances++;
            continue;
        }
        const bool blended = m.color.a < 1.f;
        const float distance = glm::length(center - cameraPos);
        const float radius = meshBoundingRadius(m.mesh) * scale;
        // Radius over distance times tangent is the sphere's share of the view height. At distance
        // 100 and tangent 0.577 the limit is about 2.02, so radius 1 draws coarse and radius 3
        // full.
        const int lod = round(m.mesh) && radius < distance * kFarScreenShare * projectionTan_ ? 1 : 0;
        items_.push_back({m.mesh, lod, blended, distance, {m.model, m.color, m.emissive}});
    }
    // Opaque by kind (one draw each) near to far, so the depth test spares hidden pixels their shading;
    // then blended far to near.
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        // Puts all opaque items first, so the single index firstBlended_ can divide the two
        // groups.
        if (a.blended != b.blended) return !a.blended;
        if (!a.blended && a.kind != b.kind) return a.kind < b.kind;
        if (!a.blended && a.lod != b.lod) return a.lod < b.lod;
        return a.blended ? a.distance > b.distance : a.distance < b.distance;
    });
    upload_.clear();
    // Same order as items_, because drawRuns uses item indices as instance positions in the
    // buffer.
    for (const Item& it : items_) upload_.push_back(it.data);
    instances_.upload(upload_.data(), upload_.size() * sizeof(Instance));
    while (firstBlended_ < items_.size() && !items_[firstBlended_].blended) ++firstBlended_;

    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    drawRuns(0, firstBlended_, stats);
}

void GlMeshPass::drawBlended(RenderStats& stats) {
    if (firstBlended_ >= items_.size()) return;
    glEnable(GL_BLEND);
    // Colour is weighted by source alpha, while alpha accumulates as coverage: 0.5 over 0.5 gives
    // 0.5 + 0.5 * 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Blended surfaces must not write depth, or they could hide other blended ones drawn after
    // them.
    glDepthMask(GL_FALSE);
    drawRuns(firstBlended_, items_.size(), stats);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlMeshPass::drawRuns(size_t begin, size_t end, RenderStats& stats) {
    size_t start = begin;
    // Runs one step past the last item to flush the final run; the i < end test comes first to
    // keep the index in range. Kinds A, A, B give runs of 2 and 1, and an empty range draws
    // nothing.
    for (size_t i = begin + 1; i <= end; ++i) {
        if (i < end && items_[i].kind == items_[start].kind && items_[i].lod == items_[start].lod) continue;
        drawRun(items_[start].kind, items_[start].lod, start, i - start, stats);
        start = i;
    }
    glEnable(GL_CULL_FACE);
    glBindVertexArray(0);
}

}  // namespace engine::gl
