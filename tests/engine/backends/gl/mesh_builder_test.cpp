#include "engine/backends/gl/mesh_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

namespace engine::gl {
namespace {

const MeshKind kClosed[] = {MeshKind::Box, MeshKind::Sphere, MeshKind::Capsule, MeshKind::Cylinder,
                            MeshKind::Cone};

std::tuple<int, int, int> key(glm::vec3 p) {
    return {int(std::lround(p.x * 1e4f)), int(std::lround(p.y * 1e4f)), int(std::lround(p.z * 1e4f))};
}

// Every primitive is convex around its origin, so each face must point away from it. In a left-handed
// world a face that reads counter-clockwise on screen has its edge cross product pointing into the shape.
TEST(MeshBuilderTest, ClosedShapesFaceOutwardsAndWindCounterClockwiseFromOutside) {
    for (MeshKind kind : kClosed) {
        const MeshData m = buildMesh(kind);
        ASSERT_GT(m.triangleCount(), 0u);
        for (size_t t = 0; t < m.indices.size(); t += 3) {
            const MeshVertex& a = m.vertices[m.indices[t]];
            const MeshVertex& b = m.vertices[m.indices[t + 1]];
            const MeshVertex& c = m.vertices[m.indices[t + 2]];
            const glm::vec3 centroid = (a.position + b.position + c.position) / 3.0f;
            const glm::vec3 cross = glm::cross(b.position - a.position, c.position - a.position);
            ASSERT_LT(glm::dot(cross, centroid), 0.0f) << "kind " << int(kind) << " triangle " << t / 3;
            ASSERT_GT(glm::dot(a.normal + b.normal + c.normal, centroid), 0.0f) << "kind " << int(kind);
        }
        for (const MeshVertex& v : m.vertices) {
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
            EXPECT_LE(glm::length(v.position), meshBoundingRadius(kind) + 1e-4f) << "kind " << int(kind);
        }
    }
}

TEST(MeshBuilderTest, ClosedShapesHaveNoHoles) {
    for (MeshKind kind : kClosed) {
        const MeshData m = buildMesh(kind);
        // Each edge, by position, is used once in each direction by the two faces that share it.
        std::map<std::pair<std::tuple<int, int, int>, std::tuple<int, int, int>>, int> edges;
        for (size_t t = 0; t < m.indices.size(); t += 3)
            for (int e = 0; e < 3; ++e) {
                const auto from = key(m.vertices[m.indices[t + size_t(e)]].position);
                const auto to = key(m.vertices[m.indices[t + size_t((e + 1) % 3)]].position);
                edges[{from, to}]++;
            }
        for (const auto& [edge, count] : edges) {
            EXPECT_EQ(count, 1) << "kind " << int(kind);
            EXPECT_EQ(edges.count({edge.second, edge.first}), 1u)
                << "kind " << int(kind) << " has an open edge";
        }
    }
}

TEST(MeshBuilderTest, FlatPrimitivesFaceTheirDocumentedWayAndStayLowPoly) {
    struct Case {
        MeshKind kind;
        glm::vec3 facing;
    };
    for (const Case& c : {Case{MeshKind::Quad, {0, 0, -1}}, Case{MeshKind::Plane, {0, 1, 0}}}) {
        const MeshData m = buildMesh(c.kind);
        EXPECT_EQ(m.triangleCount(), 2u);
        for (size_t t = 0; t < m.indices.size(); t += 3) {
            const glm::vec3 a = m.vertices[m.indices[t]].position, b = m.vertices[m.indices[t + 1]].position,
                            cc = m.vertices[m.indices[t + 2]].position;
            EXPECT_LT(glm::dot(glm::cross(b - a, cc - a), c.facing), 0.0f);
        }
    }
    // The software rasteriser is vertex-bound: round shapes stay cheap.
    for (MeshKind kind : kClosed) EXPECT_LE(buildMesh(kind).triangleCount(), 200u) << "kind " << int(kind);
}

}  // namespace
}  // namespace engine::gl
