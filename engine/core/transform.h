#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class SceneObject;

enum class Space { Self, World };

/// Told when a watched transform's world placement may have changed, so a cache can keep a
/// list of what moved instead of looking at everything it holds every frame.
class TransformWatcher {
public:
    /// `tag` is the one given to Transform::Watch. Told once: the next bump is told again
    /// only after Transform::WatcherCaughtUp.
    virtual void PlacementChanged(std::uint32_t tag) = 0;

protected:
    ~TransformWatcher() = default;
};

/// Position, rotation and scale of a scene object relative to its parent, with the ordered
/// children. The world matrix is cached and recomputed only after a change up the chain.
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& Object() const { return *owner_; }

    Vec3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p);
    Quat LocalRotation() const { return localRotation_; }
    void SetLocalRotation(Quat q);
    Vec3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vec3 deg) { SetLocalRotation(Quat::Euler(deg)); }
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vec3 s);

    Vec3 Position() const { return LocalToWorld().Translation(); }
    void SetPosition(Vec3 p);
    Quat Rotation() const;
    void SetRotation(Quat q);
    Vec3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vec3 deg) { SetRotation(Quat::Euler(deg)); }
    /// The world scale, ignoring skew.
    Vec3 LossyScale() const;
    void SetPositionAndRotation(Vec3 p, Quat q);

    /// Turns by `degrees` about `axis`, given in this object's own axes or in world axes,
    /// keeping the position.
    void Rotate(Vec3 axis, float degrees, Space space = Space::Self);
    void Translate(Vec3 delta) { SetPosition(Position() + delta); }

    const Mat4& LocalToWorld() const;
    Mat4 WorldToLocal() const { return LocalToWorld().AffineInverse(); }
    Vec3 TransformPoint(Vec3 local) const { return LocalToWorld().MultiplyPoint(local); }
    Vec3 InverseTransformPoint(Vec3 world) const { return WorldToLocal().MultiplyPoint(world); }
    Vec3 TransformDirection(Vec3 local) const { return Rotation() * local; }

    Transform* Parent() const { return parent_; }
    /// Re-parents; with worldPositionStays the object keeps its world placement.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    std::size_t ChildCount() const { return children_.size(); }
    Transform* GetChild(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    const std::vector<Transform*>& Children() const { return children_; }
    /// The topmost transform above this one (itself when it has no parent).
    Transform& Root();
    bool IsChildOf(const Transform& ancestor) const;

    /// Bumped whenever the world placement may have changed; lets caches notice.
    std::uint32_t Version() const { return version_; }
    /// Bumped whenever the world z of anything this transform carries may have changed. A
    /// sideways move (no parent, or a parent whose z axis takes nothing from x or y) leaves
    /// it, so a cache filed by z can put off looking at the rest.
    std::uint32_t ZVersion() const { return zVersion_; }
    /// Bumped by every change but a sideways move (as ZVersion) or a turn of this transform
    /// itself (its local rotation): while it holds, the world z of its origin is the same and
    /// its world axes have at most turned about it.
    std::uint32_t PivotVersion() const { return pivotVersion_; }

    /// One watcher at a time, told at the first version bump after it caught up; null stops
    /// watching.
    void Watch(TransformWatcher* watcher, std::uint32_t tag = 0) {
        watcher_ = watcher;
        watchTag_ = tag;
        watcherTold_ = false;
    }
    TransformWatcher* Watcher() const { return watcher_; }
    std::uint32_t WatchTag() const { return watchTag_; }
    /// The watcher has looked at this placement: the next bump is told again.
    void WatcherCaughtUp() { watcherTold_ = false; }

private:
    friend class SceneObject;
    friend class World;
    // keepsZ: no world z below here can have changed. ownTurn: only this transform's local
    // rotation changed (its children's origins still move).
    void MarkDirty(bool keepsZ = false, bool ownTurn = false);
    bool MoveKeepsZ(Vec3 from, Vec3 to) const;

    SceneObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
    mutable Mat4 world_{};
    // The local matrix: a move only rewrites its translation, rotation and scale
    // changes make it afresh.
    mutable Mat4 local_{};
    mutable bool dirty_ = true;
    mutable bool zDirty_ = true;      // dirty by a change that may move something in z
    mutable bool localDirty_ = true;  // rotation or scale changed since local_ was made
    std::uint32_t version_ = 0;
    std::uint32_t zVersion_ = 0;
    std::uint32_t pivotVersion_ = 0;
    TransformWatcher* watcher_ = nullptr;
    std::uint32_t watchTag_ = 0;
    bool watcherTold_ = false;
};

}  // namespace engine
