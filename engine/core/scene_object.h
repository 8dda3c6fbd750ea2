#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/transform.h"
#include "engine/core/type_id.h"

namespace engine {

class Component;
class World;

/// A named, tagged object of a scene with its transform and components. "Active in the
/// scene" means active itself and under active parents; pools rely on exactly that.
class SceneObject {
public:
    SceneObject(World& world, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    World& GetWorld() const { return *world_; }
    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    /// True once Destroy has taken effect (the memory goes at the end of the frame).
    bool IsDestroyed() const { return destroyed_; }
    bool IsPersistent() const;

    template <class T, class... A>
    T* AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* t = As<T>(c.get()); t && !IsGone(*c)) return t;
        }
        return nullptr;
    }
    /// This object first, then its descendants depth first; inactive ones only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform_.Children()) {
            if (T* t = child->Object().GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& c : components_) {
            if (auto* t = As<T>(c.get()); t && !IsGone(*c)) out.push_back(t);
        }
        for (Transform* child : transform_.Children()) child->Object().GetComponentsInChildren(out, includeInactive);
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    /// The child with this name, or a path of names joined by '/'.
    SceneObject* FindChild(std::string_view path);
    /// Names from the scene root joined by '/'.
    std::string Path() const;

private:
    friend class World;
    friend class Transform;
    static bool IsGone(const Component& c);
    void Attach(std::unique_ptr<Component> c);
    void OnParentChanged(SceneObject* oldParent);
    void RefreshActivation(bool parentActive);

    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // becomes true when the world first activates it
    bool destroyed_ = false;
    bool persistent_ = false;         // survives scene loads (roots only)
    bool underConstruction_ = false;  // hooks wait until the builder has finished
    std::size_t ownerIndex_ = 0;      // slot in the world's object list
    std::uint32_t sceneOrder_ = 0;    // the world's numbering, valid while its hierarchy holds
};

}  // namespace engine
