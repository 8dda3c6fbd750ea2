#pragma once
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace hop {

/// What a pool writes to the debug log.
namespace run_log {
inline constexpr engine::LogCode kPoolTemplateNotPooled{"run.pool.notPooled", engine::Severity::Error};
}  // namespace run_log

/// Copies of one template, reused: a copy is free whenever its object is not active in the
/// scene. Pools only grow, and only when every copy is in use.
template <class T>
class Pool {
public:
    /// The first free copy, or a new one made at the origin with `rotation`; either way
    /// inactive, for the caller to place and activate.
    T* Take(engine::World& world, const engine::Template& prefab, engine::Quat rotation) {
        for (T* item : items) {
            if (!ObjectOf(*item).ActiveInHierarchy()) return item;
        }
        engine::SceneObject* copy = world.Instantiate(prefab, engine::Vec3::Zero(), rotation);
        if (!copy) return nullptr;
        copy->SetActive(false);
        // Numbered, so every copy has a path of its own for tools and logs.
        copy->SetName(prefab.name + "#" + std::to_string(items.size() + 1));
        T* item = ItemOf(*copy);
        if (!item) {
            world.Log().Write(run_log::kPoolTemplateNotPooled,
                              "Pool: the template \"" + prefab.name + "\" lacks the pooled component");
            return nullptr;
        }
        items.push_back(item);
        return item;
    }

    std::vector<T*> items;

private:
    static engine::SceneObject& ObjectOf(engine::SceneObject& o) { return o; }
    static engine::SceneObject& ObjectOf(engine::Component& c) { return c.Object(); }
    static T* ItemOf(engine::SceneObject& o) {
        if constexpr (std::is_same_v<T, engine::SceneObject>) {
            return &o;
        } else {
            return o.GetComponent<T>();
        }
    }
};

}  // namespace hop
