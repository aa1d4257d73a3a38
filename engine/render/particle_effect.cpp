/*
 * Runs a particle simulation in which update ages and moves particles, removes the expired ones
 * and then emits new ones. Bursts from play and the steady stream both go through emit, which
 * keeps to maxParticles and draws its random values from seed_.
 */
#include "engine/render/particle_effect.h"

#include <algorithm>

#include "engine/object/object.h"
#include "engine/object/world.h"

namespace engine {

// The state wraps at 32 bits. Its top 24 bits fit a float exactly, so the result runs from 0 up to
// but not including 1.
float ParticleEffect::next01() {
    seed_ = seed_ * 1664525u + 1013904223u;
    return static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24);
}

ParticleEffect::ParticleEffect(const ParticleEffect& other)
    : ComponentOf(other),
      settings(other.settings),
      elapsed_(other.elapsed_),
      emitCarry_(other.emitCarry_),
      emitting_(other.emitting_),
      seed_(other.seed_) {
    particles_.reserve(std::max(settings.maxParticles, other.particles_.size()));
    particles_ = other.particles_;
}

void ParticleEffect::onEnable() {
    particles_.reserve(settings.maxParticles);
    if (settings.playOnEnable) play();
}

// Also ends emission, so enabling again emits only if playOnEnable is set or play is called.
void ParticleEffect::onDisable() {
    clear();
}

// Restarts the clock and the carry but keeps live particles. On an inactive object the burst is
// left out.
void ParticleEffect::play() {
    emitting_ = true;
    elapsed_ = 0;
    emitCarry_ = 0;
    if (object().activeInHierarchy()) emit(settings.burst);
}

void ParticleEffect::stop() {
    emitting_ = false;
}

void ParticleEffect::clear() {
    emitting_ = false;
    particles_.clear();
}

void ParticleEffect::emit(int count) {
    const Object& o = object();
    // Local particles are stored relative to the object; the others take its position and rotation
    // once, at birth.
    const Vec3 origin = settings.localSpace ? Vec3(0.f) : o.position();
    const Quat rot = settings.localSpace ? Quat(1, 0, 0, 0) : o.rotation();
    for (int i = 0; i < count && particles_.size() < settings.maxParticles; ++i) {
        Vec3 dir{next01() * 2 - 1, next01() * 2 - 1, next01() * 2 - 1};
        // The small push along z keeps a draw of exactly zero from reaching normalize as a zero
        // vector.
        dir = glm::normalize(glm::mix(Vec3(0, 0, 1), dir + Vec3(0, 0, 1e-3f), settings.spread));
        const Vec3 offset = Vec3(next01() * 2 - 1, next01() * 2 - 1, next01() * 2 - 1) * settings.shapeRadius;
        const float speed = settings.speedMin + (settings.speedMax - settings.speedMin) * next01();
        const float life = settings.lifetimeMin + (settings.lifetimeMax - settings.lifetimeMin) * next01();
        particles_.push_back({origin + rot * offset, rot * dir * speed, 0.f, std::max(life, 0.01f)});
    }
}

void ParticleEffect::update() {
    const float dt = time().deltaTime();
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity.y -= settings.gravity * dt;
        p.position += p.velocity * dt;
    }
    // Removing first frees places under maxParticles for this frame's new particles.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!emitting_) return;
    elapsed_ += dt;
    emitCarry_ += settings.rate * dt;
    // The fraction carries over: 0.625 particles a frame emits 0, then 1 with 0.25 left.
    const int n = static_cast<int>(emitCarry_);
    emitCarry_ -= static_cast<float>(n);
    emit(n);
    if (!settings.loop && elapsed_ >= settings.duration) emitting_ = false;
}

}  // namespace engine
