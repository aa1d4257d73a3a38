#pragma once
// Aims the gun by finger drag: the first touch whose ray from the aiming camera meets the aim layers
// turns the gun in yaw and pitch by its movement since the last frame, within 60 degrees either side of
// straight ahead and 10 up or down. The desktop's mouse drags by the window's size: across half the window
// the gun turns through its whole arc. In rotate-camera mode (stored as "Rotate") the view turns with it.

#include <cstdint>

#include "engine/core/math.h"
#include "engine/object/component.h"
#include "engine/object/ref.h"
#include "engine/render/camera.h"
#include "engine/ui/widgets.h"

namespace game {

class RotateCamera;
class Flickering;

class GunRotater : public engine::ComponentOf<GunRotater> {
public:
    engine::Ref<RotateCamera> camrot;
    /// touches are cast as rays through this camera's view
    engine::Ref<engine::Camera> cam;
    /// the aim layers
    uint32_t mask = 0;
    /// the object turned: this one, from the first frame
    engine::ObjectRef rotateObject;
    /// turn-rate factor: one screen point of drag turns the gun by frame time x this degrees
    float speed = 1;
    /// screen points of the aiming finger at the last step and now (z 0)
    engine::Vec3 mousePosFirst{0.f};
    engine::Vec3 latest{0.f};
    /// this frame's drag in screen points
    float xx = 0, yy = 0;
    /// the bounded pitch and yaw of the last drag step, degrees in 0..360
    float x = 0, y = 0;
    /// the next aiming touch only sets a new anchor
    bool resetFinger = false;
    engine::Ref<Flickering> rotateIndicator;
    bool _rotateCam = false;
    /// the rotate-camera control's image: red and smaller while the mode is on
    engine::Ref<engine::Image> rotaterImage;

    void onStart() override;
    void fixedUpdate() override;
    void update() override;

    void toggleCamSensitivity();

private:
    void showMode();

    /// the aiming camera's pose as the last physics step took it: the aim layers' colliders ride with it
    /// and are seen by the ray casts where that step left them, however far the car has moved since
    engine::Mat4 camAtStep_{1.f};
    bool camAtStepKnown_ = false;
};

}  // namespace game
