#include "engine/core/transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/assert.h"
#include "engine/core/scene_object.h"

namespace engine {

void Transform::MarkDirty(bool keepsZ, bool ownTurn) {
    ++version_;
    if (!keepsZ) ++zVersion_;
    if (!keepsZ && !ownTurn) ++pivotVersion_;
    // Before the early return, so a watcher misses no bump.
    if (watcher_ && !watcherTold_) {
        watcherTold_ = true;
        watcher_->PlacementChanged(watchTag_);
    }
    // A dirty transform's subtree is dirty already: reading a child's world matrix cleans
    // its parents first, so no descendant can be clean below a dirty ancestor. The same
    // holds for zDirty_, so a z change stops only where one went down before.
    if (dirty_ && (keepsZ || zDirty_)) return;
    dirty_ = true;
    zDirty_ = zDirty_ || !keepsZ;
    for (Transform* c : children_) c->MarkDirty(keepsZ);
}

const Mat4& Transform::LocalToWorld() const {
    if (dirty_) {
        if (localDirty_) {
            local_ = Mat4::Trs(localPosition_, localRotation_, localScale_);
            localDirty_ = false;
        } else {
            local_.m[12] = localPosition_.x;
            local_.m[13] = localPosition_.y;
            local_.m[14] = localPosition_.z;
        }
        world_ = parent_ ? parent_->LocalToWorld() * local_ : local_;
        dirty_ = false;
        zDirty_ = false;
    }
    return world_;
}

bool Transform::MoveKeepsZ(Vec3 from, Vec3 to) const {
    if (!SameBits(from.z, to.z)) return false;
    const bool sameX = SameBits(from.x, to.x);
    const bool sameY = SameBits(from.y, to.y);
    if (sameX && sameY) return true;
    // 0·x is only 0 for finite x.
    if (!std::isfinite(from.x) || !std::isfinite(from.y) || !std::isfinite(to.x) || !std::isfinite(to.y)) return false;
    if (!parent_) return true;
    if (parent_->dirty_) return false;  // its z row is not known without working it out
    // World z takes m[2]·x + m[6]·y from the local position.
    const Mat4& m = parent_->world_;
    return (sameX || m.m[2] == 0) && (sameY || m.m[6] == 0);
}

void Transform::SetLocalPosition(Vec3 p) {
    const bool keepsZ = MoveKeepsZ(localPosition_, p);
    localPosition_ = p;
    MarkDirty(keepsZ);
}

void Transform::SetLocalRotation(Quat q) {
    localRotation_ = q.Normalized();
    localDirty_ = true;
    MarkDirty(false, true);
}

void Transform::SetLocalScale(Vec3 s) {
    localScale_ = s;
    localDirty_ = true;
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
    // Spinners all turn by the same step about the same axis in a frame: keep the last turns,
    // two of them, so one odd turn a frame (the ball's roll) does not push the spinners' out.
    struct LastTurn {
        Vec3 axis{};
        float degrees = 0;
        Quat turn = Quat::AngleAxis(0, Vec3{});
    };
    struct LastTurns {
        LastTurn kept[2];
        int older = 0;  // the one the next new turn replaces
    };
    thread_local LastTurns last;
    auto same = [&](const LastTurn& t) {
        return SameBits(degrees, t.degrees) && SameBits(axis.x, t.axis.x) && SameBits(axis.y, t.axis.y) &&
               SameBits(axis.z, t.axis.z);
    };
    const LastTurn* hit = same(last.kept[0]) ? &last.kept[0] : (same(last.kept[1]) ? &last.kept[1] : nullptr);
    if (!hit) {
        LastTurn& slot = last.kept[last.older];
        slot = {axis, degrees, Quat::AngleAxis(degrees, axis)};
        last.older ^= 1;
        hit = &slot;
    }
    const Quat turn = hit->turn;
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
        auto self = std::find(siblings.begin(), siblings.end(), this);
        HOP_ASSERT(self != siblings.end(), "a child is among its parent's children");
        if (self != siblings.end()) siblings.erase(self);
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
        localDirty_ = true;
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
