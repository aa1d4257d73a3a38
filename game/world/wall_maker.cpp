/*
 * Switches a wall between two states: kinematic bricks behind one shared collider, and loose
 * bricks with colliders of their own. SetupThings lays the courses, and both hit messages end in
 * collapse, which differs only in sound pitch. ClearWallRuins has to run between a collapse and
 * the next SetupThings, because only it resets the bricks' rotation and spin and switches their
 * colliders off.
 */
#include "game/world/wall_maker.h"

#include <cstdio>

#include "engine/audio/audio_source.h"
#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/object/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"

namespace game {
namespace {

constexpr int kBricksPerCourse = 11;
constexpr float kBrickPitch = 1.6f;    /// units between brick centres along a course
constexpr float kCourseHeight = 0.6f;  /// units between courses
constexpr float kFirstCourseY = 0.3f;  /// units
constexpr float kEvenCourseX = -8.f;   /// units, the first brick of an even course
constexpr float kOddCourseX = -7.2f;   /// units: half a brick over, a running bond

}  // namespace

void WallMaker::onCreate() {
    ENGINE_ASSERT(col, "the wall needs its standing collider (col)");
    ENGINE_ASSERT(WallFall, "the wall needs its crumbling sound (WallFall)");
    // The other methods dereference these entries without a check, so an empty one has to be
    // caught here.
    for (const auto& brick : Bricks) ENGINE_ASSERT(brick, "every brick of the wall needs its body (Bricks)");
    for (const auto& c : BricksCol)
        ENGINE_ASSERT(c, "every brick of the wall needs its collider (BricksCol)");
}

void WallMaker::ClearWallRuins() {
    for (const auto& brick : Bricks) {
        engine::Object& o = brick->object();
        o.setActive(false);
        brick->setVelocity(engine::Vec3(0.f));
        o.setLocalPosition(engine::Vec3(0.f));
        brick->setAngularVelocity(engine::Vec3(0.f));
        o.setRotation(engine::Quat(1.f, 0.f, 0.f, 0.f));
        brick->setKinematic(true);
    }
    for (const auto& c : BricksCol) c->setEnabled(false);
}

void WallMaker::SetupThings() {
    col->setEnabled(true);
    int course = 0;
    int column = 0;
    float startX = kEvenCourseX;
    for (const auto& brick : Bricks) {
        engine::Object& o = brick->object();
        o.setActive(false);
        brick->setVelocity(engine::Vec3(0.f));
        brick->setKinematic(true);
        // Brick 12 (counting from 0) is column 1 of course 1: x = -7.2 + 1.6 = -5.6, y = 0.6 + 0.3
        // = 0.9.
        const engine::Vec3 p(startX + float(column) * kBrickPitch,
                             float(course) * kCourseHeight + kFirstCourseY, 0.f);
        o.setLocalPosition(p);
        char line[64];
        std::snprintf(line, sizeof line, "(%.1f, %.1f, %.1f)", p.x, p.y, p.z);
        engine::log::debug(line);
        o.setActive(true);
        // A full course moves the next brick up a row and flips the starting x. The brick count
        // need not be a multiple of 11; the last course just stays short.
        if (++column == kBricksPerCourse) {
            column = 0;
            ++course;
            startX = course % 2 == 0 ? kEvenCourseX : kOddCourseX;
        }
    }
}

void WallMaker::collapse(float pitch) {
    for (const auto& c : BricksCol) c->setEnabled(true);
    WallFall->pitch = pitch;
    WallFall->play();
    col->setEnabled(false);
    // A kinematic body ignores gravity and forces, so the bricks start to fall only here, with
    // their own colliders already on.
    for (const auto& brick : Bricks) brick->setKinematic(false);
}

void WallMaker::HitBajuka() {
    collapse(1.f);
}

void WallMaker::CarHit(float p) {
    collapse(p);
}

bool WallMaker::onMessage(std::string_view name, const engine::MessageArg& arg) {
    if (name == "HitBajuka") {
        HitBajuka();
        return true;
    }
    if (name == "CarHit") {
        // The pitch may come as a float or an int; any other argument falls back to 1, the pitch
        // HitBajuka uses.
        if (const float* p = std::get_if<float>(&arg)) {
            CarHit(*p);
        } else if (const int* i = std::get_if<int>(&arg)) {
            CarHit(float(*i));
        } else {
            CarHit(1.f);
        }
        return true;
    }
    return false;
}

}  // namespace game
