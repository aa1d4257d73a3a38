#include "engine/backends/gl/mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace engine::gl {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kDefaultSegments = 12;
constexpr int kCapsuleSegments = 10;  // zombies are made of them: the most numerous round shape

/// One point of a profile turned about the y axis: radius, height and the normal in (radial, y).
struct ProfilePoint {
    float radius;
    float y;
    float normalRadial;
    float normalY;
};

class Builder {
public:
    explicit Builder(MeshData& mesh) : mesh_(mesh) {}

    uint16_t vertex(Vec3 p, Vec3 n) {
        mesh_.vertices.push_back({p, glm::normalize(n)});
        return uint16_t(mesh_.vertices.size() - 1);
    }

    // The world is left-handed, so a triangle that reads counter-clockwise on screen from outside has its
    // cross product pointing inwards; the vertex normals say which way is out.
    void triangle(uint16_t a, uint16_t b, uint16_t c) {
        const auto& v = mesh_.vertices;
        const Vec3 cross = glm::cross(v[b].position - v[a].position, v[c].position - v[a].position);
        if (glm::dot(cross, cross) < 1e-12f) return;
        const Vec3 outward = v[a].normal + v[b].normal + v[c].normal;
        if (glm::dot(cross, outward) > 0.f) std::swap(b, c);
        mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
    }

    void quad(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
        triangle(a, b, c);
        triangle(a, c, d);
    }

    void flatQuad(Vec3 center, Vec3 u, Vec3 v, Vec3 normal) {
        quad(vertex(center - u - v, normal), vertex(center + u - v, normal), vertex(center + u + v, normal),
             vertex(center - u + v, normal));
    }

    // Rings of `segments` vertices (plus a seam copy) for each profile point, joined by quads. A pole
    // becomes a single apex; a cone's tip keeps a vertex a segment for its slanted normals.
    void lathe(const std::vector<ProfilePoint>& profile, int segments) {
        std::vector<std::vector<uint16_t>> rings;
        for (const ProfilePoint& p : profile) {
            std::vector<uint16_t> ring;
            for (int s = 0; s <= segments; ++s) {
                const float phi = 2.f * kPi * float(s) / float(segments);
                const Vec3 dir(std::sin(phi), 0.f, std::cos(phi));
                ring.push_back(
                    vertex(dir * p.radius + Vec3(0, p.y, 0), dir * p.normalRadial + Vec3(0, p.normalY, 0)));
                if (p.radius == 0.f && p.normalRadial == 0.f) break;  // a pole: one vertex will do
            }
            rings.push_back(std::move(ring));
        }
        for (size_t r = 0; r + 1 < rings.size(); ++r) {
            const auto& lo = rings[r];
            const auto& hi = rings[r + 1];
            for (int s = 0; s < segments; ++s) {
                if (lo.size() == 1)
                    triangle(lo[0], hi[size_t(s)], hi[size_t(s) + 1]);
                else if (hi.size() == 1)
                    triangle(lo[size_t(s)], lo[size_t(s) + 1], hi[0]);
                else
                    quad(lo[size_t(s)], lo[size_t(s) + 1], hi[size_t(s) + 1], hi[size_t(s)]);
            }
        }
    }

    void disc(float y, float radius, float normalY, int segments) {
        const uint16_t center = vertex({0, y, 0}, {0, normalY, 0});
        std::vector<uint16_t> rim;
        for (int s = 0; s <= segments; ++s) {
            const float phi = 2.f * kPi * float(s) / float(segments);
            rim.push_back(vertex({std::sin(phi) * radius, y, std::cos(phi) * radius}, {0, normalY, 0}));
        }
        for (int s = 0; s < segments; ++s) triangle(center, rim[size_t(s)], rim[size_t(s) + 1]);
    }

private:
    MeshData& mesh_;
};

/// A half-sphere of radius r centred at height cy, from its equator towards the pole in direction `up`.
void addHemisphere(std::vector<ProfilePoint>& out, float r, float cy, float up, int rings, bool fromPole) {
    for (int i = 0; i <= rings; ++i) {
        const int k = fromPole ? rings - i : i;
        const float theta = 0.5f * kPi * float(k) / float(rings);  // 0 at the equator
        const float c = k == rings ? 0.f : std::cos(theta);        // exact zero makes the pole an apex
        out.push_back({r * c, cy + up * r * std::sin(theta), c, up * std::sin(theta)});
    }
}

}  // namespace

MeshData buildMesh(MeshKind kind, int segments) {
    MeshData mesh;
    Builder b(mesh);
    const int seg = segments > 2 ? segments : kind == MeshKind::Capsule ? kCapsuleSegments : kDefaultSegments;
    switch (kind) {
        case MeshKind::Box:
            for (int axis = 0; axis < 3; ++axis) {
                for (float sign : {-1.f, 1.f}) {
                    Vec3 n(0.f), u(0.f), v(0.f);
                    n[axis] = sign;
                    u[(axis + 1) % 3] = 0.5f;
                    v[(axis + 2) % 3] = 0.5f;
                    b.flatQuad(n * 0.5f, u, v, n);
                }
            }
            break;
        case MeshKind::Sphere: {
            std::vector<ProfilePoint> profile;
            addHemisphere(profile, 0.5f, 0.f, -1.f, std::max(seg / 4, 1), true);
            profile.pop_back();
            addHemisphere(profile, 0.5f, 0.f, 1.f, std::max(seg / 4, 1), false);
            b.lathe(profile, seg);
            break;
        }
        case MeshKind::Capsule: {
            std::vector<ProfilePoint> profile;
            addHemisphere(profile, 0.5f, -0.5f, -1.f, std::max(seg / 4, 1), true);
            addHemisphere(profile, 0.5f, 0.5f, 1.f, std::max(seg / 4, 1), false);
            b.lathe(profile, seg);
            break;
        }
        case MeshKind::Cylinder:
            b.lathe({{0.5f, -1.f, 1.f, 0.f}, {0.5f, 1.f, 1.f, 0.f}}, seg);
            b.disc(1.f, 0.5f, 1.f, seg);
            b.disc(-1.f, 0.5f, -1.f, seg);
            break;
        case MeshKind::Cone: {
            const Vec2 n = glm::normalize(Vec2(1.f, 0.5f));
            b.lathe({{0.5f, -0.5f, n.x, n.y}, {0.f, 0.5f, n.x, n.y}}, seg);
            b.disc(-0.5f, 0.5f, -1.f, seg);
            break;
        }
        case MeshKind::Plane:
            b.flatQuad({0, 0, 0}, {5, 0, 0}, {0, 0, 5}, {0, 1, 0});
            break;
        case MeshKind::Quad:
            b.flatQuad({0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, -1});
            break;
    }
    return mesh;
}

float meshBoundingRadius(MeshKind kind) {
    switch (kind) {
        case MeshKind::Box:
            return 0.8661f;
        case MeshKind::Sphere:
            return 0.5f;
        case MeshKind::Capsule:
            return 1.f;
        case MeshKind::Cylinder:
            return 1.1181f;
        case MeshKind::Cone:
            return 0.7072f;
        case MeshKind::Plane:
            return 7.0711f;
        case MeshKind::Quad:
            return 0.7072f;
    }
    return 1.f;
}

}  // namespace engine::gl
