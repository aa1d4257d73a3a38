#pragma once
// The built-in scene: every object, model, screen, sound and tuning value of the game, wired together.
// Built once at start-up; each subsystem's part of it lives in its own file of this folder.

#include "engine/object/ref.h"
#include "engine/object/world.h"

namespace game {
class Manager;
class Scenes;
class PointsCounter;
class Timer;
class UiStuff;
class CarController;
class SpeedChanger;
class Shootter;
class PathMaper;
class Pool;
class TrainingSystem;
}  // namespace game

namespace content {

/// What the runner, the trace and the tests look at. Parts not built yet stay null.
struct SceneRefs {
    engine::ObjectRef canvas;  // root of the interface
    engine::ObjectRef startScreen;
    engine::ObjectRef gameScreen;
    engine::ObjectRef trainingScreen;
    /// the start screen's WATCH BEST RUN button, off until the program has a kept run to show
    engine::ObjectRef watchBest;
    engine::Ref<game::Manager> manager;
    engine::Ref<game::Scenes> scenes;
    engine::Ref<game::PointsCounter> points;
    engine::Ref<game::Timer> timer;
    engine::Ref<game::UiStuff> ui;
    engine::Ref<game::CarController> car;
    engine::Ref<game::SpeedChanger> speed;
    engine::Ref<game::Shootter> shooter;
    engine::Ref<game::PathMaper> road;
    engine::Ref<game::Pool> pool;
    engine::Ref<game::TrainingSystem> training;
};

/// Builds the whole scene into an empty world.
SceneRefs buildScene(engine::World& world);

}  // namespace content
