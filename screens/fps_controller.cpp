/*
 * Passes targetFps to the application once; changing the field later has no effect by itself.
 */
#include "screens/fps_controller.h"

#include "engine/core/world.h"

namespace hop {

void FPSController::Start() { GetWorld().App().targetFrameRate = targetFps; }

void FPSController::Inspect(engine::FieldWriter& w) const { w.Field("targetFps", targetFps); }

}  // namespace hop
