#pragma once
// The OpenAL device and its one context: opening, the disconnect check (ALC_EXT_disconnect) and, where the
// library offers it (ALC_SOFT_reopen_device, OpenAL Soft 1.22 on), reopening in place, which keeps the
// context with its buffers and sources.

#include <AL/alc.h>

#ifndef ALC_APIENTRY
#define ALC_APIENTRY  // emscripten's headers have no calling convention macro
#endif

#include <string>

#include "engine/core/math.h"

namespace engine::openal {

class AlDevice {
public:
    AlDevice() = default;
    ~AlDevice() { close(); }
    AlDevice(const AlDevice&) = delete;
    AlDevice& operator=(const AlDevice&) = delete;

    enum class Opened { Yes, NoDevice, NoContext };
    /// Opens the named device (empty: the default one) and makes its context current. What the library
    /// prints meanwhile goes to the log at info level, or nowhere unless `keepNoise`.
    Opened open(const std::string& name, bool keepNoise = true);
    /// Destroys the context and closes the device; buffers and sources must be deleted before.
    void close();
    bool live() const { return context_ != nullptr; }

    /// False once the device has gone away (unplugged headphones, a stopped sound server).
    bool connected() const;
    bool canReopen() const { return reopen_ != nullptr; }
    /// Moves the context to the device now at `name` (empty: the default). The library stops every
    /// source when a device goes away, so they must be started again.
    bool reopen(const std::string& name);

    /// The shared settings of a fresh context: master gain, distance model, no doppler, the listener.
    void configure(float masterGain, const Vec3& position, const Vec3& forward, const Vec3& up) const;
    void setMasterGain(float gain) const;
    /// The listener in the game's frame; `forward` and `up` of unit length.
    void placeListener(const Vec3& position, const Vec3& forward, const Vec3& up) const;

private:
    using ReopenFn = ALCboolean(ALC_APIENTRY*)(ALCdevice*, const ALCchar*, const ALCint*);
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    bool detectsDisconnect_ = false;
    ReopenFn reopen_ = nullptr;
};

/// Game world (left-handed: +x right, +y up, +z forward) to OpenAL's right-handed frame.
inline Vec3 toAl(const Vec3& v) {
    return {v.x, v.y, -v.z};
}

}  // namespace engine::openal
