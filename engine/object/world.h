#pragma once
// The scene and its frame loop. One world is current at a time; references resolve through it.
//
// A frame: systems read input; fixed physics steps as the scaled time calls for (component physics
// hooks, then the simulation and its contacts); first-frame steps; per-frame steps; due timed routines;
// late steps; present; deferred removals and destructions.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/scheduler.h"
#include "engine/core/time.h"
#include "engine/object/frame_profile.h"
#include "engine/object/object.h"
#include "engine/object/system.h"

namespace engine {

class World {
public:
    explicit World(TimeSettings settings = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The world references resolve through: the one made last and not yet destroyed.
    static World* current();

    Object& createObject(std::string name, Object* parent = nullptr);
    /// Copies a whole subtree under parent, keeping the source's local pose. References inside the
    /// subtree are redirected to the copies; references outside stay.
    Object& copy(const Object& source, Object* parent = nullptr);
    Object& copy(const Object& source, const Vec3& position, const Quat& rotation, Object* parent = nullptr);
    /// Destroys the object and its subtree at the end of the frame, or after delay seconds of scaled time.
    void destroy(Object& object, float delay = 0.f);
    /// Removes the component at the end of the frame, or after delay seconds of scaled time.
    void destroy(Component& component, float delay = 0.f);
    /// Destroys at once. For tear-down and tests; never from inside a hook of the object itself.
    void destroyImmediate(Object& object);

    Object* object(SlotId id) const;
    Component* component(SlotId id) const;
    /// Root objects in creation order.
    const std::vector<Object*>& roots() const { return roots_; }
    /// An object by a path of names from a root ("Canvas/Start"), or nullptr.
    Object* find(std::string_view path) const;
    std::size_t objectCount() const { return liveObjects_; }
    /// Changes whenever a path of names could lead somewhere else: an object made, destroyed, renamed,
    /// moved to another parent or among its siblings. Lets a found object be kept until then.
    uint64_t hierarchyVersion() const { return hierarchyVersion_; }
    /// Changes whenever an object or a component is made or removed, or an object moves in the tree; no
    /// two worlds of the process share a value, so a cache keyed by it alone never mistakes one world for
    /// another. Lets what a walk of the tree found be kept until then.
    uint64_t structureVersion() const { return structureVersion_; }
    template <class T>
    T* findComponent(bool includeInactive = true) const {
        for (auto* root : roots_)
            if (auto* t = root->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }

    /// Runs one frame. realDeltaSeconds is clamped to the maximum frame time before scaling.
    void step(double realDeltaSeconds);
    /// Runs a live component's first-frame step now when it has not run yet, as before a contact that
    /// reaches it in the physics steps of its first frame: no hook but its creation and enable steps
    /// comes before its start.
    void startNow(Component& c);
    /// Runs the quit hooks of every live component, once.
    void quit();

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Scheduler& scheduler() { return scheduler_; }
    SchedulerClock clock() const { return {time_.time(), time_.realTime(), time_.frameCount()}; }

    void addSystem(System& system);
    void removeSystem(System& system);
    /// Frames from now on add their phases' times to `profile` (kept by the caller); null stops it.
    void setProfile(FrameProfile* profile) { profile_ = profile; }

    /// Components in creation order; entries may be null until the end of the frame.
    const std::vector<Component*>& allComponents() const { return components_; }

private:
    friend class Object;
    friend class Component;

    struct Slot {
        void* ptr = nullptr;
        uint32_t generation = 0;
        uint32_t nextFree = UINT32_MAX;
    };
    struct SlotTable {
        std::vector<Slot> slots;
        uint32_t freeHead = UINT32_MAX;
        SlotId add(void* ptr);
        void remove(SlotId id);
        void* get(SlotId id) const;
    };
    struct PendingDestroy {
        SlotId id;
        bool isComponent;
        double at;  // scaled time
    };

    Object& copyPlaced(const Object& source, Object* parent, const Vec3* position, const Quat* rotation);
    void registerComponent(Component& c);
    void activateTree(Object& root);
    void deactivateTree(Object& root);
    void enableComponent(Component& c);
    void disableComponent(Component& c);
    void runStarts();
    void endOfFrame();
    double dueAt(float delay) const;
    void destroyNow(Object& object);
    void removeComponentNow(Component& c);
    void collectTree(Object& root, std::vector<Object*>& out);
    /// Each object of root's subtree, its active flags brought up to date first, as visit(object).
    template <class Visit>
    void walkTree(Object& root, Visit visit);
    void hierarchyChanged() {
        ++hierarchyVersion_;
        structureChanged();
    }
    void structureChanged();
    /// Takes a component out of the lists the frame loop walks (it stays a null entry until the end of
    /// the frame).
    void unlist(Component& c);
    template <void (Component::*hook)()>
    void runHook(const std::vector<Component*>& list);
    std::vector<Object*>& scratch();
    void releaseScratch();

    Time time_;
    TimeSettings settings_;
    Scheduler scheduler_;
    SlotTable objectSlots_;
    SlotTable componentSlots_;
    std::vector<std::unique_ptr<Object>> owned_;  // roots and detached objects are owned here by slot
    std::vector<Object*> roots_;
    std::vector<Component*> components_;
    // the components whose type overrides each frame hook, in creation order like components_
    std::vector<Component*> updaters_;
    std::vector<Component*> lateUpdaters_;
    std::vector<Component*> fixedUpdaters_;
    std::vector<Component*> pendingStarts_;
    std::vector<PendingDestroy> pendingDestroys_;
    std::vector<System*> systems_;
    std::vector<std::vector<Object*>> scratchStack_;
    std::size_t scratchDepth_ = 0;
    std::size_t liveObjects_ = 0;
    uint64_t hierarchyVersion_ = 0;
    uint64_t structureVersion_ = 0;
    double accumulator_ = 0;
    FrameProfile* profile_ = nullptr;
    bool componentsDirty_ = false;
    bool tearingDown_ = false;
    bool quitDone_ = false;
    World* previous_ = nullptr;
};

/// The current world's clock, for game code.
Time& gameTime();

}  // namespace engine
