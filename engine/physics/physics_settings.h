#pragma once
// Tuning of the simulation, kept apart from its state.

#include "engine/core/math.h"

namespace engine {

struct PhysicsSettings {
    /// metres per second squared
    Vec3 gravity{0.f, -9.81f, 0.f};
    /// metres per second; a body slower than this (and than sleepAngularSpeed) for two seconds falls asleep
    float sleepLinearSpeed = 0.2f;
    /// radians per second
    float sleepAngularSpeed = 0.25f;
    /// metres; shapes at most this far apart count as touching for contact callbacks
    float contactOffset = 0.01f;
    /// metres; the longest ray or sweep, used for an unlimited maximum distance
    float queryReach = 10000.f;
    /// constraint solver passes per step
    int solverIterations = 10;
};

}  // namespace engine
