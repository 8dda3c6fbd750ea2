/*
 * Runs a tile from its slide, through recentring and the centre point's fade, to its return for
 * reuse. Move starts a routine that steps slide_ once a frame, and PositionAfter runs the same
 * step on a copy, so forecast and motion agree for equal frame times. The sliding_ flag says
 * whether slide_ is live; the routine sets it, and MoveToCenter and OnDisable clear it. Recycle
 * puts back the colours that Start recorded.
 */
#include "run/path_controller.h"

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "run/fading_ground_controller.h"
#include "run/game_manager.h"

namespace hop {

using engine::Color;
using engine::NextFrame;
using engine::Vec3;

void PathController::Start() {
    // Once in a tile's life: later trips through the pool keep what was recorded here.
    groundRender = Object().GetComponent<engine::MeshRenderer>();
    centerPointRender = centerPoint ? centerPoint->GetComponent<engine::MeshRenderer>() : nullptr;
    if (centerPointRender) centerPointOriginalColor = centerPointRender->material.color;
    if (groundRender) groundOriginalColor = groundRender->material.color;
}

void PathController::Move(float amount, float speed, LerpType lerpType) {
    if (amount <= 0 || speed <= 0) return;  // a leg of no length would never end
    moving = StartRoutine(MovingLeftAndRight(amount, speed, lerpType));
}

Vec3 PathController::Slide::Advance(Vec3 position, float dt) {
    // A finished leg hands over here: the next one starts where the tile stands and heads for the
    // opposite side, so with amount 2 a tile at x = 2 turns towards -2. Time beyond the leg's end
    // is dropped, not carried over.
    while (t >= legTime) {
        t = 0;
        startPos = position;
        endPos = {startPos.x > 0 ? -amount : amount, startPos.y, startPos.z};
    }
    t += dt;
    // Clamping after the curve keeps the tile between the leg's two ends even if the curve
    // overshoots.
    float f = engine::Clamp01(EasyType::MatchedLerpType(lerpType, t / legTime));
    return startPos + (endPos - startPos) * f;
}

engine::Routine PathController::MovingLeftAndRight(float amount, float speed, LerpType lerpType) {
    engine::Transform& tr = GetTransform();
    const Vec3 startPos = tr.Position();
    // The first leg ends `amount` away from where the tile stands, on a random side; later legs
    // end at -amount or +amount.
    const Vec3 endPos = startPos + Vec3{Rng().Value() <= 0.5f ? -amount : amount, 0, 0};
    // Amount 2 at speed 4 gives legs of 0.5 seconds.
    slide_ = {amount, amount / speed, 0, startPos, endPos, lerpType};
    sliding_ = true;
    for (;;) {
        tr.SetPosition(slide_.Advance(tr.Position(), DeltaTime()));
        co_await NextFrame{};
    }
}

Vec3 PathController::PositionAfter(int frames, float dt) const {
    Vec3 position = GetTransform().Position();
    if (!sliding_) return position;
    // Advance changes the slide it runs on, so the forecast must use a copy or it would push the
    // real tile ahead.
    Slide ahead = slide_;
    for (int i = 0; i < frames; ++i) position = ahead.Advance(position, dt);
    return position;
}

void PathController::OnDisable() { sliding_ = false; }

void PathController::MoveToCenter(float time) {
    // The slide must stop first, as both routines write x. Stopping it does not clear the flag,
    // hence the next line.
    StopRoutine(moving);
    sliding_ = false;
    StartRoutine(MovingToCenter(time));
}

engine::Routine PathController::MovingToCenter(float time) {
    engine::Transform& tr = GetTransform();
    const float startX = tr.Position().x;
    const float endX = 0;
    float t = 0;
    while (t < time) {
        t += DeltaTime();
        Vec3 p = tr.Position();
        // Only x is blended; y and z are read afresh each frame, so other movement is kept. From x
        // = 2 over 0.5 seconds, the tile is at 1 after 0.25.
        tr.SetPosition({startX + (endX - startX) * engine::Clamp01(t / time), p.y, p.z});
        co_await NextFrame{};
    }
}

engine::Routine PathController::FadingCenterPoint() {
    GameManager* gm = GameManager::Instance;
    if (!centerPoint || !centerPointRender || !gm) co_return;
    const Vec3 startScale = GetTransform().LocalScale();
    const Vec3 endScale = startScale * gm->GroundLargeScale();
    const Color startColor = centerPointRender->material.color;
    // Same tint with zero alpha, so the point fades without shifting colour.
    const Color endColor{startColor.r, startColor.g, startColor.b, 0};
    const float fadingTime = gm->ObjectFadingTime();
    float t = 0;
    while (t < fadingTime) {
        t += DeltaTime();
        float f = t / fadingTime;
        centerPoint->GetTransform().SetLocalScale(engine::Lerp(startScale, endScale, f));
        centerPointRender->material.color = engine::Lerp(startColor, endColor, f);
        co_await NextFrame{};
    }
}

void PathController::OnTriggerEnter(engine::Collider& other) {
    if (other.Object().CompareTag("Respawn")) Recycle();
}

void PathController::Recycle() {
    if (groundRender) groundRender->material.color = groundOriginalColor;
    if (centerPoint) centerPoint->GetTransform().SetLocalScale(Vec3::One());
    if (centerPointRender) centerPointRender->material.color = centerPointOriginalColor;

    // Pickups still standing on the tile leave with it: inactive and back at the scene root.
    scratchRenderers_.clear();
    // The list is gathered before anything is detached, so reparenting cannot disturb the search.
    // It also holds the tile's own renderers, which the tag test leaves in place.
    Object().GetComponentsInChildren(scratchRenderers_);
    for (engine::MeshRenderer* r : scratchRenderers_) {
        engine::SceneObject& o = r->Object();
        if (!o.CompareTag("Coin") && !o.CompareTag("Finish")) continue;
        o.SetActive(false);
        o.GetTransform().SetParent(nullptr, true);
    }
    // A landing's fading copy still spreading on the tile goes back to its pool too: left
    // here it would freeze mid-fade and come back with the tile further up the track.
    scratchFades_.clear();
    Object().GetComponentsInChildren(scratchFades_);
    for (FadingGroundController* fade : scratchFades_) {
        fade->Object().SetActive(false);
        fade->GetTransform().SetParent(nullptr, true);
    }
    Object().SetActive(false);
    // Pickups and fading copies are already detached, so this move does not drag them along.
    GetTransform().SetPosition(Vec3::Zero());
}

void PathController::Inspect(engine::FieldWriter& w) const {
    w.Field("centerPoint", centerPoint);
    w.Field("rightPoint", rightPoint);
    w.Field("leftPoint", leftPoint);
    w.Field("groundRender", static_cast<const engine::Component*>(groundRender));
    w.Field("centerPointRender", static_cast<const engine::Component*>(centerPointRender));
    w.Field("moving", static_cast<int>(moving.id));
    w.Field("centerPointOriginalColor", centerPointOriginalColor);
    w.Field("groundOriginalColor", groundOriginalColor);
}

// Returns false for an unknown method name.
bool PathController::Call(std::string_view method, const engine::CallArgs& args) {
    if (method == "Move") {
        args.Expect(3);
        Move(args.Float(0), args.Float(1), static_cast<LerpType>(args.Int(2)));
    } else if (method == "MoveToCenter") {
        args.Expect(1);
        MoveToCenter(args.Float(0));
    } else if (method == "FadingCenterPoint") {
        args.Expect(0);
        // FadingCenterPoint only hands back a routine, so it has to be started here; the other two
        // start their own.
        StartRoutine(FadingCenterPoint());
    } else {
        return false;
    }
    return true;
}

}  // namespace hop
