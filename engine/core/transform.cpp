#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/scene_object.h"

namespace engine {

void Transform::MarkDirty() {
    ++version_;
    // A dirty transform's subtree is dirty already: reading a child's world matrix cleans
    // its parents first, so no descendant can be clean below a dirty ancestor.
    if (dirty_) return;
    dirty_ = true;
    for (Transform* c : children_) c->MarkDirty();
}

const Mat4& Transform::LocalToWorld() const {
    if (dirty_) {
        Mat4 local = Mat4::Trs(localPosition_, localRotation_, localScale_);
        world_ = parent_ ? parent_->LocalToWorld() * local : local;
        dirty_ = false;
    }
    return world_;
}

void Transform::SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    MarkDirty();
}

void Transform::SetLocalRotation(Quat q) {
    localRotation_ = q.Normalized();
    MarkDirty();
}

void Transform::SetLocalScale(Vec3 s) {
    localScale_ = s;
    MarkDirty();
}

void Transform::SetPosition(Vec3 p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

Quat Transform::Rotation() const {
    return parent_ ? (parent_->Rotation() * localRotation_).Normalized() : localRotation_;
}

void Transform::SetRotation(Quat q) {
    SetLocalRotation(parent_ ? parent_->Rotation().Inverse() * q : q);
}

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
    SetPosition(p);
    SetRotation(q);
}

Vec3 Transform::LossyScale() const {
    const Mat4& m = LocalToWorld();
    Vec3 s{Vec3{m.m[0], m.m[1], m.m[2]}.Length(), Vec3{m.m[4], m.m[5], m.m[6]}.Length(),
           Vec3{m.m[8], m.m[9], m.m[10]}.Length()};
    // Keep the sign of a mirrored axis as the local scales give it.
    Vec3 sign{1, 1, 1};
    for (const Transform* t = this; t; t = t->parent_) {
        sign = Scale(sign, Vec3{t->localScale_.x < 0 ? -1.f : 1.f, t->localScale_.y < 0 ? -1.f : 1.f,
                                t->localScale_.z < 0 ? -1.f : 1.f});
    }
    return Scale(s, sign);
}

void Transform::Rotate(Vec3 axis, float degrees, Space space) {
    Quat turn = Quat::AngleAxis(degrees, axis);
    if (space == Space::Self) {
        SetLocalRotation(localRotation_ * turn);
    } else {
        SetRotation(turn * Rotation());
    }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this || (parent && parent->IsChildOf(*this))) return;
    Vec3 worldPos = Position();
    Quat worldRot = Rotation();
    Vec3 worldScale = LossyScale();

    Transform* oldParent = parent_;
    if (oldParent) {
        auto& siblings = oldParent->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);

    if (worldPositionStays) {
        if (parent_) {
            Vec3 ps = parent_->LossyScale();
            auto safeDiv = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : a; };
            localScale_ = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)};
            localRotation_ = (parent_->Rotation().Inverse() * worldRot).Normalized();
            localPosition_ = parent_->InverseTransformPoint(worldPos);
        } else {
            localScale_ = worldScale;
            localRotation_ = worldRot;
            localPosition_ = worldPos;
        }
    }
    MarkDirty();
    // Last: activation hooks may run here, and they must see the new placement.
    owner_->OnParentChanged(oldParent ? &oldParent->Object() : nullptr);
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &ancestor) return true;
    }
    return false;
}

}  // namespace engine
