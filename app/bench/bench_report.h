#pragma once
// The --bench summary of a run: how fast the whole game simulates (headless) or plays and draws (in a
// window), how much it allocates once it has settled, how much memory it took and how soon it showed its
// first frame.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <utility>

#include "engine/object/frame_profile.h"

namespace app {

/// Heap allocations the process has made so far. Only the deadlane program itself counts them (it replaces
/// the global operator new); elsewhere none is installed and the figure is left out.
using AllocationCounter = uint64_t (*)();
void setAllocationCounter(AllocationCounter counter);
/// Calls of malloc and its kin (operator new's own among them), where the program can count them.
void setMallocCounter(AllocationCounter counter);

/// Real seconds since the program was loaded (its static initialisation).
double secondsSinceLoad();
/// Real seconds since the kernel started the process, to its 10 ms clock tick; none when unknown.
std::optional<double> secondsSinceExec();

class BenchMeter {
public:
    /// Frames up to `warmupFrames` settle the game (first allocations of pools, caches, strings); the
    /// allocations per frame are counted after them.
    explicit BenchMeter(uint64_t warmupFrames);

    /// Call after every frame with the frame count so far.
    void frameDone(uint64_t frames);
    /// Call after every drawn frame, after frameDone, with the renderer's draw calls in it and the render
    /// scale its 3D view was drawn at.
    void frameDrawn(int drawCalls, float renderScale = 1.f);
    /// A part of the start and the milliseconds it took, in the order they ran (parts run at once with
    /// another say so in their name); reported on one line.
    void startupPart(const char* name, double milliseconds);
    /// Whether the warm-up frames are over.
    bool warmedUp() const { return warmedUp_; }
    /// A profile of the steady frames, reported phase by phase beside the physics step's share.
    void setProfile(const engine::FrameProfile* profile) { profile_ = profile; }
    /// Prints the summary; simulatedSeconds is the run's game clock without time scale.
    void report(std::ostream& out, uint64_t frames, double simulatedSeconds) const;

private:
    uint64_t warmupFrames_;
    double firstFrame_ = 0;
    std::optional<double> firstFrameSinceExec_;
    uint64_t allocationsAtWarmup_ = 0;
    uint64_t mallocsAtWarmup_ = 0;
    uint64_t framesAtWarmup_ = 0;
    bool warmedUp_ = false;
    // draw calls of the frames drawn after the warm-up
    uint64_t drawnFrames_ = 0;
    uint64_t drawCalls_ = 0;
    int fewestDrawCalls_ = 0;
    int mostDrawCalls_ = 0;
    uint64_t scaledFrames_ = 0;  // drawn below full resolution
    float lowestScale_ = 1.f;
    std::array<std::pair<const char*, double>, 12> startup_{};
    size_t startupParts_ = 0;
    const engine::FrameProfile* profile_ = nullptr;
};

}  // namespace app
