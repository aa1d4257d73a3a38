#pragma once
// How the hits a player feels are felt: strength (0..1) and length of each kind of pulse, and the stored
// setting that turns them off.

namespace content {

struct HapticFeel {
    const char* kind;
    /// 0..1
    float strength;
    /// seconds
    float seconds;
};

inline constexpr HapticFeel kCrashFeel{"crash", 1.0f, 0.35f};
inline constexpr HapticFeel kBlastFeel{"blast", 0.7f, 0.2f};
inline constexpr HapticFeel kHeadShotFeel{"headshot", 0.35f, 0.06f};

/// int, 1 (the default) or 0: haptic pulses on or off
inline constexpr const char* kHapticsKey = "Haptics";

}  // namespace content
