/*
 * Runs the game frame by frame and owns each scene object from creation to release. Step drives a
 * frame in a fixed order: starts, physics, updates, timed calls, routines, late updates, drawing,
 * then deferred destruction and a pending scene change. Creation goes through a construction batch
 * when one is open, so activation waits until the outermost EndConstruction. Destruction has two
 * stages: DestroyNow runs the hooks and unlinks the objects, and ReleaseGraveyard later clears the
 * raw component pointers from the work lists and frees the memory. Hooks may change these lists
 * while they are being walked, so the loops go by index, work on copies or leave null holes to be
 * compacted later.
 */
#include "engine/core/world.h"

#include <algorithm>

#include "engine/core/assert.h"
#include "engine/audio/audio_system.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/render_registry.h"
#include "engine/render/texture.h"
#include "engine/storage/memory_settings_backend.h"
#include "engine/storage/resources.h"
#include "engine/storage/stored_settings.h"

namespace engine {

namespace {
// Waits are compared with a little slack so that a float sum of frame times that lands
// a hair short of a whole number of seconds still wakes in the frame a player would expect.
constexpr double kTimeSlack = 1e-6;
}  // namespace

World::World(WorldServices services)
    : dataFolder_(std::move(services.dataFolder)),
      resources_(std::move(services.resources)),
      physics_(std::make_unique<PhysicsWorld>()),
      audio_(std::make_unique<AudioSystem>()),
      renderables_(std::make_unique<RenderRegistry>(*this)) {
    std::unique_ptr<SettingsBackend> backend;
    // A missing factory and a factory that returns null both end in the memory backend, so
    // settings_ has a backend either way.
    if (services.settingsBackend) backend = services.settingsBackend(log_.Sink());
    if (!backend) backend = std::make_unique<MemorySettingsBackend>();
    settings_ = std::make_unique<StoredSettings>(std::move(backend), log_.Sink());
    settings_->Load();
    if (!resources_) resources_ = std::make_unique<Resources>();
    // Only starting capacity to spare early reallocations: the lists grow past these sizes as
    // needed.
    objects_.reserve(1024);
    numberingStack_.reserve(1024);
    updateList_.reserve(256);
    routines_.reserve(256);
}

World::~World() {
    // Every object goes, persistent ones too, with their hooks; then the store is saved.
    while (!roots_.empty()) DestroyNow(*roots_.back());
    // The hooks have run by now, so a setting changed in an OnDestroy is still part of the save
    // below.
    ReleaseGraveyard();
    settings_->Save();
}

// --- objects -----------------------------------------------------------------------------

SceneObject* World::CreateObject(std::string name, SceneObject* parent) {
    auto owned = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject* o = owned.get();
    // Inside a construction batch the object stays marked, which holds back the hooks of
    // components attached to it until EndConstruction clears the mark.
    o->underConstruction_ = constructionDepth_ > 0;
    Register(std::move(owned));
    // Every object enters as a root, so that SetParent below sees an ordinary move from no parent
    // to a new one. Activation then comes from the parent change; without a parent it is started
    // here.
    roots_.push_back(o);
    ++hierarchyVersion_;
    if (parent) {
        o->GetTransform().SetParent(&parent->GetTransform(), false);
    } else if (!o->underConstruction_) {
        o->RefreshActivation(true);
    }
    if (o->underConstruction_) constructed_.push_back(o);
    return o;
}

void World::Register(std::unique_ptr<SceneObject> object) {
    // DestroyNow finds an object's place through this index instead of searching, so whatever
    // moves an entry of objects_ must update it.
    object->ownerIndex_ = objects_.size();
    objects_.push_back(std::move(object));
}

// Builds a template as one batch and places its root in world space. Returns null when the
// template has no builder or the builder returns null; nothing is placed then, but the batch is
// still closed.
SceneObject* World::Instantiate(const Template& t, Vec3 position, Quat rotation, SceneObject* parent) {
    if (!t.build) {
        log_.Write(core_log::kTemplateWithoutBuilder, "Instantiate: the template \"" + t.name + "\" has no builder");
        return nullptr;
    }
    BeginConstruction();
    SceneObject* root = t.build(*this);
    if (root) {
        Transform& tr = root->GetTransform();
        // The parent comes before the placement: SetParent with false keeps the local values, so a
        // world position set earlier would be read as an offset from the parent. Both come before
        // EndConstruction, so Awake sees the final place.
        if (parent) tr.SetParent(&parent->GetTransform(), false);
        tr.SetPositionAndRotation(position, rotation);
    }
    EndConstruction();
    return root;
}

// Batches nest by count: a template built inside a scene's builder raises the depth from 1 to 2,
// and its own EndConstruction only brings it back to 1.
void World::BeginConstruction() { ++constructionDepth_; }

void World::EndConstruction() {
    HOP_ASSERT(constructionDepth_ > 0, "EndConstruction without its BeginConstruction");
    if (--constructionDepth_ > 0) return;
    // Hooks may build more objects; they start a batch of their own.
    std::vector<SceneObject*> batch;
    // Taking the list leaves constructed_ empty for the batches hooks may open, and keeps this
    // loop's vector from growing under it.
    batch.swap(constructed_);
    // All marks are cleared before the first hook runs, so a hook that reaches another object of
    // the batch does not find it still under construction.
    for (SceneObject* o : batch) o->underConstruction_ = false;
    for (SceneObject* o : batch) {
        // A hook of an earlier object may have destroyed this one; its memory is still there, but
        // it must not be activated.
        if (o->destroyed_) continue;
        Transform* parent = o->GetTransform().Parent();
        bool parentInBatch = parent && std::find(batch.begin(), batch.end(), &parent->Object()) != batch.end();
        // Only the tops of the batch get this call. An object under a parent from outside the
        // batch takes that parent's state, and a root counts as being under an active one.
        if (!parentInBatch) o->RefreshActivation(parent ? parent->Object().ActiveInHierarchy() : true);
    }
}

// Puts the destruction off to the end of the frame, so the object goes on updating until then.
// Asking twice is harmless: DestroyNow returns at once for an object already destroyed.
void World::Destroy(SceneObject* object) {
    if (object && !object->destroyed_) pendingDestroy_.push_back(object);
}

// The hooks run before this returns, but the memory stays until ReleaseGraveyard, so pointers held
// by callers remain readable for the rest of the frame.
void World::DestroyImmediate(SceneObject* object) {
    if (object) DestroyNow(*object);
}

void World::DestroyNow(SceneObject& o) {
    if (o.destroyed_) return;
    // Set before any hook runs, so a hook that destroys the same object again gets the early
    // return above instead of recursing.
    o.destroyed_ = true;
    Transform* parent = o.GetTransform().Parent();
    o.underConstruction_ = false;
    // Activation is refreshed while the object still hangs in the hierarchy, so the hooks this
    // sets off can still see its parent.
    o.RefreshActivation(parent ? parent->Object().ActiveInHierarchy() : true);

    // The whole subtree goes: collect it first, since hooks may change the hierarchy.
    std::vector<SceneObject*> subtree{&o};
    // The vector is both result and work list: it grows while the index walks it, so parents come
    // before their children and the size must be read afresh on each turn.
    for (std::size_t i = 0; i < subtree.size(); ++i) {
        for (Transform* child : subtree[i]->GetTransform().Children()) subtree.push_back(&child->Object());
    }
    for (SceneObject* s : subtree) {
        s->destroyed_ = true;
        for (auto& c : s->components_) {
            if (c->destroyed_) continue;
            StopRoutinesOf(*c);
            for (TimedCall& tc : timedCalls_) {
                // Only marked: RunTimedCalls may be going through this list further up the stack,
                // and erasing would shift the entries under its index.
                if (tc.owner == c.get()) tc.dead = true;
            }
            // A component that was never awoken gets no OnDestroy, so the two hooks come in pairs.
            if (c->awoken_) c->OnDestroy();
            c->destroyed_ = true;
        }
    }
    // Only the top is unlinked; the objects below keep their links to each other, since the whole
    // subtree goes together.
    if (o.GetTransform().Parent()) {
        auto& siblings = o.GetTransform().Parent()->children_;
        auto self = std::find(siblings.begin(), siblings.end(), &o.GetTransform());
        HOP_ASSERT(self != siblings.end(), "a child is among its parent's children");
        if (self != siblings.end()) siblings.erase(self);
        o.GetTransform().parent_ = nullptr;
    } else {
        RootRemoved(o);
    }
    // Memory goes at the end of the frame: callers up the stack may still hold pointers.
    for (SceneObject* s : subtree) {
        std::size_t idx = s->ownerIndex_;
        HOP_ASSERT(idx < objects_.size() && objects_[idx].get() == s, "an object knows where the world keeps it");
        graveyard_.push_back(std::move(objects_[idx]));
        // Fills the gap with the last object instead of shifting the rest. With five objects,
        // removing index 1 moves the one at 4 to 1, gives it ownerIndex_ 1 and leaves four. The
        // order of objects_ therefore means nothing; scene order comes from the hierarchy.
        if (idx + 1 != objects_.size()) {
            objects_[idx] = std::move(objects_.back());
            objects_[idx]->ownerIndex_ = idx;
        }
        objects_.pop_back();
    }
}

// Frees what DestroyNow set aside. The lists below hold raw component pointers, so they must let
// go of destroyed components before the graveyard is cleared: the checks read destroyed_ from that
// very memory.
void World::ReleaseGraveyard() {
    if (graveyard_.empty()) return;
    auto purge = [](std::vector<Component*>& list, bool& holes) {
        for (Component*& c : list) {
            if (c && c->destroyed_) {
                // A hole instead of an erase, because the other components remember their places
                // in updateSlot_ and lateSlot_. RunUpdates closes the holes before its next pass.
                c = nullptr;
                holes = true;
            }
        }
    };
    purge(updateList_, updateHoles_);
    purge(lateList_, lateHoles_);
    startQueue_.erase(std::remove_if(startQueue_.begin(), startQueue_.end(), [](Component* c) { return c->destroyed_; }),
                      startQueue_.end());
    timedCalls_.erase(std::remove_if(timedCalls_.begin(), timedCalls_.end(),
                                     [](const TimedCall& t) { return t.dead || t.owner->destroyed_; }),
                      timedCalls_.end());
    graveyard_.clear();
}

void World::DontDestroyOnLoad(SceneObject* object) {
    // The mark goes on the root because UnloadScene looks only at roots. An object later moved
    // under another root does not take it along.
    if (object) object->GetTransform().Root().Object().persistent_ = true;
}

void World::RootAdded(SceneObject& o) { roots_.push_back(&o); }

void World::RootRemoved(SceneObject& o) {
    auto it = std::find(roots_.begin(), roots_.end(), &o);
    // Erasing in place keeps the remaining roots in order, which ForEachObject and NumberScene
    // rely on.
    if (it != roots_.end()) roots_.erase(it);
}

// For "A/B/C" the head is "A" and the rest "B/C"; without a slash the rest is empty. Several roots
// may share a name, so a root that lacks the rest does not end the search.
SceneObject* World::FindPath(std::string_view path) const {
    std::size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (SceneObject* root : roots_) {
        if (root->Name() != head) continue;
        if (SceneObject* found = root->FindChild(rest)) return found;
    }
    return nullptr;
}

// Visits parents before children and siblings in order, inactive objects included. Roots and
// children are pushed in reverse because the stack gives back the last one first.
void World::ForEachObject(const std::function<void(SceneObject&)>& visit) const {
    std::vector<SceneObject*> stack;
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(*it);
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        visit(*o);
        // Read after the visit, so children the visitor adds to this object are visited too.
        const auto& children = o->GetTransform().Children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(&(*it)->Object());
    }
}

std::uint32_t World::SceneOrder(const SceneObject& object) {
    // Numbers are made on demand, so many hierarchy changes between two questions cost one
    // renumbering.
    if (numberedVersion_ != hierarchyVersion_) NumberScene();
    return object.sceneOrder_;
}

void World::NumberScene() {
    // Removals leave the others in order, so only a new object or a new parent renumbers.
    numberingStack_.clear();
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) numberingStack_.push_back(*it);
    std::uint32_t next = 0;
    while (!numberingStack_.empty()) {
        SceneObject* o = numberingStack_.back();
        numberingStack_.pop_back();
        // A root A with a child A1, followed by a root B, gives 0, 1 and 2. Removals leave gaps,
        // so the numbers serve for comparing and not as indexes.
        o->sceneOrder_ = next++;
        const auto& children = o->GetTransform().Children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) numberingStack_.push_back(&(*it)->Object());
    }
    numberedVersion_ = hierarchyVersion_;
}

std::vector<SceneObject*> World::FindAllByName(std::string_view name) const {
    std::vector<SceneObject*> found;
    ForEachObject([&](SceneObject& o) {
        if (o.Name() == name) found.push_back(&o);
    });
    return found;
}

SceneObject* World::FindWithTag(std::string_view tag) const {
    SceneObject* found = nullptr;
    ForEachObject([&](SceneObject& o) {
        // The first active match in scene order wins. The walk cannot stop early, so the check on
        // `found` keeps later matches from replacing it.
        if (!found && o.ActiveInHierarchy() && o.CompareTag(tag)) found = &o;
    });
    return found;
}

Camera* World::MainCamera() const {
    for (Camera* cam : cameras_) {
        if (cam->Object().CompareTag("MainCamera")) return cam;
    }
    return nullptr;
}

// --- component hooks ---------------------------------------------------------------------

void World::ComponentAttached(Component& c) {
    SceneObject& o = c.Object();
    // An object still being built or inactive is passed over here; its components are reached when
    // it is activated.
    if (!o.underConstruction_ && o.ActiveInHierarchy()) ComponentBecameActive(c);
}

void World::ComponentBecameActive(Component& c) {
    if (c.destroyed_) return;
    if (!c.awoken_) {
        // Set before the call, so that Awake runs once even if it switches its own object off and
        // on.
        c.awoken_ = true;
        c.Awake();
        // Awake may have destroyed or deactivated its own object, and then the component must not
        // enter the lists. An Awake that only disables the component is caught by the next check.
        if (c.destroyed_ || !c.Object().ActiveInHierarchy()) return;
    }
    if (!c.enabled_ || c.running_) return;
    c.running_ = true;
    if (c.wantsUpdate_ && c.updateSlot_ < 0) {
        c.updateSlot_ = static_cast<std::int32_t>(updateList_.size());
        // A component enabled again joins at the end, so switching one off and on moves it behind
        // the others in update order.
        updateList_.push_back(&c);
    }
    if (c.wantsLateUpdate_ && c.lateSlot_ < 0) {
        c.lateSlot_ = static_cast<std::int32_t>(lateList_.size());
        lateList_.push_back(&c);
    }
    // Start does not run here but in the next RunStarts. Until then RunUpdates passes over the
    // component, so no Update comes before its Start.
    if (!c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        startQueue_.push_back(&c);
    }
    c.OnEnable();
}

void World::ComponentBecameInactive(Component& c) {
    if (!c.running_) return;
    c.running_ = false;
    if (c.updateSlot_ >= 0) {
        HOP_ASSERT(updateList_[static_cast<std::size_t>(c.updateSlot_)] == &c, "a component's slot holds it");
        // A hole keeps every other slot valid, and a RunUpdates pass that is under way simply
        // steps over it.
        updateList_[static_cast<std::size_t>(c.updateSlot_)] = nullptr;
        updateHoles_ = true;
        c.updateSlot_ = -1;
    }
    if (c.lateSlot_ >= 0) {
        HOP_ASSERT(lateList_[static_cast<std::size_t>(c.lateSlot_)] == &c, "a component's slot holds it");
        lateList_[static_cast<std::size_t>(c.lateSlot_)] = nullptr;
        lateHoles_ = true;
        c.lateSlot_ = -1;
    }
    c.OnDisable();
}

void World::ObjectDeactivated(SceneObject& o) {
    // Deactivating the object ends its components' routines, whereas ComponentBecameInactive
    // leaves them running. Timed calls go on in both cases, since RunTimedCalls asks only whether
    // the owner is destroyed.
    for (auto& c : o.components_) StopRoutinesOf(*c);
}

// --- routines and timed calls ------------------------------------------------------------

RoutineHandle World::StartRoutine(Component& owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    if (owner.destroyed_ || !owner.Object().ActiveInHierarchy()) {
        log_.Write(core_log::kRoutineOnInactive,
                   "Routine couldn't be started because the object \"" + owner.Object().Path() + "\" is inactive");
        // Release has handed the coroutine over, so it must be destroyed by hand on this path.
        h.destroy();
        return {};
    }
    std::uint64_t id = nextRoutineId_++;
    routines_.push_back({h, &owner, id, 0, 0, RoutineWait::Kind::None, false, false});
    // The first stretch runs at once, up to the routine's first wait. If it ends there, the
    // returned handle names a dead entry, and stopping it does nothing.
    RunRoutine(routines_.size() - 1);
    return {id};
}

void World::RunRoutine(std::size_t index) {
    Routine::Handle h = routines_[index].handle;
    // While this is set EndRoutine only marks the entry dead, because a coroutine must not be
    // destroyed while it is executing.
    routines_[index].running = true;
    h.resume();
    RoutineEntry& e = routines_[index];  // routines started meanwhile may have moved the list
    e.running = false;
    if (e.dead || h.done()) {
        e.dead = true;
        h.destroy();
        e.handle = {};
    } else {
        const RoutineWait& wait = h.promise().wait;
        e.waitKind = wait.kind;
        // At the earliest the next frame: a routine started in an Update of frame 10 is not
        // resumed by the ResumeRoutines of frame 10, but in frame 11.
        e.wakeFrame = time_.frameCount + 1;
        e.wakeTime = time_.time + wait.seconds;
    }
}

void World::EndRoutine(RoutineEntry& e) {
    e.dead = true;
    // A routine that stops itself, or is stopped from what it called, is destroyed by
    // RunRoutine once it has given control back.
    if (!e.running) {
        e.handle.destroy();
        e.handle = {};
    }
}

void World::StopRoutine(RoutineHandle handle) {
    if (!handle) return;
    for (RoutineEntry& e : routines_) {
        if (e.id != handle.id || e.dead) continue;
        EndRoutine(e);
        return;
    }
}

void World::StopRoutinesOf(const Component& owner) {
    for (RoutineEntry& e : routines_) {
        if (e.owner == &owner && !e.dead) EndRoutine(e);
    }
}

void World::ResumeRoutines() {
    inRoutinePhase_ = true;
    const std::size_t n = routines_.size();  // routines started during this pass wait for the next frame
    for (std::size_t i = 0; i < n; ++i) {
        {
            const RoutineEntry& e = routines_[i];
            if (e.dead || time_.frameCount < e.wakeFrame) continue;
            // With a wake time of 2.0 and a clock at 1.9999995, the slack brings the sum to
            // 2.0000005 and the routine wakes now instead of a frame later.
            if (e.waitKind == RoutineWait::Kind::Time && time_.time + kTimeSlack < e.wakeTime) continue;
        }
        // May append to routines_ and move it, so the reference above is kept in a scope of its
        // own. Entries are erased only after the loop, which keeps the indexes good.
        RunRoutine(i);
    }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const RoutineEntry& e) { return e.dead; }),
                    routines_.end());
    inRoutinePhase_ = false;
}

std::size_t World::LiveRoutineCount() const {
    return static_cast<std::size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](const RoutineEntry& e) { return !e.dead; }));
}

void World::ScheduleCall(Component& owner, void (Component::*method)(), float delay) {
    if (owner.destroyed_) return;  // its memory goes at the end of the frame
    // Even with a delay of 0 the call waits for the next frame, so a method that schedules itself
    // again runs once a frame and not in an endless loop.
    timedCalls_.push_back({&owner, method, time_.time + static_cast<double>(delay), time_.frameCount + 1, false});
}

void World::CancelCall(const Component& owner, void (Component::*method)()) {
    for (TimedCall& tc : timedCalls_) {
        if (tc.owner == &owner && tc.method == method) tc.dead = true;
    }
}

void World::RunTimedCalls() {
    const std::size_t n = timedCalls_.size();
    bool ran = false;
    for (std::size_t i = 0; i < n; ++i) {
        // A copy, since the method called may schedule more calls and so move the list.
        TimedCall tc = timedCalls_[i];
        if (tc.dead || time_.frameCount < tc.notBeforeFrame || time_.time + kTimeSlack < tc.dueTime) continue;
        // Marked before the call: if the method schedules itself again, that is a new entry, and
        // this one is spent.
        timedCalls_[i].dead = true;
        ran = true;
        if (!tc.owner->destroyed_) (tc.owner->*tc.method)();
    }
    if (ran) {
        timedCalls_.erase(
            std::remove_if(timedCalls_.begin(), timedCalls_.end(), [](const TimedCall& t) { return t.dead; }),
            timedCalls_.end());
    }
}

// --- the frame ---------------------------------------------------------------------------

void World::RunStarts() {
    // Starts may enable more components; they start in this same pass.
    std::size_t i = 0;
    while (i < startQueue_.size()) {
        Component* c = startQueue_[i++];
        // Cleared even when the component is skipped below, so one that was disabled before its
        // Start is queued again when it is next enabled.
        c->startQueued_ = false;
        if (c->destroyed_ || c->started_ || !c->IsActiveAndEnabled()) continue;
        c->started_ = true;
        c->Start();
    }
    startQueue_.clear();
}

// Closes the holes without changing the order: [A, null, B] becomes [A, B], and B's slot goes from
// 2 to 1.
void World::Compact(std::vector<Component*>& list, bool late) {
    std::size_t out = 0;
    for (Component* c : list) {
        if (!c) continue;
        (late ? c->lateSlot_ : c->updateSlot_) = static_cast<std::int32_t>(out);
        list[out++] = c;
    }
    list.resize(out);
}

void World::RunUpdates(std::vector<Component*>& list, bool late) {
    // Only a list with holes: without them every slot is already its place.
    bool& holes = late ? lateHoles_ : updateHoles_;
    if (holes) {
        Compact(list, late);
        holes = false;
    }
    // Components added during the pass lie beyond this count and wait for the next one.
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c || !c->started_) continue;
        if (late) {
            c->LateUpdate();
            if (!c->wantsLateUpdate_ && c->lateSlot_ >= 0) {
                // Goes by the component's slot and not by `i`: during the call it may have left
                // the list, giving -1, or left and rejoined at another place.
                list[static_cast<std::size_t>(c->lateSlot_)] = nullptr;
                holes = true;
                c->lateSlot_ = -1;
            }
        } else {
            c->Update();
            if (!c->wantsUpdate_ && c->updateSlot_ >= 0) {
                list[static_cast<std::size_t>(c->updateSlot_)] = nullptr;
                holes = true;
                c->updateSlot_ = -1;
            }
        }
    }
}

void World::Step(float dt, bool draw) {
    time_.unscaledDeltaTime = dt;
    // With a dt of 0.02 and a timeScale of 0.5, game time gains 0.01 and unscaled time 0.02. At a
    // scale of 0 timed waits stand still, but frames still count, so routines waiting for a frame
    // go on.
    time_.deltaTime = dt * time_.timeScale;
    time_.time += static_cast<double>(time_.deltaTime);
    time_.unscaledTime += static_cast<double>(dt);
    ++time_.frameCount;

    input_.BeginFrame();
    // Before the updates, so a component enabled in the last frame gets its Start and first Update
    // in the same frame.
    RunStarts();
    physics_->Step(time_.deltaTime);
    RunUpdates(updateList_, false);
    RunTimedCalls();
    ResumeRoutines();
    RunUpdates(lateList_, true);
    if (draw) Redraw();
    audio_->Update(time_.unscaledTime);

    // End of frame: deferred destruction, then a pending scene load.
    for (std::size_t i = 0; i < pendingDestroy_.size(); ++i) DestroyNow(*pendingDestroy_[i]);
    pendingDestroy_.clear();
    if (pendingScene_) {
        const SceneEntry* next = pendingScene_;
        // Cleared before the change, so a LoadScene called from a hook of either scene is kept for
        // the end of the next frame.
        pendingScene_ = nullptr;
        UnloadScene();
        BuildScene(*next);
    }
    ReleaseGraveyard();
    settings_->Tick(time_.unscaledTime);
}

void World::Redraw() {
    // Drawing comes first, so a capture is taken after this frame's rendering.
    if (onRender) onRender(*this);
    // Captures wait for a frame that is drawn.
    for (const std::filesystem::path& file : pendingCaptures_) {
        if (!captureScreen) {
            log_.Write(core_log::kCaptureUnsupported,
                       "Screen capture to " + file.string() + " failed: this platform cannot capture the screen");
        } else {
            std::shared_ptr<const Texture> picture = captureScreen(*this, file);
            if (!picture) log_.Write(core_log::kCaptureFailed, "Screen capture to " + file.string() + " failed");
            KeepCapture(file, std::move(picture));  // a failed one forgets the earlier picture
        }
    }
    pendingCaptures_.clear();
}

void World::RequestScreenCapture(const std::filesystem::path& file) {
    // Relative names are resolved here, so the list and the kept captures hold the full path,
    // which CapturedPicture allows for.
    pendingCaptures_.push_back(file.is_absolute() ? file : dataFolder_ / file);
}

std::shared_ptr<const Texture> World::CapturedPicture(const std::filesystem::path& file) const {
    // Asked for by the name it was captured as, or by its path in the data folder.
    const std::filesystem::path inData = dataFolder_ / file;
    for (const CapturedFile& c : captured_) {
        if (c.file == file || c.file == inData) return c.picture;
    }
    return nullptr;
}

void World::KeepCapture(const std::filesystem::path& file, std::shared_ptr<const Texture> picture) {
    // A screen's picture is megabytes: a tool that captures many files keeps only the latest.
    constexpr std::size_t kKeptCaptures = 4;
    // A file captured again leaves its old place and returns as the newest, so it pushes no other
    // picture out. With four others kept, the front one, the oldest, goes.
    std::erase_if(captured_, [&](const CapturedFile& c) { return c.file == file; });
    if (!picture) return;
    if (captured_.size() == kKeptCaptures) captured_.erase(captured_.begin());
    captured_.push_back({file, std::move(picture)});
}

// --- scenes ------------------------------------------------------------------------------

void World::AddScene(SceneEntry entry) { scenes_.push_back(std::move(entry)); }

const SceneEntry* World::FindScene(int buildIndex) const {
    for (const SceneEntry& s : scenes_) {
        if (s.buildIndex == buildIndex) return &s;
    }
    return nullptr;
}

const SceneEntry* World::FindScene(std::string_view name) const {
    for (const SceneEntry& s : scenes_) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

void World::LoadScene(int buildIndex) {
    if (const SceneEntry* s = FindScene(buildIndex)) {
        // Only noted: Step makes the change at the end of the frame. The last valid request wins,
        // and an unknown scene leaves an earlier request standing.
        pendingScene_ = s;
    } else {
        log_.Write(core_log::kSceneNotInBuild, "Scene with build index " + std::to_string(buildIndex) +
                                                   " couldn't be loaded: it is not in the build");
    }
}

void World::LoadScene(std::string_view name) {
    if (const SceneEntry* s = FindScene(name)) {
        pendingScene_ = s;
    } else {
        log_.Write(core_log::kSceneNotInBuild,
                   "Scene '" + std::string(name) + "' couldn't be loaded: it is not in the build");
    }
}

// Changes scene before returning instead of at the end of the frame, and frees the old scene's
// objects as well, so the caller must hold no pointers to them. An unknown index leaves the
// current scene as it is.
bool World::LoadSceneNow(int buildIndex) {
    const SceneEntry* s = FindScene(buildIndex);
    if (!s) return false;
    UnloadScene();
    BuildScene(*s);
    ReleaseGraveyard();
    return true;
}

bool World::LoadSceneNow(std::string_view name) {
    const SceneEntry* s = FindScene(name);
    if (!s) return false;
    UnloadScene();
    BuildScene(*s);
    ReleaseGraveyard();
    return true;
}

void World::UnloadScene() {
    // Gathered first, because DestroyNow takes each root out of roots_ and would upset a loop over
    // it.
    std::vector<SceneObject*> leaving;
    for (SceneObject* root : roots_) {
        if (!root->persistent_) leaving.push_back(root);
    }
    for (SceneObject* root : leaving) DestroyNow(*root);
    // Hooks of the leaving objects may have asked for more to go (a persistent object, say).
    for (std::size_t i = 0; i < pendingDestroy_.size(); ++i) DestroyNow(*pendingDestroy_[i]);
    pendingDestroy_.clear();
}

void World::BuildScene(const SceneEntry& entry) {
    // Set before building, so the builder and the hooks already find the new scene as the active
    // one.
    activeScene_ = &entry;
    // The scene is one batch: no Awake of its objects runs until the builder has finished, so they
    // can find each other whatever the order they were made in.
    BeginConstruction();
    if (entry.build) entry.build(*this);
    EndConstruction();
}

}  // namespace engine
