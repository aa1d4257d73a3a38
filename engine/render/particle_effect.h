#pragma once
// A particle effect: bursts and streams of coloured billboards (explosions, muzzle flash, flame, blood,
// exhaust fire, rain, glows). Simulated on the data side so that headless runs know what plays; it draws
// from its own generator so effects never change the game's random draws.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/object/component.h"

namespace engine {

struct ParticleSettings {
    /// seconds the emitter runs per play; looping effects run until stopped
    float duration = 1.f;
    bool loop = false;
    bool playOnEnable = false;
    /// particles released at once when play starts
    int burst = 0;
    /// particles per second while the emitter runs
    float rate = 0;
    /// seconds
    float lifetimeMin = 0.5f, lifetimeMax = 1.f;
    /// world units per second, along the emission direction spread by `spread`
    float speedMin = 1.f, speedMax = 3.f;
    /// 0 shoots along local +z only, 1 in every direction
    float spread = 1.f;
    /// world units, radius of the sphere particles are born in
    float shapeRadius = 0.1f;
    /// world units
    float sizeStart = 0.5f, sizeEnd = 0.1f;
    /// a particle's height over its width on screen (rain streaks are tall); 1 is round
    float stretch = 1.f;
    Color colorStart{1, 0.8f, 0.2f, 1}, colorEnd{0.3f, 0.1f, 0.05f, 0};
    /// units per second squared, along world y
    float gravity = 0;
    bool additive = true;
    /// particles move with the object instead of staying where they were born
    bool localSpace = false;
    std::size_t maxParticles = 256;
};

struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age;
    float lifetime;
};

class ParticleEffect : public ComponentOf<ParticleEffect> {
public:
    /// Holds room for the default settings' particles from the start, and a copy (a pooled effect made
    /// at load) for its settings' own: an effect first switched on in play allocates nothing, whether it
    /// was built off or copied.
    ParticleEffect() { particles_.reserve(ParticleSettings{}.maxParticles); }
    ParticleEffect(const ParticleEffect& other);

    ParticleSettings settings;

    void play();
    /// Stops emitting; live particles fade out.
    void stop();
    /// Stops and removes every particle.
    void clear();
    bool isPlaying() const { return emitting_ || !particles_.empty(); }
    bool isEmitting() const { return emitting_; }
    const std::vector<Particle>& particles() const { return particles_; }

    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    void emit(int count);
    float next01();

    std::vector<Particle> particles_;
    float elapsed_ = 0;
    float emitCarry_ = 0;
    bool emitting_ = false;
    uint32_t seed_ = 0x2545F491u;
};

}  // namespace engine
