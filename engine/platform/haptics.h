#pragma once
// Short vibrations and rumbles a player feels on a hit. Game-side code asks for a pulse; the device that
// plays it (a gamepad's rumble, a phone's vibration) and a listener (the trace) are hooks installed by
// the front end and the program. With neither installed a pulse goes nowhere.

#include <functional>
#include <string_view>

namespace engine {

struct HapticPulse {
    /// what it is felt for, such as "crash"
    std::string_view kind;
    /// 0..1
    float strength = 0.f;
    /// seconds
    float seconds = 0.f;
};

class Haptics {
public:
    using Hook = std::function<void(const HapticPulse&)>;

    /// Hands the pulse, strength clamped to 0..1 and seconds to 0..1, to the listener and the device.
    void pulse(std::string_view kind, float strength, float seconds);

    void setDevice(Hook device) { device_ = std::move(device); }
    void setListener(Hook listener) { listener_ = std::move(listener); }

private:
    Hook device_;
    Hook listener_;
};

/// The process-wide haptics the game's hits reach.
Haptics& haptics();

}  // namespace engine
