#pragma once
// A procedural mesh drawn with a material: one of the built-in primitives, centred on the object and
// scaled by its local scale. Sizes follow the usual editor conventions: box 1x1x1, sphere diameter 1,
// capsule and cylinder along y, 2 tall with radius 0.5, plane 10x10 facing +y, quad 1x1 facing -z.

#include "engine/core/math.h"
#include "engine/object/component.h"

namespace engine {

enum class MeshKind { Box, Sphere, Capsule, Cylinder, Plane, Quad };

struct Material {
    Color color{1, 1, 1, 1};
    /// 0..1; adds the colour itself so the surface glows in the dusk light
    float emission = 0;
    bool unlit = false;
};

class MeshRenderer : public ComponentOf<MeshRenderer> {
public:
    MeshRenderer() = default;
    MeshRenderer(MeshKind kind, Color color) : mesh(kind) { material.color = color; }

    MeshKind mesh = MeshKind::Box;
    Material material;
    /// draws a dark blob on the ground below, cheap stand-in for shadows
    bool castShadow = false;
};

/// A flat or camera-facing quad with a colour: decals, blob shadows, markers, icons.
class SpriteRenderer : public ComponentOf<SpriteRenderer> {
public:
    enum class Shape { Square, Circle, SoftCircle, Ring, Star };
    Color color{1, 1, 1, 1};
    Shape shape = Shape::Square;
    /// world units, before the object's scale
    Vec2 size{1.f, 1.f};
    /// faces the camera; otherwise lies in the object's local x-y plane
    bool billboard = false;
    bool additive = false;
};

/// A line through points, the laser sight.
class LineRenderer : public ComponentOf<LineRenderer> {
public:
    std::vector<Vec3> positions{Vec3(0.f), Vec3(0.f, 0.f, 1.f)};
    bool useWorldSpace = true;
    /// world units
    float width = 0.05f;
    Color color{1, 0, 0, 1};

    void setPosition(std::size_t index, const Vec3& p) {
        if (index >= positions.size()) positions.resize(index + 1, Vec3(0.f));
        positions[index] = p;
    }
};

/// Additive glow, the car's head lights.
class LensFlare : public ComponentOf<LensFlare> {
public:
    float brightness = 1;
    Color color{1.f, 0.9f, 0.7f, 1.f};
    /// world units
    float size = 1.5f;
    /// world units in front of the flare, towards the camera, where nothing hides it: room for the model
    /// that carries it
    float clearance = 0;
};

}  // namespace engine
