/*
 * Turns the current state of a World into a FrameDesc. Each frame, build takes the point, particle
 * and text buffers back out of the description it is given, then fills it again. The tree is
 * walked only when the world's structure version differs from the one last listed; between walks
 * the cached component and canvas pointers are just asked whether they are live. Live components
 * go through draw, which appends to the lists their type calls for, reusing spare buffers for
 * trails and particles. Canvas subtrees stay out of that path and go to buildInterface at the end.
 */
#include "engine/backends/gl/scene_frame.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/object/object.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/render/trail_renderer.h"
#include "engine/ui/ui_rect.h"

namespace engine::gl {

namespace {

Vec4 rgba(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}

// Matched by name, so the two enums may number their kinds differently; a value the switch does
// not name becomes a box.
MeshKind meshKind(engine::MeshKind kind) {
    switch (kind) {
        case engine::MeshKind::Box:
            return MeshKind::Box;
        case engine::MeshKind::Sphere:
            return MeshKind::Sphere;
        case engine::MeshKind::Capsule:
            return MeshKind::Capsule;
        case engine::MeshKind::Cylinder:
            return MeshKind::Cylinder;
        case engine::MeshKind::Plane:
            return MeshKind::Plane;
        case engine::MeshKind::Quad:
            return MeshKind::Quad;
    }
    return MeshKind::Box;
}

QuadShape quadShape(SpriteRenderer::Shape shape) {
    switch (shape) {
        case SpriteRenderer::Shape::Square:
            return QuadShape::Solid;
        case SpriteRenderer::Shape::Circle:
            return QuadShape::Disc;
        case SpriteRenderer::Shape::SoftCircle:
            return QuadShape::Soft;
        case SpriteRenderer::Shape::Ring:
            return QuadShape::Ring;
        case SpriteRenderer::Shape::Star:
            return QuadShape::Star;
    }
    return QuadShape::Solid;
}

bool live(const Component& c) {
    return c.isActiveAndEnabled();
}

}  // namespace

// Lists change hands from frame to frame, so each gets the room a busy one needs once, not a little at a
// time whenever a small one meets a big trail or effect.
constexpr size_t kTrailPointRoom = FrameRoom::kTrailPoints;
constexpr size_t kParticleRoom = FrameRoom::kParticles;

SceneFrameBuilder::SceneFrameBuilder() {
    canvases_.reserve(kCanvasRoom);
    canvasObjects_.reserve(kCanvasRoom);
    drawers_.reserve(kDrawerRoom);
    sparePoints_.resize(FrameRoom::kTrails);
    for (auto& points : sparePoints_) points.reserve(kTrailPointRoom);
    spareParticles_.resize(FrameRoom::kParticleBatches);
    for (auto& particles : spareParticles_) particles.reserve(kParticleRoom);
    spareTexts_.resize(FrameRoom::kTexts);
    for (std::string& text : spareTexts_) text.reserve(FrameRoom::kTextBytes);
}

void SceneFrameBuilder::reserve(FrameDesc& out) {
    out.meshes.reserve(FrameRoom::kMeshes);
    out.sprites.reserve(FrameRoom::kSprites);
    out.lines.reserve(FrameRoom::kLines);
    out.trails.reserve(FrameRoom::kTrails);
    out.flares.reserve(FrameRoom::kFlares);
    out.particles.reserve(FrameRoom::kParticleBatches);
    out.ui.reserve(FrameRoom::kUiElements);
}

// Appends a trail whose point list reuses a spare buffer if one is left; spares are already empty,
// since they are cleared before they are put back. The reference holds only until out.trails is
// next changed.
TrailDesc& SceneFrameBuilder::newTrail(FrameDesc& out) {
    TrailDesc& t = out.trails.emplace_back();
    if (!sparePoints_.empty()) {
        t.points = std::move(sparePoints_.back());
        sparePoints_.pop_back();
    }
    t.points.reserve(kTrailPointRoom);
    return t;
}

ParticleBatch& SceneFrameBuilder::newParticleBatch(FrameDesc& out) {
    ParticleBatch& b = out.particles.emplace_back();
    if (!spareParticles_.empty()) {
        b.particles = std::move(spareParticles_.back());
        spareParticles_.pop_back();
    }
    b.particles.reserve(kParticleRoom);
    return b;
}

void SceneFrameBuilder::build(const World& world, Vec2 screen, FrameDesc& out) {
    reserve(out);
    // Clearing keeps a vector's capacity and moving hands its storage to the pool. This has to
    // come before out.trails.clear(), which would free the buffers along with the trails.
    for (TrailDesc& t : out.trails) {
        t.points.clear();
        sparePoints_.push_back(std::move(t.points));
    }
    for (ParticleBatch& b : out.particles) {
        b.particles.clear();
        spareParticles_.push_back(std::move(b.particles));
    }
    out.meshes.clear();
    out.sprites.clear();
    out.lines.clear();
    out.trails.clear();
    out.flares.clear();
    out.particles.clear();
    for (UiElement& e : out.ui)
        if (e.kind == UiElement::Kind::Text) spareTexts_.push_back(std::move(e.text));
    out.ui.clear();
    canvases_.clear();
    out.deltaSeconds = world.time().unscaledDeltaTime();

    if (const Camera* cam = Camera::active(world)) {
        const Object& o = cam->object();
        out.camera.position = o.position();
        out.camera.rotation = o.rotation();
        out.camera.fieldOfView = cam->fieldOfView;
        out.camera.nearClip = cam->nearClip;
        out.camera.farClip = cam->farClip;
        out.drawSky = true;
        list(world);
        for (const Object* o : canvasObjects_)
            if (o->activeInHierarchy()) canvases_.push_back(o);
        // Liveness is asked here rather than while listing, so a disabled component stays listed
        // and shows again once enabled.
        for (const Component* c : drawers_)
            if (live(*c)) draw(*c, c->object(), out);
    } else {
        // Nothing films the world: only the interface shows, over black.
        out.drawSky = false;
        out.clearColor = Vec3(0.f);
        list(world);
        for (const Object* o : canvasObjects_)
            if (o->activeInHierarchy()) canvases_.push_back(o);
    }
    buildInterface(canvases_, screen, tuning, out.ui, &spareTexts_);
}

void SceneFrameBuilder::list(const World& world) {
    // The lists hold raw pointers, so they stay valid only if the version changes whenever an
    // object or component is added or removed.
    if (listedVersion_ == world.structureVersion()) return;
    drawers_.clear();
    canvasObjects_.clear();
    for (const Object* root : world.roots()) list(*root);
    listedVersion_ = world.structureVersion();
}

void SceneFrameBuilder::list(const Object& o) {
    // Having a Canvas is enough, even a disabled one, so nothing at or below it is drawn as part
    // of the world. A canvas nested inside another is not listed on its own.
    if (o.getComponent<Canvas>()) {
        canvasObjects_.push_back(&o);  // its subtree is the interface's
        return;
    }
    for (const auto& owned : o.components()) {
        const Component* c = owned.get();
        // These are the types draw has a branch for; a new drawing type has to be added in both
        // places, or it is never listed.
        if (componentCast<MeshRenderer>(c) || componentCast<SpriteRenderer>(c) ||
            componentCast<LineRenderer>(c) || componentCast<TrailRenderer>(c) ||
            componentCast<LensFlare>(c) || componentCast<ParticleEffect>(c))
            drawers_.push_back(c);
    }
    for (const Object* child : o.children()) list(*child);
}

void SceneFrameBuilder::draw(const Component& component, const Object& o, FrameDesc& out) {
    const Component* c = &component;
    if (const auto* mr = componentCast<MeshRenderer>(c)) {
        const MeshKind kind = meshKind(mr->mesh);
        MeshInstance m;
        m.mesh = kind;
        // The primitive scale sits on the right, so it resizes the model along its own axes before
        // the object's transform applies.
        m.model = o.localToWorld() * glm::scale(Mat4(1.f), tuning.primitiveScale[size_t(kind)]);
        m.color = rgba(mr->material.color);
        m.emissive = mr->material.unlit ? 1.f : std::clamp(mr->material.emission, 0.f, 1.f);
        out.meshes.push_back(m);
        if (mr->castShadow) {
            const Vec3 p = o.position();
            const float height = p.y - tuning.shadowGroundY;
            // Full strength at or below the ground, gone from shadowFadeHeight above it. With the
            // default tuning an object at y = 2.02 has height 2, so fade is 1 - 2/8 = 0.75, and an
            // opaque mesh gets a blob alpha of 0.45 * 0.75 = 0.3375.
            const float fade = 1.f - std::clamp(height / tuning.shadowFadeHeight, 0.f, 1.f);
            if (fade > 0.f) {
                const Vec3 scale = o.lossyScale() * tuning.primitiveScale[size_t(kind)];
                SpriteDesc blob;
                blob.position = {p.x, tuning.shadowGroundY, p.z};
                // Laid flat (the quad's y along world z), then turned with the object about y.
                blob.rotation = glm::angleAxis(glm::radians(o.eulerAngles().y), Vec3(0, 1, 0)) *
                                glm::angleAxis(glm::radians(90.f), Vec3(1, 0, 0));
                // abs keeps the size positive for a mirrored object. scale.z comes second because
                // the flat quad's y runs along z.
                blob.size = Vec2(std::abs(scale.x), std::abs(scale.z)) * tuning.shadowSizeScale;
                blob.billboard = false;
                blob.shape = QuadShape::Soft;
                blob.color = {0.f, 0.f, 0.f, tuning.shadowAlpha * fade * m.color.a};
                out.sprites.push_back(blob);
            }
        }
    } else if (const auto* sr = componentCast<SpriteRenderer>(c)) {
        SpriteDesc s;
        s.position = o.position();
        s.rotation = o.rotation();
        const Vec3 scale = o.lossyScale();
        s.size = sr->size * Vec2(scale.x, scale.y);
        s.color = rgba(sr->color);
        s.shape = quadShape(sr->shape);
        s.blend = sr->additive ? BlendMode::Additive : BlendMode::Alpha;
        s.billboard = sr->billboard;
        if (s.billboard) s.spin = o.eulerAngles().z;
        out.sprites.push_back(s);
    } else if (const auto* lr = componentCast<LineRenderer>(c)) {
        if (lr->positions.size() < 2) return;
        TrailDesc& t = newTrail(out);
        for (const Vec3& p : lr->positions) t.points.push_back(lr->useWorldSpace ? p : o.transformPoint(p));
        t.headWidth = t.tailWidth = lr->width;
        t.headColor = t.tailColor = rgba(lr->color);
        t.blend = BlendMode::Alpha;
    } else if (const auto* tr = componentCast<TrailRenderer>(c)) {
        TrailDesc& t = newTrail(out);
        for (const auto& p : tr->points()) t.points.push_back(p.position);
        const Vec3 head = o.position();
        // The recorded points can lag behind the object, so its present position ends the trail;
        // the distance test avoids a zero-length last segment.
        if (t.points.empty() || glm::distance(t.points.back(), head) > 1e-4f) t.points.push_back(head);
        // A lone point makes no segment. Its buffer goes back to the pool before pop_back destroys
        // the entry, and t must not be used after that.
        if (t.points.size() < 2) {
            t.points.clear();
            sparePoints_.push_back(std::move(t.points));
            out.trails.pop_back();
            return;
        }
        t.headWidth = tr->startWidth;
        t.tailWidth = tr->endWidth;
        t.headColor = rgba(tr->color);
        // The head's colour at alpha 0, so the trail fades out towards its tail.
        t.tailColor = Vec4(Vec3(t.headColor), 0.f);
        t.blend = BlendMode::Additive;
    } else if (const auto* lf = componentCast<LensFlare>(c)) {
        FlareDesc f;
        const SlotId id = lf->id();
        // The generation fills the high 32 bits and the index the low ones, so a slot reused under
        // a new generation gets a different key. Adding 1 turns generation 0, index 0 into key 1
        // instead of 0.
        f.key = (uint64_t(id.generation) << 32 | id.index) + 1;
        f.position = o.position();
        f.color = Vec3(rgba(lf->color)) * lf->color.a;
        f.brightness = lf->brightness;
        f.size = lf->size;
        // NaN and infinity become 0, as do negative values; max alone would let infinity through.
        f.clearance = std::isfinite(lf->clearance) ? std::max(lf->clearance, 0.f) : 0.f;
        out.flares.push_back(f);
    } else if (const auto* pe = componentCast<ParticleEffect>(c)) {
        if (pe->particles().empty()) return;
        const ParticleSettings& st = pe->settings;
        ParticleBatch& batch = newParticleBatch(out);
        batch.blend = st.additive ? BlendMode::Additive : BlendMode::Alpha;
        batch.shape = QuadShape::Soft;
        batch.particles.reserve(pe->particles().size());
        for (const Particle& p : pe->particles()) {
            // Share of life spent: age 0.5 in a lifetime of 2 gives 0.25, and a size going from 1
            // to 3 is then 1.5.
            const float t = std::clamp(p.age / p.lifetime, 0.f, 1.f);
            ParticleDesc d;
            d.position = st.localSpace ? o.transformPoint(p.position) : p.position;
            d.size = st.sizeStart + (st.sizeEnd - st.sizeStart) * t;
            d.stretch = st.stretch;
            d.color = rgba(lerp(st.colorStart, st.colorEnd, t));
            batch.particles.push_back(d);
        }
    }
}

}  // namespace engine::gl
