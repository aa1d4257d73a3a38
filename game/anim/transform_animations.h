#pragma once
// The one component that animates values over time for everybody: positions, rotations, scales,
// colours and volumes, along easing curves, in scaled or real time. Every tween is a routine of this
// component, never of the caller or the target.

#include <string_view>

#include "engine/audio/audio_source.h"
#include "engine/core/routine.h"
#include "engine/object/object.h"
#include "engine/render/curve.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/widgets.h"

namespace game {

class TransformAnimations : public engine::ComponentOf<TransformAnimations> {
public:
    static inline TransformAnimations* ins = nullptr;

    engine::AnimationCurve easeIn = engine::AnimationCurve::easeIn();
    engine::AnimationCurve easeOut = engine::AnimationCurve::easeOut();
    engine::AnimationCurve easeInOut = engine::AnimationCurve::easeInOut();
    engine::AnimationCurve Linar = engine::AnimationCurve::linear();

    void onCreate() override { ins = this; }
    void onDestroy() override {
        if (ins == this) ins = nullptr;
    }

    /// Curve keys: "l" linear, "ei" ease-in, "eo" ease-out, anything else ease-in-out.
    /// Space flags: "w" world, anything else local.
    void tweenObj(engine::Object& trans, float percentage, float effectTime);
    void scaleDownObj(engine::Object& trans, engine::Vec3 tragetScale, float effectTime,
                      std::string_view curve, float delay);
    void volumeChange(engine::AudioSource& trans, float tragetScale, float effectTime, std::string_view curve,
                      float delay);
    void makeObjMove(engine::Object& trans, bool realTime, engine::Vec3 targetPos, std::string_view world,
                     float effectTime, std::string_view curve, float delay);
    void makeObjMove(engine::Object& trans, engine::Vec3 targetPos, std::string_view world, float effectTime,
                     std::string_view curve, float delay);
    void makeObjRotate(engine::Object& trans, engine::Vec3 targetPos, std::string_view world,
                       float effectTime, std::string_view curve, float delay);
    void makeObjRotate(engine::Object& trans, bool real, engine::Vec3 targetPos, std::string_view world,
                       float effectTime, std::string_view curve, float delay);
    void makeObjRotate(engine::Object& trans, engine::Quat targetPos, std::string_view world,
                       float effectTime, std::string_view curve, float delay);
    void changeColor(engine::TextLabel& mat, engine::Color newColor, float effectTime, std::string_view curve,
                     float delay);
    void changeColor(engine::Image& mat, engine::Color newColor, float effectTime, std::string_view curve,
                     float delay);
    void changeColor(engine::Image& mat, bool real, engine::Color newColor, float effectTime,
                     std::string_view curve, float delay);
    void changeColor(engine::RawImage& mat, engine::Color newColor, float effectTime, std::string_view curve,
                     float delay);
    /// Returns the tween's routine, so that a caller can drop a fade it no longer wants.
    engine::RoutineId changeColor(engine::SpriteRenderer& mat, engine::Color newColor, float effectTime,
                                  std::string_view curve, float delay);
    /// The material's main colour.
    void changeColor(engine::MeshRenderer& mat, engine::Color newColor, float effectTime,
                     std::string_view curve, float delay);

private:
    const engine::AnimationCurve& curveFor(std::string_view key) const;

    // The routines keep references to this component's own curves: they never outlive it.
    engine::Routine _tweenObj(engine::ObjectRef trans, float percentage, float effectTime,
                              const engine::AnimationCurve& first, const engine::AnimationCurve& second);
    engine::Routine _scaleDownObj(engine::ObjectRef trans, engine::Vec3 tragetScale, float effectTime,
                                  const engine::AnimationCurve& curve, float delay);
    engine::Routine _volumeChange(engine::Ref<engine::AudioSource> trans, float tragetScale, float effectTime,
                                  const engine::AnimationCurve& curve, float delay);
    engine::Routine _moveObj(engine::ObjectRef trans, bool realTime, engine::Vec3 targetPos, bool world,
                             float effectTime, const engine::AnimationCurve& curve, float delay);
    engine::Routine _RotateObj(engine::ObjectRef trans, bool realTime, engine::Vec3 targetPos, bool world,
                               float effectTime, const engine::AnimationCurve& curve, float delay);
    engine::Routine _RotateObj(engine::ObjectRef trans, bool realTime, engine::Quat targetPos, bool world,
                               float effectTime, const engine::AnimationCurve& curve, float delay);
    template <class Target>
    engine::Routine _changeColor(engine::Ref<Target> mat, bool realTime, engine::Color newColor,
                                 float effectTime, const engine::AnimationCurve& curve, float delay);
};

}  // namespace game
