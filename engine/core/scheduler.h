#pragma once
// Runs timed routines for their owners. Each routine belongs to one RoutineOwner (embedded in a
// component); stopping the owner's routines destroys their frames. A routine that is executing when it
// is stopped runs on to its next wait and ends there.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/routine.h"

namespace engine {

/// Links a component to its routines. Copying an owner gives a fresh one with no routines.
struct RoutineOwner {
    RoutineOwner() = default;
    RoutineOwner(const RoutineOwner&) {}
    RoutineOwner& operator=(const RoutineOwner&) { return *this; }
    uint32_t head = UINT32_MAX;
    uint32_t count = 0;
};

/// Identifies one started routine; stale ids (the routine ended) are detected by the generation.
struct RoutineId {
    uint32_t index = UINT32_MAX;
    uint32_t generation = 0;
    bool valid() const { return index != UINT32_MAX; }
};

struct SchedulerClock {
    double scaledTime = 0;
    double realTime = 0;
    uint64_t frame = 0;
};

class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    /// Runs the routine at once up to its first wait. The name must outlive the routine (a literal).
    RoutineId start(Routine routine, RoutineOwner& owner, std::string_view name, const SchedulerClock& clock);

    void stop(RoutineOwner& owner, RoutineId id);
    void stopByName(RoutineOwner& owner, std::string_view name);
    void stopAll(RoutineOwner& owner);
    bool isRunning(RoutineId id) const;
    bool isRunning(const RoutineOwner& owner, std::string_view name) const;

    /// Resumes every routine whose wait is over, in the order the waits ended (routines that waited
    /// one frame first, then by the moment in the frame each timed wait ran out; equals in the order they
    /// began waiting). Routines started during this call wait for a later frame.
    void resumeDue(const SchedulerClock& clock);

    std::size_t liveCount() const { return live_; }

private:
    struct Entry {
        Routine::Handle handle;
        RoutineOwner* owner = nullptr;
        std::string_view name;
        uint32_t generation = 0;
        uint32_t prev = UINT32_MAX;  // the owner's list, or the free list through next
        uint32_t next = UINT32_MAX;
        double wakeAt = 0;
        uint64_t minFrame = 0;
        /// when the routine began its wait, counted over all routines
        uint64_t waitOrder = 0;
        WaitKind kind = WaitKind::Frame;
        bool live = false;
        bool running = false;
        bool stopRequested = false;
    };

    uint32_t allocateEntry();
    void run(uint32_t index, const SchedulerClock& clock);
    void destroy(uint32_t index);
    void requestStop(uint32_t index);

    struct Due {
        /// where in the frame the wait ran out: 0 at its start, 1 at its end; below 0 in an earlier frame
        double at;
        uint64_t waitOrder;
        uint32_t index;
        uint32_t generation;
    };

    std::vector<Entry> entries_;
    /// the routines due in this frame, kept from frame to frame for its room
    std::vector<Due> due_;
    SchedulerClock lastClock_;
    uint64_t waits_ = 0;
    uint32_t freeHead_ = UINT32_MAX;
    std::size_t live_ = 0;
};

}  // namespace engine
