/*
 * Holds the camera's z gap to the ball. Start sets the frame rate and measures the gap once;
 * Update then moves the camera along z while the game is Playing, and a separate routine glides x
 * to the centre line, so the two can overlap.
 */
#include "run/camera_controller.h"

#include <cmath>

#include "engine/core/world.h"
#include "run/game_manager.h"
#include "run/player_controller.h"

namespace hop {

using engine::Vec3;

void CameraController::Start() {
    engine::AppSettings& app = GetWorld().App();
    app.vSyncCount = 0;
    app.targetFrameRate = 60;
    if (PlayerController* ball = PlayerController::Instance) {
        float ballZ = ball->GetTransform().Position().z;
        originalZDistance = std::fabs(std::fabs(GetTransform().Position().z) - std::fabs(ballZ));
    }
}

void CameraController::Update() {
    GameManager* gm = GameManager::Instance;
    PlayerController* ball = PlayerController::Instance;
    if (!gm || !ball || gm->GameState() != GameState::Playing) return;
    engine::Transform& tr = GetTransform();
    Vec3 position = tr.Position();
    float a = ball->GetTransform().Position().z - position.z;
    // The shift is an absolute value, so the target never lies behind the camera: with a starting
    // gap of 8 and a gap of 10 now, it is 2 ahead.
    Vec3 target = position + Vec3{0, 0, std::fabs(originalZDistance - std::fabs(a))};
    tr.SetPosition(engine::SmoothDamp(position, target, velocity, smoothTime, DeltaTime()));
}

void CameraController::MoveToCenter(float time) { StartRoutine(MovingToCenter(time)); }

engine::Routine CameraController::MovingToCenter(float time) {
    engine::Transform& tr = GetTransform();
    const float startX = tr.Position().x;
    const float endX = kCenterX;
    float t = 0;
    while (t < time) {
        t += DeltaTime();
        // Read again each frame, so the z that Update sets meanwhile is kept. With a time of zero
        // or less the loop never runs and x stays.
        Vec3 p = tr.Position();
        tr.SetPosition({engine::Lerp(startX, endX, t / time), p.y, p.z});
        co_await engine::NextFrame{};
    }
}

void CameraController::Inspect(engine::FieldWriter& w) const {
    w.Field("smoothTime", smoothTime);
    w.Field("velocity", velocity);
    w.Field("originalZDistance", originalZDistance);
}

bool CameraController::Call(std::string_view method, const engine::CallArgs& args) {
    if (method != "MoveToCenter") return false;
    args.Expect(1);
    MoveToCenter(args.Float(0));
    return true;
}

}  // namespace hop
