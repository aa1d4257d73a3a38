#pragma once
// The synthesized sounds of the run flow: the two music loops, the start sound, the count-up ticking,
// the record jingle and the typewriter keys. Each is made once and shared.

#include <memory>

#include "engine/audio/audio_clip.h"

namespace content::sounds {

using Clip = std::shared_ptr<const engine::AudioClip>;

/// A calm pad for the start and training screens (loops).
Clip startMusic();
/// A driving bass-and-drums loop for the run (loops).
Clip gameMusic();
/// The punch played when a game begins.
Clip startSound();
/// Ticking under the end-of-run count-up (loops).
Clip countingTicks();
/// A bright jingle for a new record.
Clip recordJingle();
/// Soft keys under the typewriter (loops).
Clip typingKeys();

}  // namespace content::sounds
