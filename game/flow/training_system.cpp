#include "game/flow/training_system.h"

#include <string>

#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/object/object.h"
#include "engine/object/world.h"
#include "game/flow/manager.h"
#include "game/flow/scenes.h"
#include "game/flow/ui_typewriter.h"
#include "game/vehicle/car_controller.h"
#include "game/weapons/barrel.h"
#include "game/weapons/fuel_barrel.h"
#include "game/weapons/shootter.h"
#include "game/world/road_blockes.h"
#include "game/zombies/shot_recevied.h"
#include "game/zombies/zombies_behaviour.h"

namespace game {
namespace {

/// seconds from a step's message to its element
constexpr float kRevealDelay = 1.f;
/// seconds from the element to the moment a touch may close the message
constexpr float kCloseDelay = 1.f;
/// seconds the closing message stays before the real game starts
constexpr float kHandOverDelay = 3.f;

}  // namespace

void TrainingSystem::onEnable() {
    if (!recorded_) {
        ENGINE_ASSERT(typewriter, "the training needs its typewriter (typewriter)");
        ENGINE_ASSERT(panel && textMessage,
                      "the training needs its message panel and text (panel, textMessage)");
        ENGINE_ASSERT(scene, "the training needs the manager that starts the real game (scene)");
        ENGINE_ASSERT(ground && carSpot,
                      "the training needs its road and the car's spot on it (ground, carSpot)");
    }
    counter = 0;
    takeinput = false;
    leaving_ = false;
    ground->setActive(true);
    parkCar();
    // bullets and rockets for every step, whatever the last run spent
    if (Shootter* g = gun.get()) g->_startThings();
    if (!recorded_) recordElements();
    putElementsBack();
    CallNext();
}

void TrainingSystem::onDisable() {
    // also on the way out of the scene, when the road may be gone first
    if (ground) ground->setActive(false);
    if (!leaving_) return;
    // Left for the start screen: the car goes back to its start and stands there, as at the program's
    // start, not parked by the hidden training road.
    leaving_ = false;
    if (CarController* driver = car.get()) {
        driver->intialSetup();
        driver->internalHandler = 0;
    }
}

void TrainingSystem::CallNext() {
    // A step of a screen that is no longer shown (a late blast on a training object) has nowhere to go.
    if (!isActiveAndEnabled()) return;
    // Only the element shown by this step's own routine may open the message to touches.
    takeinput = false;
    ++stepSerial_;
    const bool closing = counter >= static_cast<int>(elements.size());
    if (closing) startRoutine("_startGame", _startGame());
    // The lists may be short of messages: the step then goes on without one.
    if (counter < static_cast<int>(messages.size())) {
        typewriter->ShowThings(messages[counter]);
    } else {
        engine::log::warning("Training step " + std::to_string(counter) + " has no message");
    }
    if (!closing) startRoutine("_start", _start());
}

void TrainingSystem::TextTouched() {
    if (!takeinput) return;
    takeinput = false;
    typewriter->StopThings();
    showPanel(false);
}

bool TrainingSystem::canQuit() const {
    const Manager* manager = scene.get();
    return isActiveAndEnabled() && !leaving_ && manager && !manager->sceneChanging &&
           !isRoutineRunning("_startGame") && screens && !screens->switching();
}

void TrainingSystem::Quit() {
    if (!canQuit()) return;
    leaving_ = true;
    takeinput = false;
    stopAllRoutines();
    typewriter->StopThings();
    screens->leaveTraining();
}

void TrainingSystem::showPanel(bool shown) {
    panel->setActive(shown);
    textMessage->setActive(shown);
}

engine::Routine TrainingSystem::_start() {
    const unsigned serial = stepSerial_;
    showPanel(true);
    co_await engine::wait(kRevealDelay);
    // Two calls within a second run two of these; the second finds no element left after the last one.
    if (counter < static_cast<int>(elements.size())) {
        if (engine::Object* element = elements[counter].get()) element->setActive(true);
        ++counter;
    }
    co_await engine::wait(kCloseDelay);
    // A step passed quickly leaves its text still typing with this step's held back behind it: a touch
    // then would close a message the player has not seen, and drop it. The touch waits until this text
    // has been up as long as a text typed at once is by now.
    constexpr double kOwnTextUp = kRevealDelay + kCloseDelay - 1e-3;
    while (serial == stepSerial_ && !(typewriter->secondsShown() >= kOwnTextUp)) co_await engine::nextFrame();
    // a later step's own routine opens the message for that step
    if (serial == stepSerial_) takeinput = true;
}

engine::Routine TrainingSystem::_startGame() {
    showPanel(true);
    co_await engine::wait(kHandOverDelay);
    scene->StartGame();
}

void TrainingSystem::parkCar() {
    // a scene without a car trains without one
    CarController* driver = car.get();
    if (!driver) return;
    const engine::Object& spot = *carSpot;
    // set up as for a run (a crash on the start screen is undone), then placed: it answers the steering
    // there but stays by the training objects
    driver->intialSetup();
    driver->object().setPositionAndRotation(spot.position(), spot.rotation());
    driver->standsOnSpot = true;
}

// ---- putting the training objects back -----------------------------------------------------------

void TrainingSystem::recordElements() {
    recorded_ = true;
    starts_.clear();
    for (const engine::ObjectRef& ref : elements) {
        ElementStart start;
        start.object = ref;
        if (engine::Object* o = ref.get()) {
            start.localPosition = o->localPosition();
            start.localRotation = o->localRotation();
            if (auto* body = o->getComponent<engine::RigidBody>()) {
                start.hasBody = true;
                start.kinematic = body->isKinematic();
                start.constraints = body->constraints();
            }
            if (auto* zombie = o->getComponent<ZombiesBehaviour>()) {
                start.zombie = std::make_shared<const ZombiesBehaviour>(*zombie);
                start.missedCheckerActive = zombie->missedChecker->activeSelf();
            }
        }
        starts_.push_back(std::move(start));
    }
}

void TrainingSystem::putElementsBack() {
    for (const ElementStart& start : starts_) putBack(start);
}

void TrainingSystem::putBack(const ElementStart& start) {
    engine::Object* o = start.object.get();
    if (!o) return;
    // hidden first: whatever it still runs stops, and nothing finds it until its step shows it
    o->setActive(false);
    if (auto* barrel = o->getComponent<Barrel>()) barrel->_reset();
    if (auto* fuel = o->getComponent<FuelBarrel>()) fuel->_reset();
    if (auto* blocker = o->getComponent<RoadBlockes>()) blocker->_reset();
    if (start.zombie) renewZombie(*o, start);
    o->setLocalPosition(start.localPosition);
    o->setLocalRotation(start.localRotation);
    if (start.hasBody) {
        if (auto* body = o->getComponent<engine::RigidBody>()) {
            body->setKinematic(start.kinematic);
            body->setConstraints(start.constraints);
            body->setVelocity(engine::Vec3(0.f));
            body->setAngularVelocity(engine::Vec3(0.f));
        }
    }
}

void TrainingSystem::renewZombie(engine::Object& o, const ElementStart& start) {
    // A dead training zombie has lost its behaviour; one still standing has a used one. Either way a copy
    // of the scene's own takes over, and wakes (walking on the spot) when the step shows the zombie.
    if (auto* used = o.getComponent<ZombiesBehaviour>()) world().destroy(*used);
    ZombiesBehaviour& fresh = o.addComponent<ZombiesBehaviour>(*start.zombie);
    fresh.missedChecker->setActive(start.missedCheckerActive);
    fresh.fire->setActive(false);
    // the hit zones hand their shots to the zombie's behaviour: the new one from now on
    std::vector<ShotRecevied*> zones;
    o.getComponentsInChildren(zones, true);
    for (ShotRecevied* zone : zones) zone->zombie = fresh;
}

}  // namespace game
