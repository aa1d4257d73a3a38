#pragma once
// The training run: a scripted drive that teaches the controls one step at a time. Each step types its
// message, shows the object the step is about a second later and lets a touch close the message after
// one more second; the object itself moves the training on through CallNext once the player has dealt
// with it. After the last step the closing message stays up and the real game starts 3 s later.
//
// Every entry of the training screen starts from step 0 with the training objects as they were at the
// first entry: a run uses them up (barrels explode, the training zombie's behaviour is removed), and a
// second training in the same session must be as finishable as the first.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/object/component.h"
#include "engine/object/ref.h"
#include "engine/physics/rigid_body.h"

namespace game {

class CarController;
class Manager;
class Scenes;
class Shootter;
class UI_Typewriter;
class ZombiesBehaviour;

class TrainingSystem : public engine::ComponentOf<TrainingSystem> {
public:
    /// the step texts, then the closing message; a ';' is a line break
    std::vector<std::string> messages;
    /// entry i is shown in step i; there is one message more than elements
    std::vector<engine::ObjectRef> elements;
    /// the message panel and its text, shown and hidden together
    engine::ObjectRef panel;
    engine::ObjectRef textMessage;
    engine::Ref<UI_Typewriter> typewriter;
    /// the game manager, which starts the real game
    engine::Ref<Manager> scene;
    /// the screen flow, which takes the player back to the start screen when they quit
    engine::Ref<Scenes> screens;
    /// the gun, loaded at every entry: the last run may have spent its bullets and rockets
    engine::Ref<Shootter> gun;
    /// the current step; 0 whenever the component is enabled
    int counter = 0;
    /// true while a touch on the message may close it
    bool takeinput = false;

    // Where the training takes place: the interface cannot hold the 3D scene, so the screen brings its
    // own stretch of road along and parks the car on it while it shows.
    /// the training road and what stands on it: shown while the training screen is
    engine::ObjectRef ground;
    /// the player's car, standing at carSpot while the screen shows (it steers but does not drive on);
    /// the next run's set-up sets it driving
    engine::Ref<CarController> car;
    engine::ObjectRef carSpot;

    void onEnable() override;
    void onDisable() override;

    /// Moves on one step; after the last element, types the closing message and hands over.
    void CallNext();
    /// A touch on the message: closes it once the step's element has been shown for a second and the
    /// step's own text is on the panel.
    void TextTouched();
    /// The player leaves the training for the start screen (the pause overlay's Quit to start); nothing
    /// once the hand-over to the real game has begun.
    void Quit();
    /// The training shows and the player may leave it: not on its way in or out, nor handing over.
    bool canQuit() const;

private:
    /// An element's state at the first entry, put back at every entry.
    struct ElementStart {
        engine::ObjectRef object;
        engine::Vec3 localPosition{0.f};
        engine::Quat localRotation{1.f, 0.f, 0.f, 0.f};
        bool kinematic = false;
        engine::RigidBodyConstraints constraints = engine::RigidBodyConstraints::None;
        bool hasBody = false;
        /// a training zombie's behaviour as the scene made it: a fresh copy replaces the used one
        std::shared_ptr<const ZombiesBehaviour> zombie;
        bool missedCheckerActive = false;
    };

    void showPanel(bool shown);
    void parkCar();
    void recordElements();
    void putElementsBack();
    void putBack(const ElementStart& start);
    void renewZombie(engine::Object& o, const ElementStart& start);

    engine::Routine _start();
    engine::Routine _startGame();

    std::vector<ElementStart> starts_;
    bool recorded_ = false;
    /// counts the steps begun: only the latest step's routine opens the message to touches
    unsigned stepSerial_ = 0;
    bool leaving_ = false;
};

}  // namespace game
