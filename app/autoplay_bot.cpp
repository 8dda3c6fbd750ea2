#include "app/autoplay_bot.h"

#include <algorithm>
#include <cmath>

#include "engine/render/camera.h"
#include "run/game_manager.h"
#include "run/obstacle_controller.h"
#include "run/player_controller.h"

namespace hop::app {

namespace {
constexpr float kPointerDepth = 10;
// Keep the pointer on the right of world x = 0: there the ball follows the drag one to one.
constexpr float kGripMargin = 0.3f;
}  // namespace

float AutoplayBot::ScreenXFor(engine::World& world, float worldX) const {
    const engine::Camera* camera = world.MainCamera();
    const engine::ScreenSize& screen = world.Screen();
    engine::Vec3 mid = camera->ScreenToWorldPoint(
        {static_cast<float>(screen.width) * 0.5f, static_cast<float>(screen.height) * 0.5f, kPointerDepth});
    mid.x = worldX;
    return camera->WorldToScreenPoint(mid).x;
}

bool AutoplayBot::PickTarget(engine::World& /*world*/, float ballZ) {
    GameManager* gm = GameManager::Instance;
    PathController* next = nullptr;
    for (PathController* tile : gm->listPathControl.items) {
        if (!tile->Object().ActiveInHierarchy()) continue;
        float z = tile->GetTransform().Position().z;
        // The tile this hop comes down on: until the landing frame it lies ahead of the ball.
        if (z > ballZ + 1e-3f && (!next || z < next->GetTransform().Position().z)) next = tile;
    }
    if (!next) return false;
    // A reload makes new tiles, and one may sit where an old one was: the run counts too.
    if (target_.tile != next || target_.run != gm) {
        target_.tile = next;
        target_.run = gm;
        seenCount_ = 0;
        // A coin without an obstacle beside it tempts now and then; otherwise the centre.
        float offset = 0;
        bool blocked = false;
        float coinSide = 0;
        for (const engine::Transform* child : next->GetTransform().Children()) {
            const engine::SceneObject& o = child->Object();
            if (!o.ActiveInHierarchy()) continue;
            if (o.GetComponent<ObstacleController>()) blocked = true;
            if (o.GetComponent<CoinController>()) coinSide = child->LocalPosition().x;
        }
        if (coinSide != 0 && !blocked && random_.Value() < skill_.coinGreed) offset = coinSide;
        target_.aimOffset = offset + random_.Range(-skill_.aimError, skill_.aimError);
    }
    float x = next->GetTransform().Position().x;
    if (seenCount_ < static_cast<int>(seenX_.size())) {
        seenX_[static_cast<std::size_t>(seenCount_++)] = x;
    } else {
        std::rotate(seenX_.begin(), seenX_.begin() + 1, seenX_.end());
        seenX_.back() = x;
    }
    return true;
}

void AutoplayBot::BeforeStep(engine::World& world) {
    GameManager* gm = GameManager::Instance;
    PlayerController* ball = PlayerController::Instance;
    const engine::Camera* camera = world.MainCamera();
    engine::Input& input = world.GetInput();
    if (!gm || !ball || !camera || gm->GameState() != GameState::Playing ||
        ball->PlayerState() != PlayerState::Living) {
        Release(world);
        return;
    }
    const engine::Vec3 b = ball->GetTransform().Position();
    if (!PickTarget(world, b.z)) return;

    // What it saw a few frames ago, carried forward by the slide it saw then.
    const int lag = std::min(skill_.reactionFrames, seenCount_ - 1);
    const int now = seenCount_ - 1;
    const float seen = seenX_[static_cast<std::size_t>(now - lag)];
    const float drift = lag > 0 ? (seen - seenX_[static_cast<std::size_t>(std::max(0, now - lag - 1))]) : 0.0f;
    const float aimX = seen + drift * static_cast<float>(lag) + target_.aimOffset;
    float want = std::clamp(aimX - b.x, -skill_.maxBallStep, skill_.maxBallStep);

    const engine::ScreenSize& screen = world.Screen();
    const float rightEdge = camera->ScreenToWorldPoint({static_cast<float>(screen.width), 0, kPointerDepth}).x;
    const float centreY = static_cast<float>(screen.height) * 0.6f;
    if (!held_) {
        // Put the finger down in the middle of the free right-hand strip.
        pointerWorldX_ = 0.5f * (kGripMargin + rightEdge - kGripMargin);
        input.QueuePointerDown(ScreenXFor(world, pointerWorldX_), centreY);
        held_ = true;
        ++presses_;
        return;
    }
    // The ball moves by the pointer's move times the steering gain over one frame.
    const float dt = world.Time().deltaTime > 0 ? world.Time().deltaTime : 1.0f / 60;
    const float gain = ball->thresholdSpeed * dt;
    float next = pointerWorldX_ + want / gain;
    if (next < kGripMargin || next > rightEdge - kGripMargin) {
        // Out of room on the screen: lift the finger and grip again next frame.
        Release(world);
        return;
    }
    if (std::fabs(next - pointerWorldX_) < 1e-5f) return;
    pointerWorldX_ = next;
    input.QueuePointerMove(ScreenXFor(world, pointerWorldX_), centreY);
}

void AutoplayBot::Release(engine::World& world) {
    if (!held_) return;
    world.GetInput().QueuePointerUp();
    held_ = false;
}

}  // namespace hop::app
