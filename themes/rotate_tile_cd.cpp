#include "themes/rotate_tile_cd.h"

namespace hop {

void RotateTileCd::Update() {
    engine::Transform& t = GetTransform();
    // The world up direction taken as Euler angles and applied in the object's own space.
    const engine::Vec3 up = t.Rotation() * engine::Vec3::Up();
    t.SetLocalRotation(t.LocalRotation() * engine::Quat::Euler(up * (speed * DeltaTime())));
}

void RotateTileCd::Inspect(engine::FieldWriter& w) const { w.Field("speed", speed); }

}  // namespace hop
