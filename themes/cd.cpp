#include "themes/cd.h"

namespace hop {

// A fixed turn per frame: the spin follows the frame rate.
void cd::Update() { GetTransform().Rotate(engine::Vec3::Forward(), kDegreesPerFrame, engine::Space::Self); }

}  // namespace hop
