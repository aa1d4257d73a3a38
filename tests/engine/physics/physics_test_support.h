#pragma once
// Shared by the physics tests: a world with physics, builders of small scenes, and recorders of contact
// callbacks and log lines.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/object/world.h"
#include "engine/physics/colliders.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace engine::test {

/// Keeps the log lines at warning level and above written while it lives.
class LogLines {
public:
    LogLines() {
        id_ = log::addSink([this](log::Level level, std::string_view text) {
            if (level >= log::Level::Warning) lines.emplace_back(text);
        });
    }
    ~LogLines() { log::removeSink(id_); }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    std::vector<std::string> lines;

private:
    int id_ = 0;
};

/// Records contact callbacks as "trigger+ Other", "collision- Other" and so on.
class ContactLog : public ComponentOf<ContactLog> {
public:
    void onTriggerEnter(Collider& other) override { events.push_back("trigger+ " + other.object().name()); }
    void onTriggerExit(Collider& other) override { events.push_back("trigger- " + other.object().name()); }
    void onCollisionEnter(const Collision& c) override {
        events.push_back("collision+ " + c.object().name());
        last = c;
    }
    void onCollisionExit(const Collision& c) override { events.push_back("collision- " + c.object().name()); }

    std::vector<std::string> events;
    Collision last;
};

enum class Shape { Box, Sphere, Capsule };

inline const char* name(Shape s) {
    switch (s) {
        case Shape::Box:
            return "box";
        case Shape::Sphere:
            return "sphere";
        case Shape::Capsule:
            return "capsule";
    }
    return "?";
}

class PhysicsTest : public ::testing::Test {
protected:
    /// A box of the given edge length, a sphere of half that radius, or an upright capsule of that
    /// radius and height (radius size / 2, height 2 * size).
    Collider& addShape(Object& o, Shape shape, float size = 1.f) {
        switch (shape) {
            case Shape::Box:
                return o.addComponent<BoxCollider>(Vec3(size));
            case Shape::Sphere:
                return o.addComponent<SphereCollider>(size / 2);
            case Shape::Capsule:
                return o.addComponent<CapsuleCollider>(size / 2, 2 * size);
        }
        return o.addComponent<BoxCollider>();
    }

    Object& make(const std::string& name, const Vec3& position, Shape shape = Shape::Box, float size = 1.f,
                 Object* parent = nullptr) {
        Object& o = world.createObject(name, parent);
        o.setPosition(position);
        addShape(o, shape, size);
        return o;
    }

    RigidBody& addBody(Object& o, bool kinematic = false, bool gravity = true) {
        auto& body = o.addComponent<RigidBody>();
        body.setKinematic(kinematic);
        body.setUseGravity(gravity);
        return body;
    }

    /// Frames of the given length through the whole frame loop.
    void frames(int count, double seconds = 0.02) {
        for (int i = 0; i < count; ++i) world.step(seconds);
    }

    World world;
    PhysicsWorld physics{world};
    LogLines log;
};

}  // namespace engine::test
