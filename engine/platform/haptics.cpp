#include "engine/platform/haptics.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Haptics::pulse(std::string_view kind, float strength, float seconds) {
    // a NaN from a tuning mistake plays as nothing rather than reaching a device
    const HapticPulse p{kind, std::isfinite(strength) ? std::clamp(strength, 0.f, 1.f) : 0.f,
                        std::isfinite(seconds) ? std::clamp(seconds, 0.f, 1.f) : 0.f};
    if (listener_) listener_(p);
    if (device_) device_(p);
}

Haptics& haptics() {
    static Haptics instance;
    return instance;
}

}  // namespace engine
