#include "engine/backends/openal/al_device.h"

#include <AL/al.h>
#include <AL/alc.h>
#ifndef __EMSCRIPTEN__
#include <AL/alext.h>  // emscripten's Web Audio OpenAL has no extensions header
#endif

#include "engine/backends/openal/library_noise.h"

namespace engine::openal {
AlDevice::Opened AlDevice::open(const std::string& name, bool keepNoise) {
    close();
    const auto call = [&] { device_ = alcOpenDevice(name.empty() ? nullptr : name.c_str()); };
    keepNoise ? withLibraryNoiseLogged(call) : withLibraryNoiseDropped(call);
    if (!device_) return Opened::NoDevice;
    // the library's own limiter on the device's output as well, where it has one (MixLimiter keeps the
    // mix below it)
    ALCint attributes[3] = {0, 0, 0};
#ifdef ALC_OUTPUT_LIMITER_SOFT
    if (alcIsExtensionPresent(device_, "ALC_SOFT_output_limiter") == ALC_TRUE) {
        attributes[0] = ALC_OUTPUT_LIMITER_SOFT;
        attributes[1] = ALC_TRUE;
    }
#endif
    context_ = alcCreateContext(device_, attributes);
    if (!context_ || !alcMakeContextCurrent(context_)) {
        close();
        return Opened::NoContext;
    }
    detectsDisconnect_ = alcIsExtensionPresent(device_, "ALC_EXT_disconnect") == ALC_TRUE;
    reopen_ = nullptr;
    if (alcIsExtensionPresent(device_, "ALC_SOFT_reopen_device") == ALC_TRUE)
        reopen_ = reinterpret_cast<ReopenFn>(alcGetProcAddress(device_, "alcReopenDeviceSOFT"));
    return Opened::Yes;
}

// The order matters: a context must not be current when it is destroyed, and the device can be
// closed only once its context is gone. The pointers are then nulled, so a second call does
// nothing.
void AlDevice::close() {
    if (context_) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
    }
    if (device_) alcCloseDevice(device_);
    context_ = nullptr;
    device_ = nullptr;
    reopen_ = nullptr;
}

bool AlDevice::connected() const {
    // Without the extension a loss cannot be seen, so an open device counts as connected.
    if (!device_ || !detectsDisconnect_) return device_ != nullptr;
#ifdef ALC_CONNECTED
    ALCint connected = ALC_TRUE;
    alcGetIntegerv(device_, ALC_CONNECTED, 1, &connected);
    return connected == ALC_TRUE;
#else
    return true;
#endif
}

bool AlDevice::reopen(const std::string& name) {
    if (!device_ || !reopen_) return false;
    bool reopened = false;
    withLibraryNoiseLogged(
        [&] { reopened = reopen_(device_, name.empty() ? nullptr : name.c_str(), nullptr) == ALC_TRUE; });
    return reopened;
}

void AlDevice::configure(float masterGain, const Vec3& position, const Vec3& forward, const Vec3& up) const {
    if (!context_) return;
    setMasterGain(masterGain);
    // Sources set their own near and far distances; past the far one the gain holds.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    // Velocities are not fed, and a pitch that slides with the camera's swings would only blur the mix.
    alDopplerFactor(0.f);
    placeListener(position, forward, up);
    // Drops errors raised by these settings, so that a later check does not take them for its own.
    alGetError();
}

void AlDevice::setMasterGain(float gain) const {
    alListenerf(AL_GAIN, gain);
}

void AlDevice::placeListener(const Vec3& position, const Vec3& forward, const Vec3& up) const {
    // OpenAL's z axis points the other way: position 1, 2, 3 becomes 1, 2, -3. Both directions are
    // mirrored too, which keeps left and right correct.
    const Vec3 p = toAl(position), f = toAl(forward), u = toAl(up);
    // OpenAL expects the forward vector first and the up vector after it, in one array of six.
    const ALfloat orientation[6] = {f.x, f.y, f.z, u.x, u.y, u.z};
    alListener3f(AL_POSITION, p.x, p.y, p.z);
    alListenerfv(AL_ORIENTATION, orientation);
}

}  // namespace engine::openal
