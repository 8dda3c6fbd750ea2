/*
 * Keeps activeInHierarchy_ in step with an object's own switch, its parents and its destruction,
 * and finds objects by name. SetActive and OnParentChanged both lead to RefreshActivation, which
 * reports a change to the world and then passes it down to the children. While underConstruction_
 * is set, RefreshActivation does nothing.
 */
#include "engine/core/scene_object.h"

#include "engine/core/component.h"
#include "engine/core/world.h"

namespace engine {

SceneObject::SceneObject(World& world, std::string name)
    : world_(&world), name_(std::move(name)), transform_(*this) {}

// Defined here because destroying components_ needs the full Component type, which the header only
// declares.
SceneObject::~SceneObject() = default;

bool SceneObject::IsGone(const Component& c) { return c.destroyed_; }

bool SceneObject::IsPersistent() const {
    const Transform* t = &transform_;
    while (t->Parent()) t = t->Parent();
    // Only the root's flag counts, so every object of a tree gives the same answer.
    return t->Object().persistent_;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active || destroyed_) return;
    activeSelf_ = active;
    if (underConstruction_) return;
    Transform* parent = transform_.Parent();
    RefreshActivation(parent ? parent->Object().activeInHierarchy_ : true);
}

void SceneObject::RefreshActivation(bool parentActive) {
    if (underConstruction_) return;
    bool now = activeSelf_ && parentActive && !destroyed_;
    // Stopping here also spares the subtree: children of an object that is itself switched off see
    // no change when its parent flips.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (now) {
        // Index loops: a hook may add components or children while we walk.
        for (std::size_t i = 0; i < components_.size() && activeInHierarchy_; ++i) {
            world_->ComponentBecameActive(*components_[i]);
        }
    } else {
        world_->ObjectDeactivated(*this);
        for (std::size_t i = 0; i < components_.size(); ++i) world_->ComponentBecameInactive(*components_[i]);
    }
    for (std::size_t i = 0; i < transform_.ChildCount(); ++i) {
        // Passes the field rather than now, since a hook may have flipped it meanwhile.
        transform_.GetChild(i)->Object().RefreshActivation(activeInHierarchy_);
    }
}

void SceneObject::Attach(std::unique_ptr<Component> c) {
    c->object_ = this;
    c->frameTime_ = &world_->Time();
    Component& ref = *c;
    components_.push_back(std::move(c));
    // Comes last, so the world gets a component that is already listed and knows its object.
    world_->ComponentAttached(ref);
}

void SceneObject::OnParentChanged(SceneObject* oldParent) {
    Transform* parent = transform_.Parent();
    // Makes earlier sceneOrder_ numbers stale.
    ++world_->hierarchyVersion_;
    if (!oldParent) world_->RootRemoved(*this);
    if (!parent) world_->RootAdded(*this);
    RefreshActivation(parent ? parent->Object().activeInHierarchy_ : true);
}

SceneObject* SceneObject::FindChild(std::string_view path) {
    if (path.empty()) return this;
    std::size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (Transform* child : transform_.Children()) {
        SceneObject& o = child->Object();
        if (o.name_ != head) continue;
        if (rest.empty()) return &o;
        // Siblings may share a name, so a failed search under one moves on to the next.
        if (SceneObject* found = o.FindChild(rest)) return found;
    }
    return nullptr;
}

std::string SceneObject::Path() const {
    std::string path = name_;
    for (const Transform* t = transform_.Parent(); t; t = t->Parent()) path = t->Object().name_ + "/" + path;
    return path;
}

}  // namespace engine
