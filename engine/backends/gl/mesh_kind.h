#pragma once
// The built-in primitive models. Sizes follow the usual primitive conventions so that scene data reads the
// same as in any editor: unit box and sphere, capsule and cylinder two units tall, plane 10x10.

#include <cstdint>

namespace engine::gl {

enum class MeshKind : uint8_t {
    Box = 0,       // 1x1x1, centred
    Sphere = 1,    // diameter 1
    Capsule = 2,   // along y, height 2, radius 0.5
    Cylinder = 3,  // along y, height 2, radius 0.5, flat caps
    Cone = 4,      // along y, height 1 from y = -0.5 to the tip at +0.5, base radius 0.5
    Plane = 5,     // 10x10 in x and z, facing +y
    Quad = 6,      // 1x1 in x and y, facing -z (towards a camera looking along +z)
};

inline constexpr int kMeshKindCount = 7;

}  // namespace engine::gl
