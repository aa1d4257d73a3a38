/*
 * Turns device events into a per-frame picture of keys and touches. beginFrame must run before the
 * frame's events: it clears the key edges, ages the touches and replays events that touch put off.
 * touch applies an event to the tracked finger, or queues it when applying it now would hide a
 * press or a release from the frame's readers. Everything lives in the one Input object that
 * input() hands out.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/log.h"

namespace engine {

namespace {

bool ends(TouchPhase p) {
    return p == TouchPhase::Ended || p == TouchPhase::Canceled;
}

}  // namespace

Input::Input() {
    // Every list is bounded, so that no frame allocates.
    touches_.reserve(kMaxFingers);
    // Both lists get the same room because beginFrame swaps them, storage included.
    heldBack_.reserve(kMaxHeldBack);
    replaying_.reserve(kMaxHeldBack);
}

void Input::beginFrame() {
    down_.fill(false);
    up_.fill(false);
    // Ended touches go before the replay below, so a held-back press of the same finger finds no
    // old entry and starts a new touch.
    std::erase_if(touches_, [](const Touch& t) { return ends(t.phase); });
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vec2(0.f);
    }
    if (touches_.empty()) warnedTooManyFingers_ = false;
    // The swap leaves heldBack_ empty, so replayed events are not queued behind themselves, and
    // those that must wait again go into the fresh list. Two taps within frame 1 read as press in
    // frame 1, release in 2, press in 3 and release in 4.
    replaying_.swap(heldBack_);
    for (const TouchEvent& e : replaying_) touch(e.fingerId, e.phase, e.position);
    replaying_.clear();
}

void Input::setKey(Key k, bool down) {
    const std::size_t i = index(k);
    // A repeated report of the same state raises no edge. A key that goes down and up between two
    // beginFrame calls has both edges set while held_ is false.
    if (held_[i] == down) return;
    held_[i] = down;
    (down ? down_ : up_)[i] = true;
}

bool Input::heldBack(int fingerId) const {
    return std::any_of(heldBack_.begin(), heldBack_.end(),
                       [&](const TouchEvent& e) { return e.fingerId == fingerId; });
}

void Input::holdBack(const TouchEvent& e) {
    if (heldBack_.size() < kMaxHeldBack) {
        heldBack_.push_back(e);
        return;
    }
    if (!std::exchange(warnedHeldBack_, true)) log::warning("Touch dropped: too many taps within one frame");
}

void Input::touch(int fingerId, TouchPhase phase, Vec2 position) {
    if (!std::isfinite(position.x) || !std::isfinite(position.y)) {
        log::error("Touch refused: position is not a number");
        return;
    }
    // What follows a held-back event waits behind it, so each finger's events keep their order.
    if (heldBack(fingerId)) return holdBack({fingerId, phase, position});
    for (auto& t : touches_) {
        if (t.fingerId != fingerId) continue;
        if (t.phase == TouchPhase::Began && ends(phase)) return holdBack({fingerId, phase, position});
        if (ends(t.phase)) {
            // the finger lifted this frame: a new press is the next frame's; a move after the lift is noise
            if (phase == TouchPhase::Began) holdBack({fingerId, phase, position});
            return;
        }
        // Movement adds up over the frame: moves from x 10 to 14 and then to 19 give a delta of 9.
        t.deltaPosition += position - t.position;
        t.position = position;
        // a finger that began this frame stays "began" for the frame even if it also moved
        if (t.phase != TouchPhase::Began) t.phase = phase;
        return;
    }
    // Only a finger without an entry gets here, so fingers already tracked keep updating when the
    // list is full.
    if (touches_.size() >= kMaxFingers) {
        if (!std::exchange(warnedTooManyFingers_, true))
            log::warning("Touch refused: more than " + std::to_string(kMaxFingers) + " fingers at once");
        return;
    }
    touches_.push_back({fingerId, position, Vec2(0.f), phase});
}

void Input::setAcceleration(const Vec3& g) {
    if (!isFinite(g)) {
        if (!std::exchange(warnedBadAcceleration_, true))
            log::error("Accelerometer reading refused: not a number");
        return;
    }
    acceleration_ = g;
}

void Input::clear() {
    held_.fill(false);
    down_.fill(false);
    up_.fill(false);
    touches_.clear();
    heldBack_.clear();
    warnedTooManyFingers_ = false;
    acceleration_ = Vec3(0.f);
}

// The match is exact, case included; out is left untouched when the name is unknown.
bool Input::keyFromName(std::string_view name, Key& out) {
    // clang-format off
    static constexpr std::pair<std::string_view, Key> kNames[] = {
        {"A", Key::A}, {"D", Key::D}, {"W", Key::W}, {"S", Key::S}, {"R", Key::R},
        {"Left", Key::Left}, {"Right", Key::Right}, {"Up", Key::Up}, {"Down", Key::Down},
        {"LeftControl", Key::LeftControl}, {"LeftShift", Key::LeftShift}, {"Space", Key::Space},
        {"Escape", Key::Escape}, {"Return", Key::Return}, {"F11", Key::F11}, {"LeftAlt", Key::LeftAlt}};
    // clang-format on
    for (auto& [n, k] : kNames)
        if (n == name) {
            out = k;
            return true;
        }
    return false;
}

Input& input() {
    static Input shared;
    return shared;
}

}  // namespace engine
