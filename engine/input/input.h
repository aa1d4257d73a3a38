#pragma once
// What the player does this frame: touches, keys, the accelerometer and the platform kind.
// Devices (or the headless input timeline) feed it at the start of each frame; game code reads it.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// The finger a desktop's mouse is fed as: its left button pressed, dragged and let go is a touch. Fingers
/// of a touch screen count up from 1.
inline constexpr int kMouseFinger = 0;

struct Touch {
    int fingerId = 0;
    /// screen pixels, origin bottom-left
    Vec2 position{0.f};
    /// movement since the previous frame, screen pixels
    Vec2 deltaPosition{0.f};
    TouchPhase phase = TouchPhase::Began;
};

// clang-format off
enum class Key : uint8_t {
    A, D, W, S, R, Left, Right, Up, Down, LeftControl, LeftShift, Space, Escape, Return, F11, LeftAlt,
    Count
};
// clang-format on

enum class Platform { Android, IPhone, Other };

class Input {
public:
    Input();

    // Reading, for game code.
    bool getKey(Key k) const { return held_[index(k)]; }
    bool getKeyDown(Key k) const { return down_[index(k)]; }
    bool getKeyUp(Key k) const { return up_[index(k)]; }
    /// Fingers tracked at most, as many as a phone reports; a finger beyond them is refused.
    static constexpr std::size_t kMaxFingers = 10;

    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& getTouch(int i) const { return touches_[static_cast<std::size_t>(i)]; }
    const std::vector<Touch>& touches() const { return touches_; }
    /// in g; x grows when the device tilts right
    const Vec3& acceleration() const { return acceleration_; }
    Platform platform() const { return platform_; }

    // Feeding, for devices and the input timeline.
    /// Clears this frame's went-down and went-up flags, moves touches on a phase and applies the touch
    /// events held back from the frame before.
    void beginFrame();
    void setKey(Key k, bool down);
    /// Adds or updates a touch. A finger that ended is dropped at the next beginFrame. A finger that began
    /// this frame keeps its press for the frame: its end (and what follows it) applies at the next frame,
    /// so a tap shorter than a frame reads as a press and then a release.
    void touch(int fingerId, TouchPhase phase, Vec2 position);
    /// Refuses non-finite readings with one log line.
    void setAcceleration(const Vec3& g);
    void setPlatform(Platform p) { platform_ = p; }
    void clear();

    static bool keyFromName(std::string_view name, Key& out);

private:
    static std::size_t index(Key k) { return static_cast<std::size_t>(k); }
    std::array<bool, static_cast<std::size_t>(Key::Count)> held_{}, down_{}, up_{};
    struct TouchEvent {
        int fingerId;
        TouchPhase phase;
        Vec2 position;
    };
    /// Held back events, in the order they came; a few fingers' worth.
    static constexpr std::size_t kMaxHeldBack = 4 * kMaxFingers;

    bool heldBack(int fingerId) const;
    void holdBack(const TouchEvent& e);

    std::vector<Touch> touches_;
    std::vector<TouchEvent> heldBack_, replaying_;
    Vec3 acceleration_{0.f};
    Platform platform_ = Platform::Other;
    bool warnedBadAcceleration_ = false;
    bool warnedTooManyFingers_ = false;
    bool warnedHeldBack_ = false;
};

/// The input the game reads.
Input& input();

}  // namespace engine
