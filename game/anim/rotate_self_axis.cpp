/*
 * Turns the object a little each frame about its three axes, in a routine that lives from onEnable
 * to onDisable and may first redraw its rates.
 */
#include "game/anim/rotate_self_axis.h"

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/object/object.h"

namespace game {

void RotateSelfAxis::onEnable() {
    startRoutine("RotateSelfIe", RotateSelfIe());
}

void RotateSelfAxis::onDisable() {
    stopRoutine("RotateSelfIe");
}

engine::Routine RotateSelfAxis::RotateSelfIe() {
    if (randomize) {
        // the fields themselves change, so rates drawn again later come from a narrower range
        engine::Random& r = engine::random();
        // If xx is 10 and the draw gives 4, the next enabling draws between -4 and 4.
        xx = r.range(-xx, xx);
        yy = r.range(-yy, yy);
        zz = r.range(-zz, zz);
    }
    co_await engine::nextFrame();
    for (;;) {
        engine::Object& o = object();
        // Read and written in the same space; mixing the two would bring the parent's rotation in
        // again each frame.
        const engine::Vec3 angles = local ? o.localEulerAngles() : o.eulerAngles();
        const engine::Vec3 turned = angles + engine::Vec3(xx, yy, zz);
        const engine::Vec3 next = angles + (turned - angles) * engine::clamp01(time().deltaTime());
        if (local)
            o.setLocalEulerAngles(next);
        else
            o.setEulerAngles(next);
        co_await engine::nextFrame();
    }
}

}  // namespace game
