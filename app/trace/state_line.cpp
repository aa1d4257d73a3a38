#include "app/trace/state_line.h"

#include "game/score/points_counter.h"
#include "game/score/timer.h"
#include "game/vehicle/car_controller.h"
#include "game/vehicle/speed_changer.h"
#include "game/weapons/shootter.h"
#include "game/world/path_maper.h"

namespace app {

void addState(const engine::World& world, const content::SceneRefs& refs, TraceWriter::Line& line) {
    line["objects"] = world.objectCount();

    // Each part of the game adds its keys here once its component exists, only while its ref is set:
    //     if (auto* car = refs.car.get()) line["car"] = {p.x, p.y, p.z};   // [x, y, z] of the car
    //     "speed", "gear", "fuel", "kills", "headshots", "bullets", "rockets"
    if (auto* car = refs.car.get()) {
        const engine::Vec3 p = car->carPosition();
        line["car"] = {p.x, p.y, p.z};
        line["speed"] = car->travelSpeed();  // units per second, gear and halts included
    }
    if (auto* speed = refs.speed.get()) line["gear"] = speed->gear();
    if (auto* timer = refs.timer.get()) line["fuel"] = timer->inGmaeTimer;  // seconds left
    if (auto* points = refs.points.get()) {
        line["kills"] = points->zombieCount();
        line["headshots"] = points->headshots;
    }
    if (auto* gun = refs.shooter.get()) {
        line["bullets"] = gun->bulletInGameCount;
        line["rockets"] = gun->bajukaInGameCount;
    }
    if (auto* road = refs.road.get())
        line["roadAhead"] = road->roadAhead();  // units of road ahead of the car
}

}  // namespace app
