#include "engine/core/scheduler.h"

#include <algorithm>

#include "engine/core/assert.h"
#include "engine/core/time.h"

namespace engine {
namespace {
constexpr uint32_t kNone = UINT32_MAX;
/// routines due in one frame before the list grows
constexpr std::size_t kDueRoom = 1024;
}  // namespace

Scheduler::Scheduler() {
    entries_.reserve(256);
    due_.reserve(kDueRoom);
}

Scheduler::~Scheduler() {
    for (uint32_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].live) {
            entries_[i].handle.destroy();
            entries_[i].owner->count = 0;
            entries_[i].owner->head = kNone;
        }
    }
}

uint32_t Scheduler::allocateEntry() {
    if (freeHead_ != kNone) {
        uint32_t i = freeHead_;
        freeHead_ = entries_[i].next;
        return i;
    }
    entries_.emplace_back();
    return static_cast<uint32_t>(entries_.size() - 1);
}

RoutineId Scheduler::start(Routine routine, RoutineOwner& owner, std::string_view name,
                           const SchedulerClock& clock) {
    if (!routine.valid()) return {};
    const uint32_t i = allocateEntry();
    Entry& e = entries_[i];
    e.handle = routine.release();
    e.owner = &owner;
    e.name = name;
    e.live = true;
    e.running = false;
    e.stopRequested = false;
    e.prev = kNone;
    e.next = owner.head;
    if (owner.head != kNone) entries_[owner.head].prev = i;
    owner.head = i;
    ++owner.count;
    ++live_;
    const RoutineId id{i, e.generation};
    run(i, clock);
    return id;
}

void Scheduler::run(uint32_t index, const SchedulerClock& clock) {
    entries_[index].running = true;
    Routine::Handle h = entries_[index].handle;
    h.resume();
    // the routine may have started others, so the vector may have moved
    Entry& e = entries_[index];
    e.running = false;
    if (h.done() || e.stopRequested) {
        destroy(index);
        return;
    }
    const WaitKind kind = h.promise().wait.kind;  // field by field: see WaitAwaiter
    const float seconds = h.promise().wait.seconds;
    e.kind = kind;
    e.minFrame = clock.frame + 1;
    e.waitOrder = waits_++;
    // 144 frames of 1/60 s make 2.4 s, whatever the float 2.4f rounds to
    const double from = kind == WaitKind::Real ? clock.realTime : clock.scaledTime;
    e.wakeAt = from + seconds - dueSlack(seconds);
}

void Scheduler::destroy(uint32_t index) {
    Entry& e = entries_[index];
    ENGINE_ASSERT(e.live, "destroying a routine that has ended");
    RoutineOwner& owner = *e.owner;
    if (e.prev != kNone)
        entries_[e.prev].next = e.next;
    else
        owner.head = e.next;
    if (e.next != kNone) entries_[e.next].prev = e.prev;
    --owner.count;
    Routine::Handle h = e.handle;
    e.handle = {};
    e.live = false;
    e.owner = nullptr;
    ++e.generation;
    e.next = freeHead_;
    freeHead_ = index;
    --live_;
    h.destroy();
}

void Scheduler::requestStop(uint32_t index) {
    Entry& e = entries_[index];
    if (e.running)
        e.stopRequested = true;
    else
        destroy(index);
}

void Scheduler::stop(RoutineOwner& owner, RoutineId id) {
    if (!isRunning(id) || entries_[id.index].owner != &owner) return;
    requestStop(id.index);
}

void Scheduler::stopByName(RoutineOwner& owner, std::string_view name) {
    uint32_t i = owner.head;
    while (i != kNone) {
        const uint32_t next = entries_[i].next;
        if (entries_[i].name == name && !entries_[i].stopRequested) requestStop(i);
        i = next;
    }
}

void Scheduler::stopAll(RoutineOwner& owner) {
    uint32_t i = owner.head;
    while (i != kNone) {
        const uint32_t next = entries_[i].next;
        if (!entries_[i].stopRequested) requestStop(i);
        i = next;
    }
}

bool Scheduler::isRunning(RoutineId id) const {
    return id.index < entries_.size() && entries_[id.index].live &&
           entries_[id.index].generation == id.generation && !entries_[id.index].stopRequested;
}

bool Scheduler::isRunning(const RoutineOwner& owner, std::string_view name) const {
    for (uint32_t i = owner.head; i != kNone; i = entries_[i].next)
        if (entries_[i].name == name && !entries_[i].stopRequested) return true;
    return false;
}

void Scheduler::resumeDue(const SchedulerClock& clock) {
    // Where in this frame a wait ran out, on its own clock: the scaled and the real clock each moved from
    // the last call's reading to this one's.
    const auto within = [](double wakeAt, double from, double to) {
        return to > from ? (wakeAt - from) / (to - from) : 0.0;
    };
    constexpr auto before = [](const Due& a, const Due& b) {
        return a.at != b.at ? a.at < b.at : a.waitOrder < b.waitOrder;
    };
    due_.clear();
    bool inOrder = true;
    const std::size_t n = entries_.size();
    for (uint32_t i = 0; i < n; ++i) {
        const Entry& e = entries_[i];
        if (!e.live || e.running || e.stopRequested || e.minFrame > clock.frame) continue;
        double at = 0;
        if (e.kind == WaitKind::Scaled) {
            if (clock.scaledTime < e.wakeAt) continue;
            at = within(e.wakeAt, lastClock_.scaledTime, clock.scaledTime);
        } else if (e.kind == WaitKind::Real) {
            if (clock.realTime < e.wakeAt) continue;
            at = within(e.wakeAt, lastClock_.realTime, clock.realTime);
        }
        const Due d{at, e.waitOrder, i, e.generation};
        inOrder = inOrder && (due_.empty() || !before(d, due_.back()));
        due_.push_back(d);
    }
    lastClock_ = clock;
    // routines that wait a frame at a time come in the order they resumed last frame: mostly no sort
    if (!inOrder) std::sort(due_.begin(), due_.end(), before);
    for (const Due& d : due_) {
        // an earlier routine of this frame may have stopped this one, or its slot may hold a new one
        const Entry& e = entries_[d.index];
        if (!e.live || e.generation != d.generation || e.running || e.stopRequested) continue;
        run(d.index, clock);
    }
}

}  // namespace engine
