#pragma once
// Small makers the scene builders share: empty objects, primitive parts and interface rects.

#include <string>

#include "engine/object/world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui_rect.h"

namespace content {

/// An object placed in its parent's space, with no components.
inline engine::Object& empty(engine::World& world, engine::Object* parent, std::string name,
                             engine::Vec3 position = engine::Vec3(0.f),
                             engine::Vec3 euler = engine::Vec3(0.f)) {
    engine::Object& o = world.createObject(std::move(name), parent);
    o.setLocalPosition(position);
    o.setLocalEulerAngles(euler);
    return o;
}

/// A visible primitive: mesh kind, colour, pose and scale, optionally glowing (emission 0..1).
inline engine::Object& part(engine::World& world, engine::Object& parent, std::string name,
                            engine::MeshKind kind, engine::Color color, engine::Vec3 position,
                            engine::Vec3 scale, engine::Vec3 euler = engine::Vec3(0.f),
                            float emission = 0.f) {
    engine::Object& o = empty(world, &parent, std::move(name), position, euler);
    o.setLocalScale(scale);
    o.addComponent<engine::MeshRenderer>(kind, color).material.emission = emission;
    return o;
}

/// An interface object laid out by rect.
inline engine::Object& uiObject(engine::World& world, std::string name, engine::Object& parent,
                                const engine::UiRect& rect) {
    engine::Object& o = world.createObject(std::move(name), &parent);
    o.addComponent<engine::UiRect>(rect);
    return o;
}

}  // namespace content
