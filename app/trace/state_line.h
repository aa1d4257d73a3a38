#pragma once
// What the trace's once-a-game-second "state" line says about the run.

#include "app/trace/trace_writer.h"
#include "content/scene.h"

namespace app {

/// Adds "objects" and a key for each part of the game the scene has built (car, speed, gear, ...).
void addState(const engine::World& world, const content::SceneRefs& refs, TraceWriter::Line& line);

}  // namespace app
