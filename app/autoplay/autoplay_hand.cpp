#include "app/autoplay/autoplay_hand.h"

#include <algorithm>
#include <cmath>

#include "engine/object/world.h"
#include "engine/render/screen.h"
#include "engine/ui/ui_events.h"

namespace app {
namespace {

// The patch of the screen the aiming finger keeps to, in shares of its width and height: inside the aim
// area, right of the steering slider, left of the fire controls, below the top bar and the training panel.
constexpr float kPatchLeft = 0.31f, kPatchRight = 0.62f;
constexpr float kPatchBottom = 0.2f, kPatchTop = 0.7f;
/// screen points a finger moves at most in one frame
constexpr float kMaxDragPerFrame = 120.f;
/// share of the patch a finger moves at most in one frame
constexpr float kPatchShareMoved = 0.3f;
/// screen points below which a drag is not worth a move
constexpr float kStillDrag = 0.01f;
/// shares of the patch tried in turn for putting the finger down, away from anything on screen
constexpr engine::Vec2 kDownSpots[] = {
    {0.5f, 0.5f}, {0.5f, 0.25f}, {0.25f, 0.5f}, {0.75f, 0.5f}, {0.5f, 0.75f}};
/// share of the patch from its middle, against the last drag, where the finger goes down first
constexpr float kDownAgainstDrag = 0.35f;
/// share of the patch's width from its middle within which a resting finger stays where it is
constexpr float kRestSpread = 0.1f;

}  // namespace

engine::Vec2 AutoplayHand::screen() const {
    return {static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
}

void AutoplayHand::beginFrame() {
    for (engine::Key k : tappedKeys_)
        if (std::find(heldKeys_.begin(), heldKeys_.end(), k) == heldKeys_.end()) input_.setKey(k, false);
    tappedKeys_.clear();
    std::erase_if(fingers_, [&](const Finger& f) {
        if (!f.held.empty()) return false;
        input_.touch(f.id, engine::TouchPhase::Ended, f.position);
        return true;
    });
    aimLifted_ = false;
}

void AutoplayHand::holdKey(engine::Key key, bool down) {
    const auto it = std::find(heldKeys_.begin(), heldKeys_.end(), key);
    if (down && it == heldKeys_.end()) heldKeys_.push_back(key);
    if (!down && it != heldKeys_.end()) heldKeys_.erase(it);
    input_.setKey(key, down);
}

void AutoplayHand::tapKey(engine::Key key) {
    input_.setKey(key, true);
    tappedKeys_.push_back(key);
}

bool AutoplayHand::tapControl(const engine::World& world, std::string_view name) {
    engine::Vec2 centre;
    if (!engine::UiEvents::centerOf(world, name, screen(), centre)) return false;
    const int id = spareFinger(kFirstControlFinger, fingers_, input_);
    input_.touch(id, engine::TouchPhase::Began, centre);
    fingers_.push_back({id, centre, ""});
    return true;
}

bool AutoplayHand::holdingControl(std::string_view name) const {
    return std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.held == name; });
}

bool AutoplayHand::holdControl(const engine::World& world, std::string_view name, bool hold) {
    const auto it =
        std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.held == name; });
    if (!hold) {
        if (it != fingers_.end()) {
            input_.touch(it->id, engine::TouchPhase::Ended, it->position);
            fingers_.erase(it);
        }
        return true;
    }
    if (it != fingers_.end()) return true;
    engine::Vec2 centre;
    if (!engine::UiEvents::centerOf(world, name, screen(), centre)) return false;
    const int id = spareFinger(kFirstControlFinger, fingers_, input_);
    input_.touch(id, engine::TouchPhase::Began, centre);
    fingers_.push_back({id, centre, std::string(name)});
    return true;
}

engine::Vec2 AutoplayHand::aim(const engine::World& world, engine::Vec2 now, engine::Vec2 wanted, float rate,
                               engine::Vec2 bounds) {
    if (aimLifted_) return now;
    if (!aimDown_) {
        putAimDown(world);
        return now;
    }
    if (rate <= 0.f) return now;
    wanted = glm::clamp(wanted, -bounds, bounds);
    // The gun heads for its angle plus the drag and turns by `rate` of that; a target past its bounds is
    // cut short, which would waste the drag, so the drag stops at the bounds.
    const float yaw = std::clamp((wanted.y - now.y) / rate, -bounds.y - now.y, bounds.y - now.y);
    // dragging down tilts the gun down
    const float pitch = std::clamp((wanted.x - now.x) / rate, -bounds.x - now.x, bounds.x - now.x);
    // on a small screen a frame's move stays well inside the patch, or the finger would only ever lift
    const engine::Vec2 s = screen();
    const float mostX = std::min(kMaxDragPerFrame, kPatchShareMoved * (kPatchRight - kPatchLeft) * s.x);
    const float mostY = std::min(kMaxDragPerFrame, kPatchShareMoved * (kPatchTop - kPatchBottom) * s.y);
    engine::Vec2 drag(std::clamp(yaw, -mostX, mostX), -std::clamp(pitch, -mostY, mostY));
    if (std::fabs(drag.x) < kStillDrag && std::fabs(drag.y) < kStillDrag) return now;
    const engine::Vec2 next = aimAt_ + drag;
    if (next.x < kPatchLeft * s.x || next.x > kPatchRight * s.x || next.y < kPatchBottom * s.y ||
        next.y > kPatchTop * s.y) {
        liftAim();
        return now;
    }
    input_.touch(kAimFinger, engine::TouchPhase::Moved, next);
    aimAt_ = next;
    lastDrag_ = drag;
    // a point of drag right turns the gun right, one down tilts it down, by `rate` degrees each
    return now + engine::Vec2(-drag.y, drag.x) * rate;
}

void AutoplayHand::putAimDown(const engine::World& world) {
    const engine::Vec2 s = screen();
    const engine::Vec2 corner(kPatchLeft * s.x, kPatchBottom * s.y);
    const engine::Vec2 size((kPatchRight - kPatchLeft) * s.x, (kPatchTop - kPatchBottom) * s.y);
    // first on the far side from where the last drag was heading, so that a long turn goes on with the
    // whole patch; then the usual spots
    const float heading = glm::length(lastDrag_);
    const engine::Vec2 against =
        heading > 0.f ? engine::Vec2(0.5f) - lastDrag_ / heading * kDownAgainstDrag : engine::Vec2(0.5f);
    lastDrag_ = engine::Vec2(0.f);
    const auto tryDown = [&](engine::Vec2 spot) {
        const engine::Vec2 p = corner + spot * size;
        if (engine::UiEvents::overInterface(world, p, s)) return false;
        input_.touch(kAimFinger, engine::TouchPhase::Began, p);
        aimAt_ = p;
        aimDown_ = true;
        return true;
    };
    if (tryDown(against)) return;
    for (engine::Vec2 spot : kDownSpots)
        if (tryDown(spot)) return;
}

void AutoplayHand::rest(const engine::World& world) {
    if (aimLifted_) return;
    if (!aimDown_) {
        putAimDown(world);
        return;
    }
    const engine::Vec2 s = screen();
    const engine::Vec2 middle((kPatchLeft + kPatchRight) * 0.5f * s.x,
                              (kPatchBottom + kPatchTop) * 0.5f * s.y);
    if (glm::length(aimAt_ - middle) > kRestSpread * (kPatchRight - kPatchLeft) * s.x) liftAim();
}

void AutoplayHand::liftAim() {
    if (!aimDown_) return;
    input_.touch(kAimFinger, engine::TouchPhase::Ended, aimAt_);
    aimDown_ = false;
    aimLifted_ = true;
}

void AutoplayHand::releaseAll() {
    for (engine::Key k : heldKeys_) input_.setKey(k, false);
    heldKeys_.clear();
    for (const Finger& f : fingers_) input_.touch(f.id, engine::TouchPhase::Ended, f.position);
    fingers_.clear();
    liftAim();
}

}  // namespace app
