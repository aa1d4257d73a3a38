#pragma once
// Procedural low-poly geometry for the built-in primitives, built on the CPU.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"

#include "engine/backends/gl/mesh_kind.h"

namespace engine::gl {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;  // triangles, counter-clockwise on screen when seen from outside
    size_t triangleCount() const { return indices.size() / 3; }
};

/// Round shapes use `segments` around their axis; 0 picks the default low-poly count.
MeshData buildMesh(MeshKind kind, int segments = 0);

/// Segments of the coarse version drawn for round shapes that cover few pixels.
inline constexpr int kFarSegments = 6;

/// Bounding-sphere radius of the untransformed primitive.
float meshBoundingRadius(MeshKind kind);

}  // namespace engine::gl
