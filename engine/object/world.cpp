/*
 * Runs a tree of scene objects frame by frame: it owns the objects, gives them and their
 * components generation-checked ids, calls the component hooks and carries out queued
 * destructions. Activation calls onCreate and onEnable and queues onStart; step() then runs the
 * physics steps, pending starts, updates, routines, late updates, drawing and, near its end, the
 * destructions. Hooks may add or remove things while a list is being walked, so those loops go by
 * index, a removed component is nulled in its lists, and endOfFrame() squeezes the nulls out.
 * References resolve through the one current world.
 */
#include "engine/object/world.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/assert.h"
#include "engine/core/log.h"

namespace engine {
namespace {
World* g_current = nullptr;
constexpr uint32_t kNone = UINT32_MAX;
// Slack in seconds for the step loop: rounding can leave the accumulator a hair short of a whole
// step, such as 0.0199999999999 against 0.02, and that step still has to run in this frame.
constexpr double kStepEpsilon = 1e-9;
}  // namespace

// ---- slots ---------------------------------------------------------------------------------------

SlotId World::SlotTable::add(void* ptr) {
    uint32_t i;
    // Free slots form a chain through nextFree, so an index is used again before the table grows.
    // The generation stays as remove() raised it, which tells the new id from older ones at the
    // same index.
    if (freeHead != kNone) {
        i = freeHead;
        freeHead = slots[i].nextFree;
    } else {
        slots.emplace_back();
        i = static_cast<uint32_t>(slots.size() - 1);
    }
    slots[i].ptr = ptr;
    slots[i].nextFree = kNone;
    return {i, slots[i].generation};
}

void World::SlotTable::remove(SlotId id) {
    Slot& s = slots[id.index];
    s.ptr = nullptr;
    // Ids given out earlier stop matching here: once {3, 0} is removed, slot 3 has generation 1,
    // so get({3, 0}) yields null even when a new target lives there as {3, 1}.
    ++s.generation;
    s.nextFree = freeHead;
    freeHead = id.index;
}

void* World::SlotTable::get(SlotId id) const {
    // Also catches a default SlotId, whose index is UINT32_MAX.
    if (id.index >= slots.size()) return nullptr;
    const Slot& s = slots[id.index];
    return s.generation == id.generation ? s.ptr : nullptr;
}

namespace detail {
Object* resolveObject(SlotId id) {
    // A reference carries no world of its own, so its id is looked up in whichever world is
    // current, and with none it reads as absent.
    return g_current ? g_current->object(id) : nullptr;
}
Component* resolveComponent(SlotId id) {
    return g_current ? g_current->component(id) : nullptr;
}
SlotId idOf(const Object* object) {
    return object ? object->id() : SlotId{};
}
SlotId idOf(const Component* component) {
    return component ? component->id() : SlotId{};
}
// Returned by reference so that a caller can both set and clear the pointer. While it is null,
// copying a reference records nothing.
std::vector<RefBase*>*& refCollector() {
    static std::vector<RefBase*>* collector = nullptr;
    return collector;
}
}  // namespace detail

// ---- world ---------------------------------------------------------------------------------------

namespace {
// one sequence for every world of the process (they all live on the game thread)
uint64_t g_structureVersions = 0;
}  // namespace

void World::structureChanged() {
    // With a counter per world, two new worlds could both stand at 1 and a ComponentList filled
    // from one would pass for the other's. Drawn from one sequence, their versions differ.
    structureVersion_ = ++g_structureVersions;
}

// The world current until now is remembered and put back by the destructor, so worlds nest like a
// stack. This relies on the inner one being destroyed first.
World::World(TimeSettings settings) : settings_(settings), previous_(g_current) {
    structureChanged();
    time_.setFixedDeltaTime(static_cast<float>(settings.fixedDeltaTime));
    components_.reserve(1024);
    pendingStarts_.reserve(256);
    pendingDestroys_.reserve(64);
    g_current = this;
}

World::~World() {
    tearingDown_ = true;
    while (!roots_.empty()) destroyNow(*roots_.back());
    if (g_current == this) g_current = previous_;
}

World* World::current() {
    return g_current;
}

Time& gameTime() {
    ENGINE_ASSERT(g_current, "game time read with no world current");
    return g_current->time();
}

Object& World::createObject(std::string name, Object* parent) {
    auto owned = std::unique_ptr<Object>(new Object(*this, std::move(name)));
    Object& o = *owned;
    o.id_ = objectSlots_.add(&o);
    // owned_ runs parallel to the slot table: the object in slot 5 is owned by owned_[5], so
    // destroyNow() can free it by id without a search.
    if (owned_.size() <= o.id_.index) owned_.resize(o.id_.index + 1);
    owned_[o.id_.index] = std::move(owned);
    ++liveObjects_;
    o.parent_ = parent;
    (parent ? parent->children_ : roots_).push_back(&o);
    hierarchyChanged();
    o.refreshActiveInHierarchy();
    return o;
}

Object* World::object(SlotId id) const {
    return static_cast<Object*>(objectSlots_.get(id));
}
Component* World::component(SlotId id) const {
    // The table stores void*, so the cast back must name the very type put in: registerComponent()
    // passes a Component*, not a pointer to the derived class.
    return static_cast<Component*>(componentSlots_.get(id));
}

Object* World::find(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (auto* r : roots_) {
        if (r->name() != first) continue;
        if (slash == std::string_view::npos) return r;
        // Roots may share a name. For "A/B", a first root A without a child B does not end the
        // search; the next root A is tried.
        if (Object* found = r->find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

void World::addSystem(System& system) {
    // Only the address is kept, so a system must outlive its stay in the list. Systems are called
    // in the order added; one added twice is called twice, and a single removeSystem() drops both
    // entries.
    systems_.push_back(&system);
}
void World::removeSystem(System& system) {
    std::erase(systems_, &system);
}

void World::registerComponent(Component& c) {
    c.id_ = componentSlots_.add(&c);
    components_.push_back(&c);
    structureChanged();
    // unlist() asks frameHooks() again to know which lists to search, so the answer must stay the
    // same for the component's whole life, or a pointer to it would be left behind.
    const uint8_t hooks = c.frameHooks();
    if (hooks & kUpdateHook) updaters_.push_back(&c);
    if (hooks & kLateUpdateHook) lateUpdaters_.push_back(&c);
    if (hooks & kFixedUpdateHook) fixedUpdaters_.push_back(&c);
}

void World::unlist(Component& c) {
    // the lists go with the world: searching them for each of its components would take quadratic time
    if (tearingDown_) return;
    const auto drop = [&c](std::vector<Component*>& list) {
        auto found = std::find(list.begin(), list.end(), &c);
        // Nulled rather than erased: a runHook() pass may be going over this list by index, and
        // shifting the entries would make it skip one.
        if (found != list.end()) *found = nullptr;
    };
    drop(components_);
    const uint8_t hooks = c.frameHooks();
    if (hooks & kUpdateHook) drop(updaters_);
    if (hooks & kLateUpdateHook) drop(lateUpdaters_);
    if (hooks & kFixedUpdateHook) drop(fixedUpdaters_);
    componentsDirty_ = true;
}

// ---- lifecycle -----------------------------------------------------------------------------------

std::vector<Object*>& World::scratch() {
    // activation hooks can activate other objects, so each nesting level gets its own list
    if (scratchStack_.size() <= scratchDepth_) scratchStack_.emplace_back().reserve(64);
    // Each call must be paired with releaseScratch(), in nested order. The list keeps its capacity
    // for the next walk at this level.
    auto& list = scratchStack_[scratchDepth_++];
    list.clear();
    return list;
}

void World::releaseScratch() {
    --scratchDepth_;
}

void World::collectTree(Object& root, std::vector<Object*>& out) {
    out.push_back(&root);
    // The list is scanned while it grows, starting at the root just pushed. A with children B and
    // C, and D under B, gives A, B, C, D: parents come before their children, and destroyNow()
    // relies on the reverse of that.
    for (std::size_t i = out.size() - 1; i < out.size(); ++i)
        for (auto* c : out[i]->children_) out.push_back(c);
}

void World::enableComponent(Component& c) {
    c.live_ = true;
    c.onEnable();
    // onEnable may have switched the component off again, hence the second look at live_.
    // pendingStart_ keeps a component that is disabled and enabled before its start from being
    // queued twice.
    if (!c.started_ && !c.pendingStart_ && c.live_) {
        c.pendingStart_ = true;
        pendingStarts_.push_back(&c);
    }
}

void World::disableComponent(Component& c) {
    // Cleared before the hook, so that switching the component off again from within onDisable
    // does not call it a second time.
    c.live_ = false;
    c.onDisable();
}

template <class Visit>
void World::walkTree(Object& root, Visit visit) {
    auto& list = scratch();
    collectTree(root, list);
    // The whole subtree gets its active flags before the first visit, so a hook that looks at
    // another object in it does not see a stale state.
    for (Object* o : list) o->refreshActiveInHierarchy();
    // by index into the scratch stack: a hook's own walk may grow it and move this list
    const std::size_t n = list.size();
    // A walk begun inside visit has released its level by the time it returns, so scratchDepth_ -
    // 1 is this walk's level again.
    for (std::size_t i = 0; i < n; ++i) visit(*scratchStack_[scratchDepth_ - 1][i]);
    releaseScratch();
}

void World::activateTree(Object& root) {
    walkTree(root, [this](Object& o) {
        // The size is read anew each round, so components added by a hook to this same object are
        // visited too.
        for (std::size_t k = 0; k < o.components_.size(); ++k) {
            Component& c = *o.components_[k];
            // a hook earlier in this walk may have switched the object off again
            if (!o.activeInHierarchy_ || c.removing_) break;
            if (!c.created_) {
                // Set before the call, so that a nested activation from within onCreate does not
                // create it twice. A disabled component is created as well; it only misses
                // onEnable.
                c.created_ = true;
                c.onCreate();
            }
            // Everything is tested again because onCreate may have disabled the component,
            // deactivated the object or already brought the component live through a nested walk.
            if (c.enabled_ && !c.live_ && o.activeInHierarchy_) enableComponent(c);
        }
    });
}

void World::deactivateTree(Object& root) {
    walkTree(root, [this](Object& o) {
        for (std::size_t k = 0; k < o.components_.size(); ++k) {
            Component& c = *o.components_[k];
            // Routines stop with the object, for disabled components too. Setting only a
            // component's enabled flag to false does not come through here and stops none.
            scheduler_.stopAll(c.routines_);
            if (c.live_) disableComponent(c);
        }
    });
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!object_ || removing_) return;
    // enabled_ is the wish and live_ the actual state. On an inactive object, or before onCreate,
    // only the wish is stored, and activateTree() acts on it later.
    if (enabled && object_->activeInHierarchy_ && created_ && !live_)
        object_->world_->enableComponent(*this);
    else if (!enabled && live_)
        object_->world_->disableComponent(*this);
}

World& Component::world() const {
    return *object_->world_;
}
Time& Component::time() const {
    return object_->world_->time_;
}

RoutineId Component::startRoutine(Routine routine) {
    return startRoutine({}, std::move(routine));
}

RoutineId Component::startRoutine(std::string_view name, Routine routine) {
    // Only the object has to be active; a disabled component may still start a routine. On refusal
    // the caller gets a default RoutineId.
    if (!object_ || !object_->activeInHierarchy_) {
        log::error("Routine " + std::string(name) + " could not start: its object " +
                   (object_ ? object_->name() : std::string("(none)")) + " is inactive");
        return {};
    }
    World& w = *object_->world_;
    return w.scheduler_.start(std::move(routine), routines_, name, w.clock());
}

void Component::stopRoutine(std::string_view name) {
    if (object_) object_->world_->scheduler_.stopByName(routines_, name);
}
void Component::stopRoutine(RoutineId id) {
    if (object_) object_->world_->scheduler_.stop(routines_, id);
}
void Component::stopAllRoutines() {
    if (object_) object_->world_->scheduler_.stopAll(routines_);
}
bool Component::isRoutineRunning(std::string_view name) const {
    return object_ && object_->world_->scheduler_.isRunning(routines_, name);
}
bool Component::isRoutineRunning(RoutineId id) const {
    return object_ && object_->world_->scheduler_.isRunning(id);
}

// ---- the frame -----------------------------------------------------------------------------------

void World::startNow(Component& c) {
    if (c.started_ || c.removing_ || !c.live_) return;
    c.started_ = true;  // its entry in the pending starts is skipped when they run
    c.onStart();
}

void World::runStarts() {
    // starts may add components that start in this same pass
    for (std::size_t i = 0; i < pendingStarts_.size(); ++i) {
        Component* c = pendingStarts_[i];
        if (!c) continue;
        // Cleared before the checks below, so that a component skipped for not being live can be
        // queued again by enableComponent().
        c->pendingStart_ = false;
        if (c->started_ || c->removing_) continue;
        if (!c->live_) continue;  // enabled again later, it is queued again
        c->started_ = true;
        c->onStart();
    }
    pendingStarts_.clear();
}

template <void (Component::*hook)()>
void World::runHook(const std::vector<Component*>& list) {
    // components added by a hook wait for the next frame; removed ones read as null
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        // live_ is read just before each call, so a component switched off by an earlier hook of
        // this pass is already left out.
        if (c && c->live_ && c->started_) (c->*hook)();
    }
}

void World::step(double realDeltaSeconds) {
    // One copy serves the whole frame, so attaching or detaching a profile from a hook cannot
    // leave marks without their beginFrame().
    FrameProfile* const profile = profile_;
    if (profile) profile->beginFrame();
    time_.beginFrame(realDeltaSeconds, settings_.maximumDeltaTime);
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->beginFrame(*this);
    if (profile) profile->mark(FramePhase::FrameStart);

    accumulator_ += time_.scaledDeltaExact();
    int steps = 0;
    // The remainder carries over to the next frame: with steps of 0.02 s, a frame of 0.05 s runs
    // two and leaves 0.01, and a frame of 0.01 s after it runs one.
    while (accumulator_ + kStepEpsilon >= time_.fixedDeltaTimeExact()) {
        if (steps == settings_.maximumStepsPerFrame) {
            // With a limit of 3 and five steps due, three run and the time of the other two is
            // lost, so the simulation slows down instead of making each frame longer.
            accumulator_ = 0;  // drop the backlog rather than fall further behind
            break;
        }
        // Read once per round, so that the time taken from the accumulator and the length given to
        // the systems agree even if a fixedUpdate hook changes the setting.
        const double stepLength = time_.fixedDeltaTimeExact();
        accumulator_ -= stepLength;
        time_.setInFixedStep(true);
        // like update, only once started: onStart comes before any physics step
        runHook<&Component::fixedUpdate>(fixedUpdaters_);
        if (profile) profile->mark(FramePhase::FixedUpdate);
        for (std::size_t i = 0; i < systems_.size(); ++i)
            systems_[i]->physicsStep(*this, static_cast<float>(stepLength));
        if (profile) profile->mark(FramePhase::Physics);
        time_.setInFixedStep(false);
        ++steps;
    }

    // After the physics steps and before update: a component enabled earlier in this frame gets
    // its onStart and first update now, but normally its first fixedUpdate only in a later frame.
    runStarts();
    if (profile) profile->mark(FramePhase::Starts);
    runHook<&Component::update>(updaters_);
    if (profile) profile->mark(FramePhase::Update);
    scheduler_.resumeDue(clock());
    if (profile) profile->mark(FramePhase::Routines);
    runHook<&Component::lateUpdate>(lateUpdaters_);
    if (profile) profile->mark(FramePhase::LateUpdate);
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->present(*this);
    if (profile) profile->mark(FramePhase::Present);
    endOfFrame();
    if (profile) profile->mark(FramePhase::EndOfFrame);
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->endFrame(*this);
    if (profile) {
        profile->mark(FramePhase::FrameEnd);
        profile->endFrame();
    }
}

void World::quit() {
    if (quitDone_) return;
    quitDone_ = true;
    // Fixed before the hooks run: components they add are not told of the quit.
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c && c->live_) c->onQuit();
    }
}

// ---- destruction ---------------------------------------------------------------------------------

double World::dueAt(float delay) const {
    // 144 frames of 1/60 s make 2.4 s, whatever the float 2.4f rounds to
    const double d = std::max(0.f, delay);
    // A negative delay counts as 0, and so does NaN, since std::max keeps its first argument when
    // the comparison is false.
    return time_.time() + d - dueSlack(d);
}

void World::destroy(Object& object, float delay) {
    // The id is queued, not the pointer: if the object is gone by then, or was queued twice, the
    // lookup in endOfFrame() finds nothing and the entry is dropped.
    pendingDestroys_.push_back({object.id_, false, dueAt(delay)});
}

void World::destroy(Component& component, float delay) {
    pendingDestroys_.push_back({component.id_, true, dueAt(delay)});
}

void World::destroyImmediate(Object& object) {
    destroyNow(object);
}

void World::removeComponentNow(Component& c) {
    if (c.removing_) return;
    // Set before the hooks, so that a removal asked for again from within them returns at once.
    // From here on getComponent() passes the component over.
    c.removing_ = true;
    scheduler_.stopAll(c.routines_);
    if (c.live_) disableComponent(c);
    if (c.created_) c.onDestroy();
    scheduler_.stopAll(c.routines_);  // onDestroy may have started one
    Object& o = *c.object_;
    // Only after the hooks, so that references to the component still resolve while onDisable and
    // onDestroy run.
    componentSlots_.remove(c.id_);
    structureChanged();
    unlist(c);
    // Replaced by null and not erased, because runStarts() may be walking this list by index.
    if (c.pendingStart_) std::replace(pendingStarts_.begin(), pendingStarts_.end(), &c, (Component*)nullptr);
    auto owned = std::find_if(o.components_.begin(), o.components_.end(),
                              [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
    // This frees the component, so c must not be touched afterwards. It comes after unlist(),
    // which still calls frameHooks() on it.
    if (owned != o.components_.end()) o.components_.erase(owned);
}

void World::destroyNow(Object& object) {
    if (object.destroying_) return;
    // the hooks below may take scratch lists of their own, which can move this one: reached by level
    const std::size_t level = scratchDepth_;
    collectTree(object, scratch());
    const auto tree = [this, level]() -> std::vector<Object*>& { return scratchStack_[level]; };
    const std::size_t n = tree().size();
    // The whole subtree is marked before the first hook, so a hook that destroys a child of the
    // object, or the object itself, returns at once instead of starting a second teardown.
    for (std::size_t i = 0; i < n; ++i) tree()[i]->destroying_ = true;
    // hooks first, while the whole subtree still stands
    for (std::size_t i = 0; i < n; ++i) {
        for (auto& c : tree()[i]->components_) {
            scheduler_.stopAll(c->routines_);
            if (c->live_) disableComponent(*c);
        }
    }
    for (std::size_t i = 0; i < n; ++i)
        for (auto& c : tree()[i]->components_)
            if (c->created_ && !c->removing_) c->onDestroy();
    auto& siblings = object.parent_ ? object.parent_->children_ : roots_;
    // Unlinked only after every onDisable and then every onDestroy of the subtree has run, so
    // those hooks still find the object under its parent.
    siblings.erase(std::find(siblings.begin(), siblings.end(), &object));
    object.parent_ = nullptr;
    hierarchyChanged();
    // Backwards through the parents-first list, so children are freed before the object that held
    // them.
    for (std::size_t i = n; i-- > 0;) {
        Object* o = tree()[i];
        for (auto& c : o->components_) {
            scheduler_.stopAll(c->routines_);
            c->removing_ = true;
            componentSlots_.remove(c->id_);
            if (c->pendingStart_)
                std::replace(pendingStarts_.begin(), pendingStarts_.end(), c.get(), (Component*)nullptr);
            unlist(*c);
        }
        componentsDirty_ = true;
        o->children_.clear();
        // Copied because the reset below frees the object, and its id with it.
        const SlotId id = o->id_;
        objectSlots_.remove(id);
        --liveObjects_;
        owned_[id.index].reset();
    }
    releaseScratch();
}

void World::endOfFrame() {
    if (!pendingDestroys_.empty()) {
        const double now = time_.time();
        // destroying may queue more destructions; those due now run in this same pass
        for (std::size_t i = 0; i < pendingDestroys_.size();) {
            // Copied and erased before it runs, since the hooks may queue more and move the
            // vector. The index stays put, as the next entry has slid into its place.
            PendingDestroy d = pendingDestroys_[i];
            if (d.at > now) {
                ++i;
                continue;
            }
            pendingDestroys_.erase(pendingDestroys_.begin() + static_cast<std::ptrdiff_t>(i));
            if (d.isComponent) {
                if (Component* c = component(d.id)) removeComponentNow(*c);
            } else if (Object* o = object(d.id)) {
                destroyNow(*o);
            }
        }
    }
    // The hook passes of this step are over, so the lists can be compacted once for all removals.
    // std::erase keeps the order of the rest, and with it the order of the hook calls.
    if (componentsDirty_) {
        std::erase(components_, nullptr);
        std::erase(updaters_, nullptr);
        std::erase(lateUpdaters_, nullptr);
        std::erase(fixedUpdaters_, nullptr);
        componentsDirty_ = false;
    }
}

}  // namespace engine
