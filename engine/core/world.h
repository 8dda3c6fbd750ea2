#pragma once
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/frame_time.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/storage/resources.h"

namespace engine {

class PhysicsWorld;
class StoredSettings;
class AudioSystem;
class Camera;
class RenderRegistry;
struct Texture;

/// A builder of a fresh object tree with its authored values: what the editor calls a prefab.
struct Template {
    std::string name;
    std::function<SceneObject*(World&)> build;
    explicit operator bool() const { return static_cast<bool>(build); }
};

/// One entry of the scene table: its build index, its name and the builder of its objects.
struct SceneEntry {
    int buildIndex = 0;
    std::string name;
    std::function<void(World&)> build;
};

class SettingsBackend;

/// What the world itself writes to the debug log.
namespace core_log {
inline constexpr LogCode kTemplateWithoutBuilder{"core.template.noBuilder", Severity::Error};
inline constexpr LogCode kRoutineOnInactive{"core.routine.inactive", Severity::Warning};
inline constexpr LogCode kSceneNotInBuild{"core.scene.notInBuild", Severity::Error};
inline constexpr LogCode kCaptureUnsupported{"core.capture.unsupported", Severity::Warning};
inline constexpr LogCode kCaptureFailed{"core.capture.failed", Severity::Error};
}  // namespace core_log

/// What the world needs from outside: where the stored settings live (a file, the
/// browser's storage) and the resources. Left empty, the store lives in memory and the
/// registry starts empty.
struct WorldServices {
    /// Makes the store's backend; it logs through the world's debug log.
    std::function<std::unique_ptr<SettingsBackend>(LogSink log)> settingsBackend;
    std::unique_ptr<Resources> resources;
    /// The app's persistent data folder (screenshots, analytics); empty: the current folder.
    std::filesystem::path dataFolder;
};

/// The engine's world: every scene object, the frame loop and the services the game
/// reaches through its components. Tests make one and throw it away.
class World {
public:
    explicit World(WorldServices services = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // --- objects ---------------------------------------------------------------------
    /// A new active object, at the root or under `parent`.
    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
    /// Runs the template's builder and places the new root in world space.
    SceneObject* Instantiate(const Template& t, Vec3 position, Quat rotation, SceneObject* parent = nullptr);
    /// Goes at the end of the frame, with its children.
    void Destroy(SceneObject* object);
    /// Goes now: hooks run at once; the memory is released at the end of the frame.
    void DestroyImmediate(SceneObject* object);
    void DontDestroyOnLoad(SceneObject* object);

    /// Root objects in scene order.
    const std::vector<SceneObject*>& Roots() const { return roots_; }
    /// Names from the root joined by '/'; the first match wins; inactive objects count.
    SceneObject* FindPath(std::string_view path) const;
    /// Every object with this name, in scene order, active or not.
    std::vector<SceneObject*> FindAllByName(std::string_view name) const;
    /// Visits every object in scene order (depth first).
    void ForEachObject(const std::function<void(SceneObject&)>& visit) const;
    /// The first active object with this tag, in scene order.
    SceneObject* FindWithTag(std::string_view tag) const;
    /// The object's place in scene order, the depth-first order ForEachObject visits. The
    /// scene is numbered afresh after its hierarchy changes: compare numbers read since.
    std::uint32_t SceneOrder(const SceneObject& object);
    /// Bumped whenever an object is made or moves to another parent, which may reorder the scene.
    std::uint64_t HierarchyVersion() const { return hierarchyVersion_; }
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        ForEachObject([&](SceneObject& o) {
            if (!found && (includeInactive || o.ActiveInHierarchy())) found = o.GetComponent<T>();
        });
        return found;
    }

    // --- scenes ----------------------------------------------------------------------
    void AddScene(SceneEntry entry);
    /// Replaces the current scene at the end of this frame.
    void LoadScene(int buildIndex);
    void LoadScene(std::string_view name);
    /// Replaces the current scene at once (tools and tests, between frames).
    bool LoadSceneNow(int buildIndex);
    bool LoadSceneNow(std::string_view name);
    const SceneEntry* FindScene(int buildIndex) const;
    const SceneEntry* FindScene(std::string_view name) const;
    /// The loaded scene, or null before the first load.
    const SceneEntry* ActiveScene() const { return activeScene_; }

    // --- the frame -------------------------------------------------------------------
    /// One frame of `dt` seconds: input, first-frame hooks, physics with trigger contacts,
    /// Update, timed calls and routines, LateUpdate, the render hook (when `draw`) with the
    /// screen captures asked for, then deferred destruction, a pending scene load and the
    /// autosave.
    void Step(float dt, bool draw = true);
    /// Draws the state as it stands (the render hook and the captures asked for), without
    /// a step: a display frame too short for one.
    void Redraw();
    /// Called once per frame after LateUpdate; the platform draws here.
    std::function<void(World&)> onRender;
    /// Captures the frame just drawn as the picture for `file`, which the platform also
    /// keeps as that PNG file; set by the platform. Null (after a log line) when it could not.
    std::function<std::shared_ptr<const Texture>(World&, const std::filesystem::path&)> captureScreen;
    /// Asks for the current frame to be captured as `file` once it has been drawn; a
    /// relative path is taken inside the data folder.
    void RequestScreenCapture(const std::filesystem::path& file);
    /// The picture last captured as `file` (its path, or its name in the data folder), kept
    /// in memory so the game shows it without reading it back, even where the file could not
    /// be written; null before the first capture and after a failed one. The few latest files
    /// are kept.
    std::shared_ptr<const Texture> CapturedPicture(const std::filesystem::path& file) const;
    const std::filesystem::path& DataFolder() const { return dataFolder_; }

    FrameTime& Time() { return time_; }
    const FrameTime& Time() const { return time_; }
    AppSettings& App() { return app_; }
    ScreenSize& Screen() { return screen_; }
    Random& Rng() { return random_; }
    Input& GetInput() { return input_; }
    DebugLog& Log() { return log_; }
    StoredSettings& Settings() { return *settings_; }
    Resources& Assets() { return *resources_; }
    PhysicsWorld& Physics() { return *physics_; }
    AudioSystem& Audio() { return *audio_; }
    /// What there is to draw, as the renderers register it.
    RenderRegistry& Renderables() { return *renderables_; }
    /// The first active, enabled camera tagged "MainCamera".
    Camera* MainCamera() const;

    /// Cameras report themselves while they are active and enabled.
    void RegisterCamera(Camera* camera) { cameras_.push_back(camera); }
    void UnregisterCamera(Camera* camera) { std::erase(cameras_, camera); }

    /// Stats for benchmarks and soak tests.
    std::size_t ObjectCount() const { return objects_.size(); }
    std::size_t LiveRoutineCount() const;
    std::size_t UpdateListSize() const { return updateList_.size(); }

private:
    friend class Component;
    friend class SceneObject;

    void KeepCapture(const std::filesystem::path& file, std::shared_ptr<const Texture> picture);

    struct RoutineEntry {
        Routine::Handle handle;
        Component* owner;
        std::uint64_t id;
        std::int64_t wakeFrame;
        double wakeTime;
        RoutineWait::Kind waitKind;
        bool running;
        bool dead;
    };
    struct TimedCall {
        Component* owner;
        void (Component::*method)();
        double dueTime;
        std::int64_t notBeforeFrame;
        bool dead;
    };

    // Construction: objects made by a builder get their hooks once the builder is done.
    void BeginConstruction();
    void EndConstruction();
    void Register(std::unique_ptr<SceneObject> object);
    void ActivateNew(SceneObject& object);

    // Hooks, driven by SceneObject and Component.
    void ComponentAttached(Component& c);
    void ComponentBecameActive(Component& c);
    void ComponentBecameInactive(Component& c);
    void ObjectDeactivated(SceneObject& o);
    void DestroyNow(SceneObject& o);
    void ReleaseGraveyard();

    RoutineHandle StartRoutine(Component& owner, Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopRoutinesOf(const Component& owner);
    void ResumeRoutines();
    /// Runs the routine at `index` up to its next wait, then forgets it or notes when it wakes.
    void RunRoutine(std::size_t index);
    /// Ends a routine: now, or as soon as it has stopped running.
    void EndRoutine(RoutineEntry& e);
    void ScheduleCall(Component& owner, void (Component::*method)(), float delay);
    void CancelCall(const Component& owner, void (Component::*method)());
    void RunTimedCalls();
    void RunStarts();
    void RunUpdates(std::vector<Component*>& list, bool late);
    static void Compact(std::vector<Component*>& list, bool late);
    void UnloadScene();
    void BuildScene(const SceneEntry& entry);
    void RootAdded(SceneObject& o);
    void RootRemoved(SceneObject& o);
    void NumberScene();

    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<SceneObject*> roots_;
    std::vector<std::unique_ptr<SceneObject>> graveyard_;
    std::vector<SceneObject*> pendingDestroy_;
    std::vector<SceneObject*> constructed_;
    int constructionDepth_ = 0;
    std::uint64_t hierarchyVersion_ = 0;
    std::uint64_t numberedVersion_ = ~std::uint64_t{0};  // the hierarchy the scene order was numbered in
    std::vector<SceneObject*> numberingStack_;

    std::vector<Component*> updateList_;
    std::vector<Component*> lateList_;
    bool updateHoles_ = false;  // a null entry in the list since it was last compacted
    bool lateHoles_ = false;
    std::vector<Component*> startQueue_;
    std::vector<RoutineEntry> routines_;
    std::vector<TimedCall> timedCalls_;
    std::uint64_t nextRoutineId_ = 1;
    bool inRoutinePhase_ = false;

    std::vector<Camera*> cameras_;
    std::vector<std::filesystem::path> pendingCaptures_;
    struct CapturedFile {
        std::filesystem::path file;
        std::shared_ptr<const Texture> picture;
    };
    std::vector<CapturedFile> captured_;  // the latest last
    std::filesystem::path dataFolder_;
    std::deque<SceneEntry> scenes_;  // a deque: the active entry is held by pointer
    const SceneEntry* activeScene_ = nullptr;
    const SceneEntry* pendingScene_ = nullptr;

    FrameTime time_;
    AppSettings app_;
    ScreenSize screen_;
    Random random_;
    Input input_;
    DebugLog log_;
    std::unique_ptr<StoredSettings> settings_;
    std::unique_ptr<Resources> resources_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<AudioSystem> audio_;
    std::unique_ptr<RenderRegistry> renderables_;
};

}  // namespace engine
