/*
 * Measures a benchmark run and prints the result as text lines. A BenchMeter is fed frame by
 * frame: frameDone notes when the first frame ended and, once warm-up is over, takes baseline
 * counts; from then on frameDrawn gathers draw calls and render scales. At the end report
 * subtracts the baselines from fresh counter readings, so start-up and warm-up stay out of the
 * per-frame figures. The allocation counters are process-wide function pointers that may stay
 * null, and the report then says that nothing was counted.
 */
#include "app/bench/bench_report.h"

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <string>

namespace app {
namespace {

AllocationCounter g_counter = nullptr;
AllocationCounter g_mallocCounter = nullptr;
// Set while the program's globals are initialised, so loading done before that is not in
// secondsSinceLoad.
const std::chrono::steady_clock::time_point g_loaded = std::chrono::steady_clock::now();

/// kilobytes
long peakResident() {
    rusage usage{};
    return getrusage(RUSAGE_SELF, &usage) == 0 ? usage.ru_maxrss : 0;
}

}  // namespace

// Install both counters before warm-up ends: frameDone takes the baseline once, and a counter set
// later would have none to subtract.
void setAllocationCounter(AllocationCounter counter) {
    g_counter = counter;
}
void setMallocCounter(AllocationCounter counter) {
    g_mallocCounter = counter;
}

double secondsSinceLoad() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - g_loaded).count();
}

std::optional<double> secondsSinceExec() {
    // Field 22 of /proc/self/stat is the start time in clock ticks since boot, the clock of CLOCK_BOOTTIME.
    std::ifstream in("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Searching from the end finds the parenthesis that closes the name even when the name
    // contains one.
    const auto close = stat.rfind(')');  // the command name may hold spaces and parentheses
    if (close == std::string::npos) return std::nullopt;
    // Skipping the parenthesis and the space after it makes field 3 the first one read.
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    // Reads away fields 3 to 21, which leaves field 22 next in the stream.
    for (int i = 3; i < 22 && fields >> field;) ++i;
    unsigned long long ticks = 0;
    timespec now{};
    const long perSecond = sysconf(_SC_CLK_TCK);
    if (!(fields >> ticks) || perSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return std::nullopt;
    // With 100 ticks a second, a start at tick 12345 and a clock at 125.00 s give 125.00 - 123.45
    // = 1.55 s. The result is no finer than one tick.
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9 - double(ticks) / double(perSecond);
}

BenchMeter::BenchMeter(uint64_t warmupFrames) : warmupFrames_(warmupFrames) {}

void BenchMeter::frameDone(uint64_t frames) {
    if (frames == 1) {
        firstFrame_ = secondsSinceLoad();
        firstFrameSinceExec_ = secondsSinceExec();
    }
    // Passes once only, so the baselines stay fixed for the rest of the run.
    if (!warmedUp_ && frames >= warmupFrames_) {
        warmedUp_ = true;
        framesAtWarmup_ = frames;
        if (g_mallocCounter) mallocsAtWarmup_ = g_mallocCounter();
        if (g_counter) allocationsAtWarmup_ = g_counter();
    }
}

void BenchMeter::frameDrawn(int drawCalls, float renderScale) {
    if (!warmedUp_) return;
    if (renderScale < 1.f) {
        ++scaledFrames_;
        lowestScale_ = std::min(lowestScale_, renderScale);
    }
    // The first counted frame sets the minimum outright, which is why drawnFrames_ goes up only at
    // the end.
    fewestDrawCalls_ = drawnFrames_ == 0 ? drawCalls : std::min(fewestDrawCalls_, drawCalls);
    mostDrawCalls_ = std::max(mostDrawCalls_, drawCalls);
    // A negative count would wrap to a huge number in the unsigned sum, so it adds zero.
    drawCalls_ += uint64_t(std::max(drawCalls, 0));
    ++drawnFrames_;
}

void BenchMeter::startupPart(const char* name, double milliseconds) {
    // Parts beyond the array's capacity are dropped.
    if (startupParts_ < startup_.size()) startup_[startupParts_++] = {name, milliseconds};
}

void BenchMeter::report(std::ostream& out, uint64_t frames, double simulatedSeconds) const {
    // read before the report allocates its own text
    const uint64_t allocations = g_counter ? g_counter() : 0;
    const uint64_t mallocs = g_mallocCounter ? g_mallocCounter() : 0;
    const double wall = secondsSinceLoad() - firstFrame_;
    // The text is built in a stream of its own, so the caller's stream keeps its number format.
    // Precision set here lasts until the next setprecision.
    std::ostringstream s;
    s << std::fixed << std::setprecision(1);
    s << "bench: " << frames << " frames, " << simulatedSeconds << " s simulated in " << std::setprecision(3)
      << wall << " s of wall time after the first frame\n"
      << std::setprecision(1);
    // Wall time starts at the end of the first frame, so that frame is not counted: 601 frames in
    // 10 s make 60 per second.
    if (wall > 0 && frames > 1)
        s << "bench: " << std::setprecision(0) << double(frames - 1) / wall << " frames per second, "
          << std::setprecision(1) << simulatedSeconds / wall << " times real time\n";
    // Unsigned, so frames must not be below the count at warm-up. Warm-up ending at frame 60 of
    // 660 leaves 600, reported as frames 61..660.
    const uint64_t steadyFrames = warmedUp_ ? frames - framesAtWarmup_ : 0;
    if (!g_counter) {
        s << "bench: heap allocations not counted in this program\n";
    } else if (steadyFrames == 0) {
        s << "bench: heap allocations not measured: the run ended within the " << warmupFrames_
          << " warm-up frames\n";
    } else {
        const uint64_t made = allocations - allocationsAtWarmup_;
        s << "bench: " << std::setprecision(2) << double(made) / double(steadyFrames)
          << " heap allocations per frame over frames " << framesAtWarmup_ + 1 << ".." << frames << " ("
          << made << " in all)\n";
    }
    // A run that ends within warm-up prints nothing about malloc.
    if (g_mallocCounter && steadyFrames > 0) {
        const uint64_t made = mallocs - mallocsAtWarmup_;
        s << "bench: " << std::setprecision(2) << double(made) / double(steadyFrames)
          << " malloc calls per frame over frames " << framesAtWarmup_ + 1 << ".." << frames << " (" << made
          << " in all, operator new's among them)\n";
    } else if (steadyFrames > 0) {
        s << "bench: malloc calls not counted in this build\n";
    }
    if (drawnFrames_ > 0)
        s << "bench: " << std::setprecision(1) << double(drawCalls_) / double(drawnFrames_)
          << " draw calls per frame (" << fewestDrawCalls_ << ".." << mostDrawCalls_ << ") over the last "
          << drawnFrames_ << " frames\n"
          << "bench: 3D view below full resolution in " << scaledFrames_ << " of them (lowest render scale "
          << std::setprecision(0) << lowestScale_ * 100.f << "%)\n";
    // Linux gives ru_maxrss in kilobytes; a failed query shows as 0.0 MB.
    s << "bench: peak resident memory " << std::setprecision(1) << double(peakResident()) / 1024.0 << " MB\n";
    s << "bench: first frame " << firstFrame_ * 1e3 << " ms after the program was loaded";
    if (firstFrameSinceExec_)
        s << ", " << std::setprecision(0) << *firstFrameSinceExec_ * 1e3 << " ms after the process started";
    s << '\n';
    if (profile_ && profile_->frames() > 0) {
        // Turns summed seconds into microseconds a frame: 2 s over 1000 frames is 2000.
        const double perFrame = 1e6 / double(profile_->frames());
        s << "bench: frame split over " << profile_->frames()
          << " frames, microseconds a frame:" << std::setprecision(1);
        for (int p = 0; p < engine::kFramePhaseCount; ++p) {
            const auto phase = engine::FramePhase(p);
            s << (p ? ", " : " ") << engine::framePhaseName(phase) << ' '
              << profile_->seconds(phase) * perFrame;
        }
        const double physics = profile_->seconds(engine::FramePhase::Physics);
        s << "; whole frame " << profile_->totalSeconds() * perFrame << '\n';
        // Guards the division when no physics time was recorded.
        if (physics > 0)
            s << "bench: a frame costs " << std::setprecision(2) << profile_->totalSeconds() / physics
              << " times its physics steps\n";
    }
    if (startupParts_ > 0) {
        s << "bench: start-up:" << std::setprecision(1);
        for (size_t i = 0; i < startupParts_; ++i)
            s << (i ? ", " : " ") << startup_[i].first << ' ' << startup_[i].second << " ms";
        s << '\n';
    }
    out << s.str();
}

}  // namespace app
