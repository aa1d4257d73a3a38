#pragma once
// --record: writes the player's input of a windowed run as an input timeline (see input_timeline.h), one
// line per key, finger, tilt or screen size change and per Quit to start, stamped with the real time of the
// frame that saw it. A pause changes nothing else of a run at a fixed frame time: the world stands still
// meanwhile, and what the pause lets go of (keys, fingers) is recorded as those let go. A run recorded with a
// fixed frame time replays to the same outcome through --input with that --dt, headless or windowed, at the
// recorded screen size.

#include <fstream>
#include <string>

#include "engine/input/input.h"
#include "engine/object/system.h"

namespace app {

class InputRecorder : public engine::System {
public:
    /// Reads what `input` holds each frame; add it after the devices (and any timeline) feed it.
    InputRecorder(const engine::Input& input, std::ostream& out);

    /// The first lines: how the run was played, for the replay's options.
    void writeHeader(int width, int height, double dt, bool fixedDt, uint64_t seed);
    void beginFrame(engine::World& world) override;
    /// The player quit to the start screen from the pause overlay, carried out in the frame of real time t
    /// (s): a `quit` line, which a replay carries out in that frame too.
    void quit(double t) { line(t, "quit"); }

private:
    void line(double t, const char* text);

    const engine::Input& input_;
    std::ostream& out_;
    float tilt_ = 0.f;
    /// pixels: the screen's size as last written
    int width_ = 0, height_ = 0;
};

}  // namespace app
