/*
 * Animates scale, position, rotation, volume and colour over time. Each public call turns its
 * curve key and space flag into a curve reference and a bool, and starts a routine of this
 * component that holds the target through a reference handle. All but the scale pulse run through
 * one coroutine template, tween, which is given a small accessor that reads and writes a single
 * property; the type of its value picks the matching mix. The target is looked up anew after every
 * wait, since it may be gone by then. The curves are this component's own fields, shared by the
 * running tweens.
 */
#include "game/anim/transform_animations.h"

#include <type_traits>
#include <utility>

#include "engine/core/time.h"

namespace game {
namespace {

using engine::AnimationCurve;
using engine::Color;
using engine::Object;
using engine::Quat;
using engine::Vec3;

// Objects and components have different handle types; this lets tween name the right one from an
// accessor's Target.
template <class T>
using RefTo = std::conditional_t<std::is_same_v<T, Object>, engine::ObjectRef, engine::Ref<T>>;

// The mix overloads share one name so that tween can blend any accessor's Value. The callers clamp
// f to 0..1; from 2 to 6 at 0.25 the result is 3.
float mix(float a, float b, float f) {
    return a + (b - a) * f;
}
Vec3 mix(const Vec3& a, const Vec3& b, float f) {
    return a + (b - a) * f;
}
Color mix(const Color& a, const Color& b, float f) {
    return engine::lerp(a, b, f);
}
Quat mix(const Quat& a, Quat b, float f) {
    // q and -q are the same rotation; without the flip a half-way step between them would be no rotation at
    // all
    if (glm::dot(a, b) < 0.f) b = -b;
    // A straight blend of two unit quaternions comes out shorter than one: half-way between (1, 0,
    // 0, 0) and (0, 1, 0, 0) the length is about 0.71. Normalizing makes it a rotation again.
    return glm::normalize(a + (b - a) * f);
}

// What a tween reads and writes on its target. The space flag is fixed at the call and applies to both.
struct LocalScale {
    using Target = Object;
    using Value = Vec3;
    Value get(const Object& o) const { return o.localScale(); }
    void set(Object& o, const Value& v) const { o.setLocalScale(v); }
};

struct Position {
    using Target = Object;
    using Value = Vec3;
    bool world;
    Value get(const Object& o) const { return world ? o.position() : o.localPosition(); }
    void set(Object& o, const Value& v) const { world ? o.setPosition(v) : o.setLocalPosition(v); }
};

// Angles are blended as three plain numbers, not along the shortest turn: from 350 to 10 the
// half-way value is 180, so the object turns back through 340 degrees. In return, 0 to 360 gives a
// whole turn.
struct EulerAngles {
    using Target = Object;
    using Value = Vec3;
    bool world;
    Value get(const Object& o) const { return world ? o.eulerAngles() : o.localEulerAngles(); }
    void set(Object& o, const Value& v) const { world ? o.setEulerAngles(v) : o.setLocalEulerAngles(v); }
};

// Blends quaternions, so it takes the shorter way round and cannot make a whole turn; use
// EulerAngles for that.
struct Rotation {
    using Target = Object;
    using Value = Quat;
    bool world;
    Value get(const Object& o) const { return world ? o.rotation() : o.localRotation(); }
    void set(Object& o, const Value& v) const { world ? o.setRotation(v) : o.setLocalRotation(v); }
};

struct Volume {
    using Target = engine::AudioSource;
    using Value = float;
    Value get(const Target& s) const { return s.volume; }
    void set(Target& s, Value v) const { s.volume = v; }
};

template <class T>
struct ColorOf {
    using Target = T;
    using Value = Color;
    // U is deduced as T or const T, so one function serves both get and set.
    template <class U>
    static auto& of(U& t) {
        // The test is on T because U may be const and would then not match. The branch not taken
        // is never instantiated, so the other types need no material member; a new type only needs
        // a Color named color.
        if constexpr (std::is_same_v<T, engine::MeshRenderer>)
            return t.material.color;
        else
            return t.color;
    }
    Value get(const T& t) const { return of(t); }
    void set(T& t, const Value& v) const { of(t) = v; }
};

// The target handle, accessor and final value are copied into the coroutine, but curve and time
// stay references across every suspension, so both must outlive the routine.
template <class Access>
engine::Routine tween(RefTo<typename Access::Target> target, Access access, typename Access::Value finalValue,
                      float effectTime, const AnimationCurve& curve, float delay, const engine::Time& time,
                      bool realTime) {
    co_await (realTime ? engine::waitReal(delay) : engine::wait(delay));
    auto* t = target.get();
    if (!t) co_return;
    // Read after the delay, not at the call, so the tween sets out from whatever value the target
    // has by then.
    const typename Access::Value start = access.get(*t);
    float timer = 0.f;
    // The value is written before the timer moves on, so the first step is at time 0. With
    // effectTime 1 and frames of 0.4 s the steps fall at 0, 0.4 and 0.8; at 1.2 the loop ends. A
    // negative effectTime skips the loop and leaves only the final write.
    while (timer <= effectTime) {
        t = target.get();
        // An empty curve has nothing to evaluate, so the steps are skipped and the target goes
        // straight to its final value below.
        if (t && !curve.empty()) {
            // a zero duration would make its one step 0 / 0
            access.set(*t, effectTime > 0.f
                               ? mix(start, finalValue, engine::clamp01(curve.evaluate(timer / effectTime)))
                               : finalValue);
        } else {
            timer = effectTime;  // the next check ends the loop
        }
        timer += realTime ? time.unscaledDeltaTime() : time.deltaTime();
        co_await engine::nextFrame();
    }
    // The last step usually falls short of the end (0.8 of 1 in the example above), and a curve
    // need not finish at 1, so the exact final value is written here.
    if ((t = target.get())) access.set(*t, finalValue);
}

// Resolved before the routine starts, so no string_view is kept in a coroutine that may outlive
// the caller's text.
bool isWorld(std::string_view flag) {
    return flag == "w";
}

}  // namespace

// Returns the field itself, not a copy, because tween holds the reference for many frames;
// changing a curve field therefore also changes the tweens that are using it.
const AnimationCurve& TransformAnimations::curveFor(std::string_view key) const {
    if (key == "l") return Linar;
    if (key == "ei") return easeIn;
    if (key == "eo") return easeOut;
    return easeInOut;
}

// ---- routines ------------------------------------------------------------------------------------

engine::Routine TransformAnimations::_tweenObj(engine::ObjectRef trans, float percentage, float effectTime,
                                               const AnimationCurve& first, const AnimationCurve& second) {
    const Vec3 unit(1.f);
    const Vec3 small(percentage);
    // Each phase gets half the time: with percentage 1.2 and effectTime 0.4, the scale goes from 1
    // towards 1.2 in 0.2 s, then back in another 0.2 s. Both ends are absolute, so the object's
    // own scale before the call is not taken into account.
    const float half = effectTime * 0.5f;
    for (int phase = 0; phase < 2; ++phase) {
        const AnimationCurve& curve = phase == 0 ? first : second;
        float timer = 0.f;
        while (timer <= half) {
            Object* o = trans.get();
            if (!o) co_return;
            // A zero effectTime makes half zero; f is then 1 at once, which avoids dividing 0 by
            // 0.
            const float f = half > 0.f ? engine::clamp01(curve.evaluate(timer / half)) : 1.f;
            o->setLocalScale(phase == 0 ? mix(unit, small, f) : mix(small, unit, f));
            timer += time().deltaTime();
            co_await engine::nextFrame();
        }
    }
}

engine::Routine TransformAnimations::_scaleDownObj(engine::ObjectRef trans, Vec3 tragetScale,
                                                   float effectTime, const AnimationCurve& curve,
                                                   float delay) {
    // A plain function, not a coroutine: it only picks the accessor and hands on tween's routine.
    // The last argument keeps it on scaled time.
    return tween(std::move(trans), LocalScale{}, tragetScale, effectTime, curve, delay, time(), false);
}

engine::Routine TransformAnimations::_volumeChange(engine::Ref<engine::AudioSource> trans, float tragetScale,
                                                   float effectTime, const AnimationCurve& curve,
                                                   float delay) {
    return tween(std::move(trans), Volume{}, tragetScale, effectTime, curve, delay, time(), false);
}

engine::Routine TransformAnimations::_moveObj(engine::ObjectRef trans, bool realTime, Vec3 targetPos,
                                              bool world, float effectTime, const AnimationCurve& curve,
                                              float delay) {
    return tween(std::move(trans), Position{world}, targetPos, effectTime, curve, delay, time(), realTime);
}

engine::Routine TransformAnimations::_RotateObj(engine::ObjectRef trans, bool realTime, Vec3 targetPos,
                                                bool world, float effectTime, const AnimationCurve& curve,
                                                float delay) {
    return tween(std::move(trans), EulerAngles{world}, targetPos, effectTime, curve, delay, time(), realTime);
}

engine::Routine TransformAnimations::_RotateObj(engine::ObjectRef trans, bool realTime, Quat targetPos,
                                                bool world, float effectTime, const AnimationCurve& curve,
                                                float delay) {
    // The type of targetPos chooses between the two _RotateObj overloads, and with it between
    // blending angles and blending quaternions.
    return tween(std::move(trans), Rotation{world}, targetPos, effectTime, curve, delay, time(), realTime);
}

template <class Target>
engine::Routine TransformAnimations::_changeColor(engine::Ref<Target> mat, bool realTime, Color newColor,
                                                  float effectTime, const AnimationCurve& curve,
                                                  float delay) {
    return tween(mat, ColorOf<Target>{}, newColor, effectTime, curve, delay, time(), realTime);
}

// ---- operations ----------------------------------------------------------------------------------

void TransformAnimations::tweenObj(Object& trans, float percentage, float effectTime) {
    // The object reference becomes an ObjectRef here, so the routine can notice that the object is
    // gone.
    startRoutine("_tweenObj", _tweenObj(trans, percentage, effectTime, easeIn, easeOut));
}

void TransformAnimations::scaleDownObj(Object& trans, Vec3 tragetScale, float effectTime,
                                       std::string_view curve, float delay) {
    startRoutine("_scaleDownObj", _scaleDownObj(trans, tragetScale, effectTime, curveFor(curve), delay));
}

void TransformAnimations::volumeChange(engine::AudioSource& trans, float tragetScale, float effectTime,
                                       std::string_view curve, float delay) {
    startRoutine("_volumeChange", _volumeChange(trans, tragetScale, effectTime, curveFor(curve), delay));
}

// The flag only picks the real-time overload; callers pass true and its value is not read.
void TransformAnimations::makeObjMove(Object& trans, bool /*realTime*/, Vec3 targetPos,
                                      std::string_view world, float effectTime, std::string_view curve,
                                      float delay) {
    startRoutine("_moveObj",
                 _moveObj(trans, true, targetPos, isWorld(world), effectTime, curveFor(curve), delay));
}

void TransformAnimations::makeObjMove(Object& trans, Vec3 targetPos, std::string_view world, float effectTime,
                                      std::string_view curve, float delay) {
    startRoutine("_moveObj",
                 _moveObj(trans, false, targetPos, isWorld(world), effectTime, curveFor(curve), delay));
}

void TransformAnimations::makeObjRotate(Object& trans, Vec3 targetPos, std::string_view world,
                                        float effectTime, std::string_view curve, float delay) {
    startRoutine("_RotateObj",
                 _RotateObj(trans, false, targetPos, isWorld(world), effectTime, curveFor(curve), delay));
}

void TransformAnimations::makeObjRotate(Object& trans, bool /*real*/, Vec3 targetPos, std::string_view world,
                                        float effectTime, std::string_view curve, float delay) {
    startRoutine("_RotateObj",
                 _RotateObj(trans, true, targetPos, isWorld(world), effectTime, curveFor(curve), delay));
}

void TransformAnimations::makeObjRotate(Object& trans, Quat targetPos, std::string_view world,
                                        float effectTime, std::string_view curve, float delay) {
    startRoutine("_RotateObj",
                 _RotateObj(trans, false, targetPos, isWorld(world), effectTime, curveFor(curve), delay));
}

void TransformAnimations::changeColor(engine::TextLabel& mat, Color newColor, float effectTime,
                                      std::string_view curve, float delay) {
    // The template argument must be spelled out: Target cannot be deduced from a widget reference
    // that still has to be converted to a Ref. Alpha is part of newColor, so a pure fade passes
    // the current colour with another alpha, as Manager::_GameOverAction does.
    startRoutine("_changeColor",
                 _changeColor<engine::TextLabel>(mat, false, newColor, effectTime, curveFor(curve), delay));
}

void TransformAnimations::changeColor(engine::Image& mat, Color newColor, float effectTime,
                                      std::string_view curve, float delay) {
    startRoutine("_changeColor",
                 _changeColor<engine::Image>(mat, false, newColor, effectTime, curveFor(curve), delay));
}

// The extra bool selects this overload, which runs on unscaled time and so keeps its pace in slow
// motion.
void TransformAnimations::changeColor(engine::Image& mat, bool /*real*/, Color newColor, float effectTime,
                                      std::string_view curve, float delay) {
    startRoutine("_changeColor",
                 _changeColor<engine::Image>(mat, true, newColor, effectTime, curveFor(curve), delay));
}

void TransformAnimations::changeColor(engine::RawImage& mat, Color newColor, float effectTime,
                                      std::string_view curve, float delay) {
    startRoutine("_changeColor",
                 _changeColor<engine::RawImage>(mat, false, newColor, effectTime, curveFor(curve), delay));
}

engine::RoutineId TransformAnimations::changeColor(engine::SpriteRenderer& mat, Color newColor,
                                                   float effectTime, std::string_view curve, float delay) {
    return startRoutine("_changeColor", _changeColor<engine::SpriteRenderer>(mat, false, newColor, effectTime,
                                                                             curveFor(curve), delay));
}

void TransformAnimations::changeColor(engine::MeshRenderer& mat, Color newColor, float effectTime,
                                      std::string_view curve, float delay) {
    startRoutine("_changeColor", _changeColor<engine::MeshRenderer>(mat, false, newColor, effectTime,
                                                                    curveFor(curve), delay));
}

}  // namespace game
