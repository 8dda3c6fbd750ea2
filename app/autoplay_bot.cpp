#include "app/autoplay_bot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "run/game_manager.h"
#include "run/obstacle_controller.h"
#include "run/player_controller.h"

namespace hop::app {

namespace {
// The finger rests a little below the middle of the screen, where a thumb would.
float FingerY(engine::World& world) { return static_cast<float>(world.Screen().height) * 0.6f; }
constexpr float kPointerDepth = 10;
// Keep the pointer on the right of world x = 0: there the ball follows the drag one to one.
constexpr float kGripMargin = 0.3f;
// The expert: how far inside the centre point (or the tile) it lands, the berth it gives an
// obstacle beyond touching it, and the room (ball units) it wants for the finger.
constexpr float kLandingMargin = 0.05f;
constexpr float kObstacleBerth = 0.05f;
constexpr float kGripReserve = 0.2f;  // pointer units from the strip's ends
constexpr float kLeastRoom = 0.02f;
constexpr float kLandingRoom = 0.8f;

/// The active tile a hop ending at `z` comes down on.
const PathController* TileAt(float z) {
    const GameManager* gm = GameManager::Instance;
    const PathController* found = nullptr;
    for (const PathController* tile : gm->listPathControl.items) {
        if (!tile->Object().ActiveInHierarchy()) continue;
        const float d = std::fabs(tile->GetTransform().Position().z - z);
        if (d < 1 && (!found || d < std::fabs(found->GetTransform().Position().z - z))) found = tile;
    }
    return found;
}

/// Where the arc has the ball at the end of the frame `ahead` frames from now (1: the coming
/// one); past this hop's landing, on the next hop as the ball would plan it now.
engine::Vec3 ArcPoint(const PlayerController& ball, int ahead) {
    const std::vector<engine::Vec3>& points = ball.HopPoints();
    const int n = static_cast<int>(points.size());
    const int at = ball.HopPoint() + ahead;
    if (at < n) return points[static_cast<std::size_t>(at)];
    // The landing frame leaves the ball where the hop ended, as the next hop's first point.
    const engine::Vec3 from = points.back();
    const engine::Vec3 to = from + (points.back() - points.front());
    const engine::Vec3 top = (from + to) * 0.5f + engine::Vec3{0, static_cast<float>(ball.bouncingHeight), 0};
    const float t = static_cast<float>(at - n) / static_cast<float>(std::max(1, ball.movingPoints));
    return PlayerController::CalculateQuadraticBezierPoint(std::min(t, 1.0f), from, top, to);
}
}  // namespace

std::optional<BotLevel> ParseBotLevel(std::string_view word) {
    if (word == "human") return BotLevel::Human;
    if (word == "expert") return BotLevel::Expert;
    return std::nullopt;
}

const char* ToString(BotLevel level) { return level == BotLevel::Expert ? "expert" : "human"; }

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
    if (!gm || !ball || !camera || gm->GameState() != GameState::Playing ||
        ball->PlayerState() != PlayerState::Living) {
        Release(world);
        return;
    }
    if (level_ == BotLevel::Expert) {
        PlayExpert(world, *ball);
    } else {
        PlayHuman(world, *ball);
    }
}

void AutoplayBot::PlayHuman(engine::World& world, const PlayerController& ball) {
    const engine::Camera* camera = world.MainCamera();
    engine::Input& input = world.GetInput();
    const engine::Vec3 b = ball.GetTransform().Position();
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
    const float centreY = FingerY(world);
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
    const float gain = ball.thresholdSpeed * dt;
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

// --- the expert ----------------------------------------------------------------------------

float AutoplayBot::LandingX(const PathController& tile, const PlayerController& ball, float dt) {
    return tile.PositionAfter(std::max(0, ball.FramesToLanding()), dt).x;
}

void AutoplayBot::PlayExpert(engine::World& world, const PlayerController& ball) {
    const std::vector<engine::Vec3>& points = ball.HopPoints();
    const int framesLeft = ball.FramesToLanding();
    if (points.empty() || framesLeft < 0) return;
    const PathController* tile = TileAt(points.back().z);
    if (!tile) return;
    const float dt = world.Time().deltaTime > 0 ? world.Time().deltaTime : 1.0f / 60;
    const float gain = ball.thresholdSpeed * dt;
    const GripArea area = GripAreaOf(world);
    const float x = ball.GetTransform().Position().x;
    // Where the finger can take the ball by the end of this frame.
    const float reachLeft = held_ ? x + (area.left - pointerWorldX_) * gain : x;
    const float reachRight = held_ ? x + (area.right - pointerWorldX_) * gain : x;
    const float landingX = LandingX(*tile, ball, dt);
    const float far = std::numeric_limits<float>::infinity();
    // Aim at where the ball must be when the landing frame ends, and get there early.
    std::optional<float> to = framesLeft == 0 ? LandingSpot(ball, *tile, dt, reachLeft, reachRight)
                                              : LandingSpot(ball, *tile, dt, -far, far);
    const float aim = to.value_or(landingX);

    if (!held_) {
        // Down where the finger comes to rest near the middle once the ball is there.
        const float mid = 0.5f * (area.left + area.right);
        Press(world, std::clamp(mid - (aim - x) / gain, area.left + kGripReserve, area.right - kGripReserve));
        return;
    }
    if (framesLeft > 0) {
        FindGaps(ball, 1, dt);
        to = ClearX(reachLeft, reachRight, aim);
    }
    if (!to) to = std::clamp(aim, reachLeft, reachRight);  // nothing clear: the nearest it can get

    // Lifting the finger leaves the ball where it is for this frame and the next.
    auto canLift = [&] {
        if (framesLeft < 3) return false;
        for (int ahead = 1; ahead <= 2; ++ahead) {
            FindGaps(ball, ahead, dt);
            if (!Clear(x)) return false;
        }
        return true;
    };
    const bool reached = std::fabs(aim - *to) < 1e-3f;
    const float roomLeft = (pointerWorldX_ - area.left) * gain;
    const float roomRight = (area.right - pointerWorldX_) * gain;
    const bool outOfRoom = !reached && (aim < *to ? roomLeft : roomRight) < kLeastRoom;
    // Waiting at the aim with the finger off the middle: the landing frame may need a quick
    // move either way, so grip again nearer the middle.
    const bool cramped = reached && std::fabs(*to - x) < kLeastRoom && std::min(roomLeft, roomRight) < kLandingRoom;
    if ((outOfRoom || cramped) && canLift()) {
        Release(world);
        return;
    }
    if (std::fabs(*to - x) < 1e-5f) return;
    MovePointer(world, pointerWorldX_ + (*to - x) / gain);
}

std::optional<float> AutoplayBot::LandingSpot(const PlayerController& ball, const PathController& tile, float dt,
                                              float from, float to) {
    // The ray looks for the tile where it stands at the end of the frame before; the ball
    // stays put through the landing frame, and the tile's obstacles slide on past it.
    const int framesLeft = std::max(0, ball.FramesToLanding());
    const float shift = LandingX(tile, ball, dt) - tile.GetTransform().Position().x;
    FindGaps(ball, framesLeft + 1, dt);
    // Over the centre point if it can be there clear of the obstacles, else anywhere on the tile.
    for (const engine::SceneObject* part : {tile.centerPoint, &tile.Object()}) {
        const auto* box = part ? part->GetComponent<engine::BoxCollider>() : nullptr;
        if (!box) continue;
        const engine::Bounds b = box->WorldBounds();
        const float left = std::max(from, b.min.x + shift + kLandingMargin);
        const float right = std::min(to, b.max.x + shift - kLandingMargin);
        if (std::optional<float> x = ClearX(left, right, 0.5f * (b.min.x + b.max.x) + shift)) return x;
    }
    return std::nullopt;
}

void AutoplayBot::FindGaps(const PlayerController& ball, int ahead, float dt) {
    gaps_.clear();
    GameManager* gm = GameManager::Instance;
    if (!gm) return;
    const engine::Vec3 at = ArcPoint(ball, ahead);
    const float radius = (ball.sphereCollider ? ball.sphereCollider->WorldRadius() : 0.5f) + kObstacleBerth;
    for (const engine::SceneObject* obstacle : gm->listObstacle.items) {
        if (!obstacle->ActiveInHierarchy()) continue;
        const auto* box = obstacle->GetComponent<engine::BoxCollider>();
        const engine::Transform* holder = obstacle->GetTransform().Parent();
        if (!box || !holder) continue;
        const engine::Bounds b = box->WorldBounds();
        const float dy = std::max({0.0f, b.min.y - at.y, at.y - b.max.y});
        const float dz = std::max({0.0f, b.min.z - at.z, at.z - b.max.z});
        const float room = radius * radius - dy * dy - dz * dz;
        if (room <= 0) continue;
        // It rides on its tile: where the tile's slide takes it by then.
        float shift = 0;
        if (const auto* tile = holder->Object().GetComponent<PathController>()) {
            shift = tile->PositionAfter(ahead, dt).x - tile->GetTransform().Position().x;
        }
        const float reach = std::sqrt(room);
        gaps_.push_back({b.min.x + shift - reach, b.max.x + shift + reach});
    }
}

bool AutoplayBot::Clear(float x) const {
    return std::none_of(gaps_.begin(), gaps_.end(), [x](const Gap& g) { return x > g.left && x < g.right; });
}

std::optional<float> AutoplayBot::ClearX(float from, float to, float aim) const {
    if (from > to) return std::nullopt;
    std::optional<float> best;
    auto consider = [&](float x) {
        x = std::clamp(x, from, to);
        if (Clear(x) && (!best || std::fabs(x - aim) < std::fabs(*best - aim))) best = x;
    };
    consider(aim);
    for (const Gap& g : gaps_) {
        consider(g.left);
        consider(g.right);
    }
    return best;
}

// --- the finger ----------------------------------------------------------------------------

AutoplayBot::GripArea AutoplayBot::GripAreaOf(engine::World& world) const {
    const engine::Camera* camera = world.MainCamera();
    const engine::ScreenSize& screen = world.Screen();
    const float rightEdge = camera->ScreenToWorldPoint({static_cast<float>(screen.width), 0, kPointerDepth}).x;
    return {kGripMargin, rightEdge - kGripMargin};
}

void AutoplayBot::Press(engine::World& world, float pointerX) {
    pointerWorldX_ = pointerX;
    world.GetInput().QueuePointerDown(ScreenXFor(world, pointerWorldX_), FingerY(world));
    held_ = true;
    ++presses_;
}

void AutoplayBot::MovePointer(engine::World& world, float pointerX) {
    pointerWorldX_ = pointerX;
    world.GetInput().QueuePointerMove(ScreenXFor(world, pointerWorldX_), FingerY(world));
}

void AutoplayBot::Release(engine::World& world) {
    if (!held_) return;
    world.GetInput().QueuePointerUp();
    held_ = false;
}

}  // namespace hop::app
