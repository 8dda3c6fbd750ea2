#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/frame_time.h"
#include "engine/core/inspect.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_id.h"

namespace engine {

class Collider;
class World;
class Random;
class Input;
class StoredSettings;

/// The tools' hooks (the scenario runner's `inspect` and `call`) are virtual where the tools
/// are built. The page has no tools: there they are plain functions that nothing calls, and
/// the linker drops them with all they reach.
#if HOP_TOOLS
#define HOP_TOOL_VIRTUAL virtual
#define HOP_TOOL_OVERRIDE override
#else
#define HOP_TOOL_VIRTUAL
#define HOP_TOOL_OVERRIDE
#endif

/// Gives a component class its type id, whose name is the class name tools see (the
/// scenario runner's `count`, `list`, `call`). For a class deriving from Component itself.
#define HOP_COMPONENT(Name) HOP_COMPONENT_OF(Name, ::engine::Component)

/// The same for a class deriving from Base, a component base declared with
/// HOP_COMPONENT_BASE (Graphic, Collider). Naming any other base fails to compile, so a
/// Text cannot be declared as a plain component and go unseen by GetComponent<Graphic>.
#define HOP_COMPONENT_OF(Name, Base)                                                            \
    HOP_ABSTRACT_TYPE_ID(Name, Base)                                                            \
    const ::engine::TypeId& GetTypeId() const override {                                        \
        static_assert(std::is_same_v<Name::ComponentBase, Base>,                                \
                      #Name " does not derive from " #Base ", or from a component base below it"); \
        return kTypeId;                                                                         \
    }

/// The id of an abstract class that components derive from (with HOP_COMPONENT_OF).
#define HOP_COMPONENT_BASE(Name, Base) \
    HOP_ABSTRACT_TYPE_ID(Name, Base)   \
    using ComponentBase = Name;

/// A behaviour on a scene object. The world calls the hooks: Awake once when the object is
/// first active, OnEnable / OnDisable as it becomes active and enabled or stops being so,
/// Start before the first Update, Update and LateUpdate every frame, OnTriggerEnter in the
/// physics step, OnDestroy when it goes.
class Component {
    HOP_TYPE_ID_ROOT(Component)
    /// The nearest class of this one's ancestors that components derive from.
    using ComponentBase = Component;

    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    std::string_view ClassName() const { return GetTypeId().name; }
    /// Writes the fields and properties tools may read.
    HOP_TOOL_VIRTUAL void Inspect(FieldWriter&) const {}
    /// Runs a named operation for a tool; false when this component has none by that name.
    HOP_TOOL_VIRTUAL bool Call(std::string_view /*method*/, const CallArgs& /*args*/) { return false; }

    SceneObject& Object() const { return *object_; }
    Transform& GetTransform() const { return object_->GetTransform(); }
    World& GetWorld() const { return object_->GetWorld(); }

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const { return enabled_ && object_->ActiveInHierarchy() && !destroyed_; }
    bool IsDestroyed() const { return destroyed_; }

    /// Runs the routine's first step now and the rest between frames; it ends when it
    /// returns, when it is stopped, or when this object stops being active in the scene.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    /// Calls `method` on this component after `delay` seconds of game time; survives the
    /// object's deactivation and ends with the component.
    template <class T>
    void Invoke(void (T::*method)(), float delay) {
        ScheduleCall(static_cast<void (Component::*)()>(method), delay);
    }
    template <class T>
    void CancelInvoke(void (T::*method)()) {
        CancelCall(static_cast<void (Component::*)()>(method));
    }

    // Shorthands for what nearly every behaviour reaches.
    float DeltaTime() const { return frameTime_->deltaTime; }
    Random& Rng() const;
    StoredSettings& Settings() const;
    Input& GetInput() const;
    void Log(LogCode code, std::string_view text) const;

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    // The defaults mark the component as not needing the call, so the world drops it from
    // its per-frame lists after the first frame.
    virtual void Update() { wantsUpdate_ = false; }
    virtual void LateUpdate() { wantsLateUpdate_ = false; }
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnDestroy() {}

private:
    friend class SceneObject;
    friend class World;
    friend class PhysicsWorld;
    void ScheduleCall(void (Component::*method)(), float delay);
    void CancelCall(void (Component::*method)());

    SceneObject* object_ = nullptr;
    // The world's clock, kept here: every slide and spin reads it each frame, and the
    // object's own first line is rarely in cache then.
    const FrameTime* frameTime_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool running_ = false;  // OnEnable seen without the matching OnDisable
    bool destroyed_ = false;
    bool wantsUpdate_ = true;
    bool wantsLateUpdate_ = true;
    std::int32_t updateSlot_ = -1;
    std::int32_t lateSlot_ = -1;
};

}  // namespace engine
