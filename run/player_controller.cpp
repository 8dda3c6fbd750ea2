/*
 * Drives the ball through a run: a change of game state prepares it or starts a life, and a life
 * runs as coroutines beside the per-frame Update. The hop coroutine plans an arc, walks it, casts
 * a ray down, then either scores the landing and loops or starts the fall. It keeps the x it finds
 * while Update changes only x, so hop and drag can share the transform. A hop is paced by frames
 * or, in beat mode, by the song's clock, and lastZPos carries the depth where one life ended into
 * the next.
 */
#include "run/player_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/persistent_instance.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/storage/stored_settings.h"
#include "engine/ui/tween.h"
#include "engine/ui/ui_system.h"
#include "run/game_manager.h"
#include "run/score_manager.h"
#include "screens/character_manager.h"
#include "services/share_manager.h"
#include "services/sound_manager.h"

namespace hop {

using engine::NextFrame;
using engine::Vec3;
using MarquilGames::ScoreManager;
using MarquilGames::ShareManager;
using MarquilGames::SoundManager;

namespace {
// The song whose run shows the ball's alternative look when the first character is worn.
constexpr int kSpecialSong = 27;
constexpr float kPointerDepth = 10;
// The landing ray starts this far above the ball, so it reaches 2 - 0.5 = 1.5 units below the
// ball's position.
constexpr float kRayLift = 0.5f;
constexpr float kRayLength = 2;
constexpr float kFallForce = 1000;

// Takes a pointer to member so that the sound is read only once the manager is known to exist;
// without a manager nothing is played.
void Play(SoundManager::Sound SoundManager::*sound) {
    if (SoundManager* sm = SoundManager::Instance) sm->PlaySound(sm->*sound, true, 1);
}

void Screenshot() {
    if (ShareManager* share = ShareManager::Instance) share->CreateScreenshot();
}
}  // namespace

// --- life cycle ----------------------------------------------------------------------------

void PlayerController::Awake() {
    Settings().DeleteKey("songselectedforvideo");
    engine::TakeOverInstance(Instance, *this);
    // Room for the longest frame-locked hop: its start plus one point per step, 41 with the
    // default maximum of 40.
    listPositions_.reserve(static_cast<std::size_t>(std::max(maxMovingPoints, minMovingPoint)) + 1);
}

void PlayerController::OnDestroy() { engine::ReleaseInstance(Instance, *this); }

// The event is static and holds this object, so the subscription has to be undone in OnDisable, or
// it would go on calling a disabled ball.
void PlayerController::OnEnable() { GameManager::GameStateChanged.Add<&PlayerController::GameManager_GameStateChanged>(this); }

void PlayerController::OnDisable() {
    GameManager::GameStateChanged.Remove<&PlayerController::GameManager_GameStateChanged>(this);
}

// Listeners hear only real changes, and the state is stored first so that they read the new one.
// After a miss the state is still Living, so a PlayerLiving that follows directly raises nothing.
void PlayerController::SetPlayerState(hop::PlayerState state) {
    if (state == playerState) return;
    playerState = state;
    PlayerStateChanged.Raise(state);
}

void PlayerController::GameManager_GameStateChanged(GameState obj) {
    if (obj == GameState::Prepare) {
        PlayerPrepare();
    } else if (obj == GameState::Playing) {
        PlayerLiving();
    }
}

bool PlayerController::IsSpecialSongLook() const {
    const CharacterManager* characters = CharacterManager::Instance;
    return Settings().GetInt("lastSelectedSong", 0) == kSpecialSong && characters &&
           characters->ClampedSelectedIndex() == 0;
}

void PlayerController::PlayerPrepare() {
    SetPlayerState(hop::PlayerState::Prepare);
    meshRender = Object().GetComponent<engine::MeshRenderer>();
    rigid = Object().GetComponent<engine::Rigidbody>();
    sphereCollider = Object().GetComponent<engine::SphereCollider>();

    // Dress the ball: the selected model's mesh and material. A copy of the template is
    // made once per run and read, since templates are builders rather than stored objects.
    const CharacterManager* characters = CharacterManager::Instance;
    if (const engine::Template* selected = characters ? characters->SelectedCharacter() : nullptr) {
        engine::World& world = GetWorld();
        // The temporary copy is made far below the ball and destroyed again within this call, once
        // its mesh and material are taken over.
        if (engine::SceneObject* model = world.Instantiate(*selected, Vec3{0, -1000, 0}, engine::Quat::Identity())) {
            auto* filter = Object().GetComponent<engine::MeshFilter>();
            auto* modelFilter = model->GetComponent<engine::MeshFilter>();
            auto* modelRender = model->GetComponent<engine::MeshRenderer>();
            if (filter && modelFilter) filter->mesh = modelFilter->mesh;
            if (meshRender && modelRender) meshRender->material = modelRender->material;
            world.DestroyImmediate(model);
        }
    }
    if (IsSpecialSongLook()) {
        if (meshRender) meshRender->SetEnabled(false);
        if (engine::Transform* alternative = GetTransform().GetChild(0)) alternative->Object().SetActive(true);
    }
    if (playerExplodeParticle) playerExplodeParticle->Object().SetActive(false);
    // A new run starts at the slowest pace; DecreaseMovingPoint shortens the hops from here as the
    // score grows.
    movingPoints = maxMovingPoints;
    lastZPos = GetTransform().Position().z;
}

void PlayerController::PlayerLiving() {
    SetPlayerState(hop::PlayerState::Living);
    // The explosion hid the mesh, so a continue has to show it again, except where the alternative
    // look replaces it.
    if (meshRender) meshRender->SetEnabled(!IsSpecialSongLook());
    // This block and the next undo what Miss and DisablePlayerMesh did: the body is kinematic
    // again, so the hop alone moves it, and the collider is an enabled trigger.
    if (rigid) {
        rigid->isKinematic = true;
        rigid->velocity = Vec3::Zero();  // a fall before a continue leaves no speed behind
    }
    if (sphereCollider) {
        sphereCollider->SetEnabled(true);
        sphereCollider->isTrigger = true;
    }
    // lastZPos was written by PlayerPrepare, Miss or OnTriggerEnter, so the life begins at that
    // depth, back at height 0 and x 1.5.
    GetTransform().SetPositionAndRotation({1.5f, 0, lastZPos}, engine::Quat::Identity());
    // Stop before start: the assignment below overwrites the handle to the old routine.
    StopRoutine(hopping_);
    hopping_ = StartRoutine(MovingForward());
    StartRoutine(DecreaseMovingPoint());
}

// --- steering ------------------------------------------------------------------------------

float PlayerController::PointerWorldX() const {
    engine::World& world = GetWorld();
    const engine::Camera* camera = world.MainCamera();
    if (!camera) return firstX;
    const engine::Input& input = world.GetInput();
    return camera->ScreenToWorldPoint({input.PointerX(), input.PointerY(), kPointerDepth}).x;
}

void PlayerController::Start() { ui_ = engine::UiSystem::Find(GetWorld()); }

void PlayerController::Update() {
    if (playerState != hop::PlayerState::Living) return;
    if (ui_ && ui_->ConsumedThisFrame()) return;
    const engine::Input& input = GetInput();
    // The press only records where the drag begins; moving here would make the ball jump by the
    // distance from the previous drag.
    if (input.PointerDown()) {
        firstX = PointerWorldX();
        return;
    }
    if (!input.PointerHeld()) return;
    const float x = PointerWorldX();
    const float step = std::fabs(std::fabs(x) - std::fabs(firstX)) * thresholdSpeed * DeltaTime();
    engine::Transform& tr = GetTransform();
    Vec3 p = tr.Position();
    p.x += x > firstX ? step : -step;
    tr.SetPosition(p);
    firstX = x;
}

// --- hopping -------------------------------------------------------------------------------

Vec3 PlayerController::CalculateQuadraticBezierPoint(float t, Vec3 from, Vec3 middle, Vec3 to) {
    float u = 1 - t;
    return from * (u * u) + middle * (2 * u * t) + to * (t * t);
}

// One pass of the loop is one hop, from planning to landing. The routine ends when the ball is no
// longer Living, when the GameManager is gone or on a miss; PlayerLiving starts a new one.
engine::Routine PlayerController::MovingForward() {
    int rotateLeft = 0;
    engine::Transform& tr = GetTransform();
    // -1 means that this life has not planned a beat yet, which makes PlanBeatHop take off from
    // the current time.
    landingBeat_ = -1;
    for (;;) {
        // Plan the hop.
        if (playerState != hop::PlayerState::Living) co_return;
        GameManager* gm = GameManager::Instance;
        if (!gm) co_return;
        // Beat mode is the run's from its start-up on.
        const bool onBeat = gm->BeatMode();
        listPositions_.clear();
        const Vec3 s = tr.Position();
        const Vec3 e = s + Vec3::Forward() * (speed * static_cast<float>(gm->pathSpace));
        const Vec3 c = (s + e) * 0.5f + Vec3{0, static_cast<float>(bouncingHeight), 0};
        if (onBeat) {
            PlanBeatHop(*gm, s, c, e);
        } else {
            listPositions_.push_back(s);
            // movingPoints is read only while planning, so a change of pace takes effect with the
            // next hop. The start counts as a point too: 40 steps give 41 points, each turning the
            // ball 360 / 41, about 8.8 degrees.
            for (int j = 1; j <= movingPoints; ++j) {
                float t = static_cast<float>(j) / static_cast<float>(movingPoints);
                listPositions_.push_back(CalculateQuadraticBezierPoint(t, s, c, e));
            }
        }
        ++rotateLeft;
        const float tAngle = 360.0f / static_cast<float>(listPositions_.size());

        if (onBeat) {
            // Where the song's clock has the ball, each frame until the frame that crosses
            // the beat, which puts it exactly where the hop comes down and lands it; the turn
            // follows the hop's progress.
            float turned = 0;
            for (;;) {
                // Only the difference to the turn already made is applied, so uneven frames still
                // add up to 360 degrees: progress 0.25 and then 0.6 turns the ball by 90 and then
                // 126.
                const float angle = 360.0f * PlaceOnBeatHop() - turned;
                tr.Rotate(rotateLeft > 0 ? Vec3::Up() : Vec3::Down(), angle, engine::Space::World);
                turned += angle;
                if (hopFraction_ >= 1) break;
                co_await NextFrame{};
            }
        } else {
            // One point a frame: the arc sets height and depth, steering alone sets x.
            for (std::size_t i = 0; i < listPositions_.size(); ++i) {
                hopPoint_ = static_cast<int>(i);
                const Vec3 point = listPositions_[i];
                tr.SetPosition({tr.Position().x, point.y, point.z});
                tr.Rotate(rotateLeft > 0 ? Vec3::Up() : Vec3::Down(), tAngle, engine::Space::World);
                // The wait after the last point puts the landing test in the following frame,
                // which also shows the first point of the next hop.
                co_await NextFrame{};
            }
        }

        // Land, or miss.
        if (rotateLeft == 2) rotateLeft = -2;
        // A ball that hit an obstacle in mid-hop finishes its arc but neither scores nor falls.
        if (playerState == hop::PlayerState::Die) co_return;
        // Noted before the ray is cast, so a miss is recorded too, and before the next plan
        // overwrites hopEnd_.
        if (onBeat) {
            lastLandingClock_ = songClock_.Now();
            lastLandingBeat_ = hopEnd_;
        }
        engine::RaycastHit hit;
        if (!GetWorld().Physics().Raycast(tr.Position() + Vec3{0, kRayLift, 0}, Vec3::Down(), kRayLength, &hit)) {
            Miss();
            co_return;
        }
        Land(hit, hit.collider->Object().CompareTag("CenterPoint"));
        // The instance is looked up again because frames have passed since `gm` was read.
        if (GameManager* next = GameManager::Instance) next->CreatePath();
        // On the beat, the landing frame shows the ball where it came down.
        if (onBeat) co_await NextFrame{};
    }
}

// --- hopping on the beat -------------------------------------------------------------------

int PlayerController::BeatsPerHop(double beatSeconds) const {
    const double ownHop = static_cast<double>(movingPoints + 1) / 60.0;
    return ownHop < beatSeconds ? 1 : 2;
}

double PlayerController::FollowSong() {
    const GameManager* gm = GameManager::Instance;
    return gm ? songClock_.Follow(gm->SongSeconds()) : songClock_.Now();
}

void PlayerController::PlanBeatHop(const GameManager& gm, Vec3 s, Vec3 c, Vec3 e) {
    // From the beat the ball came down on to a later one; or, taking off between beats, from
    // now to a beat.
    const double now = FollowSong();
    const BeatGrid& grid = gm.Beats();
    hopFrom_ = s;
    hopTop_ = c;
    hopTo_ = e;
    // Before the first landing there is no beat to measure from, so the next one in the song
    // supplies the local beat length.
    const long from = landingBeat_ >= 0 ? landingBeat_ : grid.FirstBeatFrom(now);
    const int span = BeatsPerHop(grid.Interval(from));
    long to = landingBeat_ + span;
    if (landingBeat_ >= 0 && grid.BeatTime(to) > now) {
        hopStart_ = grid.BeatTime(landingBeat_);
    } else {
        // The first hop of a life, or the song played on through a stall past this hop's
        // beat: take off now and come down on the first beat of the hop's step at least half
        // a hop away, so the hop is never a hurried one.
        hopStart_ = now;
        to = grid.FirstBeatFrom(now + 0.5 * span * grid.Interval(from));
        // Rounds up to a multiple of the span: with a span of 2, beat 7 becomes (7 + 1) / 2 * 2 =
        // 8 and beat 6 stays 6. Following hops add the span and so keep to even beats until it
        // changes.
        to = (to + span - 1) / span * span;
    }
    // Overwrites the beat of the last landing, so everything that needs the old value has to come
    // before this line.
    landingBeat_ = to;
    hopEnd_ = grid.BeatTime(to);
#if HOP_TOOLS
    // The frames left to the landing frame at this frame's time, each frame's point on the
    // arc and the landing point last, as the frame-locked hop lists them (the ball stands at
    // the last point the frame before it lands): the autoplay bot looks ahead along them.
    const double dt = DeltaTime() > 0 ? static_cast<double>(DeltaTime()) : 1.0 / 60;
    const double length = std::max(1e-6, hopEnd_ - hopStart_);
    // The small subtraction keeps a rounding error from adding a frame: 0.5 s left at 1/60 s gives
    // 30 frames, listed as 29 arc points and the landing point.
    const long frames = std::max(2L, static_cast<long>(std::ceil((hopEnd_ - now) / dt - 1e-6)));
    for (long j = 0; j + 1 < frames; ++j) {
        const double f = std::clamp((now + static_cast<double>(j) * dt - hopStart_) / length, 0.0, 1.0);
        listPositions_.push_back(CalculateQuadraticBezierPoint(static_cast<float>(f), s, c, e));
    }
    hopPlannedAt_ = now;
    hopPlanStep_ = dt;
#endif
    // Pushed in every build, so the list is never empty when MovingForward divides the full turn
    // by its size.
    listPositions_.push_back(e);
}

float PlayerController::PlaceOnBeatHop() {
    const double now = FollowSong();
    const double length = hopEnd_ - hopStart_;
    // A hop without length counts as finished, which avoids a division by zero. The clamp holds
    // the ball at the landing point when a frame comes after the beat.
    hopFraction_ = length > 0 ? std::clamp((now - hopStart_) / length, 0.0, 1.0) : 1.0;
    const bool down = hopFraction_ >= 1;
    const Vec3 p = down ? hopTo_ : CalculateQuadraticBezierPoint(static_cast<float>(hopFraction_), hopFrom_, hopTop_, hopTo_);
    engine::Transform& tr = GetTransform();
    tr.SetPosition({tr.Position().x, p.y, p.z});
#if HOP_TOOLS
    const long last = static_cast<long>(listPositions_.size()) - 1;
    // Turns the time since planning into a list index: 0.1 s at 1/60 s a step is point 6. The
    // clamp keeps late frames on the last point.
    hopPoint_ = static_cast<int>(std::clamp(std::lround((now - hopPlannedAt_) / hopPlanStep_), 0L, last));
#endif
    return static_cast<float>(hopFraction_);
}

// Centre hits in a row are worth more each time, and any other landing scores 1 and resets the
// bonus. From a bonus of 1, the landings centre, centre, ground, centre add 2 + 3 + 1 + 2 = 8.
void PlayerController::Land(const engine::RaycastHit& hit, bool centre) {
    engine::SceneObject& hitObject = hit.collider->Object();
    auto restartLandingAnimation = [&] {
        if (engine::Transform* first = hitObject.GetTransform().Root().GetChild(0)) {
            if (auto* tween = first->Object().GetComponent<engine::Tween>()) tween->Restart();
        }
    };
    GameManager* gm = GameManager::Instance;
    ScoreManager* scores = ScoreManager::Instance;
    if (centre) {
        Play(&SoundManager::hitCenterPoint);
        restartLandingAnimation();
        // Raised before it is shown and added, so the floating text and the score use the same
        // number.
        ++bonusScore;
        if (gm) gm->CreateTextMesh(hit.point, bonusScore);
        if (scores) scores->AddScore(bonusScore);
        if (gm) gm->PlayColorSplash(hit.point);
        // The PathController is looked for two levels above the centre point; if a level is
        // missing, the fade is skipped and the ground effect falls back on the hit object itself.
        engine::Transform* holder = hitObject.GetTransform().Parent();
        engine::Transform* tileRoot = holder ? holder->Parent() : nullptr;
        if (auto* tile = tileRoot ? tileRoot->Object().GetComponent<PathController>() : nullptr) {
            tile->StartRoutine(tile->FadingCenterPoint());
        }
        if (gm) gm->CreateFadingGround(hitObject.GetTransform().Position(), true, holder ? holder : &hitObject.GetTransform());
    } else {
        restartLandingAnimation();
        Play(&SoundManager::hitGround);
        bonusScore = 1;
        if (scores) scores->AddScore(bonusScore);
        if (gm) gm->CreateFadingGround(hitObject.GetTransform().Position(), false, &hitObject.GetTransform());
    }
}

void PlayerController::Miss() {
    Play(&SoundManager::fallDown);
    Screenshot();
    StartRoutine(SetGamestate(0));
    if (sphereCollider) sphereCollider->isTrigger = false;
    // Has to precede AddForce, because a kinematic body does not respond to forces.
    if (rigid) rigid->isKinematic = false;
    lastZPos = GetTransform().Position().z;
    if (rigid) rigid->AddForce(Vec3::Down() * kFallForce, engine::ForceMode::Force);
    // The state stays Living: the falling ball still follows the drag.
}

// Recomputes the pace from the score each frame, in whole steps: with the defaults a score of 120
// gives 120 / 50 = 2 and 40 - 2 * 2 = 36 points. At 500 it reaches the minimum of 20 and the
// routine ends. A divisor of 0 keeps the maximum.
engine::Routine PlayerController::DecreaseMovingPoint() {
    for (;;) {
        const int score = ScoreManager::Instance ? ScoreManager::Instance->Score() : 0;
        const int q = scoreToDecreaseMovingPoint != 0 ? score / scoreToDecreaseMovingPoint : 0;
        const int v = q >= 1 ? maxMovingPoints - movingPointDecreaseAmount * q : maxMovingPoints;
        movingPoints = v;
        if (v <= minMovingPoint) {
            movingPoints = minMovingPoint;
            co_return;
        }
        co_await NextFrame{};
    }
}

// --- dying ---------------------------------------------------------------------------------

void PlayerController::OnTriggerEnter(engine::Collider& other) {
    if (!other.Object().CompareTag("Finish")) return;
    Play(&SoundManager::explode);
    lastZPos = GetTransform().Position().z;
    SetPlayerState(hop::PlayerState::Die);
    StartRoutine(DisablePlayerMesh(0));
    StartRoutine(SetGamestate(0));
}

engine::Routine PlayerController::DisablePlayerMesh(float /*delay*/) {
    Screenshot();
    // The ball stays visible for the frame in which the screenshot is requested and is hidden in
    // the next.
    co_await NextFrame{};
    if (meshRender) meshRender->SetEnabled(false);
    if (sphereCollider) sphereCollider->SetEnabled(false);
    StartRoutine(PlayParticle());
}

engine::Routine PlayerController::PlayParticle() {
    if (!playerExplodeParticle) co_return;
    const float h = meshRender ? meshRender->WorldBounds().Size().y : 0.0f;
    // Raised by half the height of the ball's bounds, measured from its position.
    playerExplodeParticle->GetTransform().SetPosition(GetTransform().Position() + Vec3{0, h / 2, 0});
    playerExplodeParticle->Object().SetActive(true);
    playerExplodeParticle->Play();
    co_await engine::Seconds{playerExplodeParticle->main.startLifetime};
    playerExplodeParticle->Object().SetActive(false);
}

// Ends a life for both Miss and OnTriggerEnter, one frame later. IsRevived is read before Revive
// is called.
engine::Routine PlayerController::SetGamestate(float /*delay*/) {
    co_await NextFrame{};
    GameManager* gm = GameManager::Instance;
    if (!gm) co_return;
    if (gm->IsRevived()) {
        gm->Revive();
        gm->ChangeReviveBool();
    } else {
        gm->Revive();
    }
}

// --- tools ---------------------------------------------------------------------------------

void PlayerController::Inspect(engine::FieldWriter& w) const {
    w.Field("playerState", ToString(playerState));
    w.Field("PlayerState", ToString(playerState));
    w.Field("bouncingHeight", bouncingHeight);
    w.Field("speed", speed);
    w.Field("maxMovingPoints", maxMovingPoints);
    w.Field("minMovingPoint", minMovingPoint);
    w.Field("movingPointDecreaseAmount", movingPointDecreaseAmount);
    w.Field("scoreToDecreaseMovingPoint", scoreToDecreaseMovingPoint);
    w.Field("thresholdSpeed", thresholdSpeed);
    w.Field("playerExplodeParticle", static_cast<const engine::Component*>(playerExplodeParticle));
    w.Field("meshRender", static_cast<const engine::Component*>(meshRender));
    w.Field("rigid", static_cast<const engine::Component*>(rigid));
    w.Field("sphereCollider", static_cast<const engine::Component*>(sphereCollider));
    w.Field("firstX", firstX);
    w.Field("lastZPos", lastZPos);
    w.Field("bonusScore", bonusScore);
    w.Field("movingPoints", movingPoints);
    // False until the first beat hop of a life is planned, so a frame-locked run does not list
    // these fields.
    if (landingBeat_ >= 0) {  // hopping on the beat
        w.Field("LandingBeat", static_cast<int>(landingBeat_));
        w.Field("HopStartTime", hopStart_);
        w.Field("HopEndTime", hopEnd_);
        w.Field("SongNow", songClock_.Now());
    }
}

bool PlayerController::Call(std::string_view method, const engine::CallArgs& args) {
    // Both methods take no arguments, so the count is checked once, before the name is known.
    args.Expect(0);
    if (method == "PlayerPrepare") {
        PlayerPrepare();
    } else if (method == "PlayerLiving") {
        PlayerLiving();
    } else {
        return false;
    }
    return true;
}

}  // namespace hop
