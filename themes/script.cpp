#include "themes/script.h"

namespace hop {

// A fixed turn per frame: the spin follows the frame rate.
void script::Update() { GetTransform().Rotate(engine::Vec3::Forward(), kDegreesPerFrame, engine::Space::Self); }

}  // namespace hop
