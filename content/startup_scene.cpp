/*
 * Builds the start-up scene in a single pass: the lasting managers first, then the frame-rate and
 * loading objects, then a canvas with a spinning disc, the texts and a progress bar. Nothing here
 * measures real progress; an animator stretches the bar over Loading::kWaitSeconds, so changing
 * that constant also retimes the bar.
 */
#include "content/startup_scene.h"

#include "content/art/art_assets.h"
#include "content/canvas_building.h"
#include "content/services.h"
#include "engine/ui/animator.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "screens/fps_controller.h"
#include "screens/loading.h"
#include "themes/animrotate.h"

namespace hop::content {

using engine::SceneObject;
using engine::Vec2;
using namespace menu_palette;

void BuildStartupScene(engine::World& world) {
    world.App().barColor = kBackground;
    // First: every later scene finds its services, ads and roster already there.
    AddPersistentManagers(world);
    world.CreateObject("FPSController")->AddComponent<FPSController>()->targetFps = 60;
    world.CreateObject("Loading")->AddComponent<Loading>();

    SceneObject* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    AddPanel(world, "Background", canvas, kBackground);
    const Vec2 centre{0.5f, 0.5f};
    engine::Image* disc = AddImage(world, "Disc", canvas, centre, {0, 330}, {420, 420}, kAccent, art::kSplashDisc);
    disc->Object().AddComponent<animrotate>();
    AddText(world, "Title", canvas, centre, {0, 0}, {900, 220}, "hop", 180, engine::FontStyle::Bold);
    AddText(world, "Tagline", canvas, centre, {0, -150}, {900, 70}, "Hop with the music", 48)->color = kQuiet;

    // The bar fills over the whole wait, so it reaches its end as the menu comes.
    engine::Image* bar = AddImage(world, "ProgressBar", canvas, {0.5f, 0}, {0, 300}, {720, 36}, kCard);
    engine::RectTransform* fill = AddRect(world, "Fill", &bar->Object(), {0, 0.5f}, {}, {720, 36});
    // The pivot sits on the left edge, so scaling x grows the bar rightwards from there; a centred
    // pivot would open it from the middle to both sides.
    fill->pivot = {0, 0.5f};
    fill->Object().AddComponent<engine::Image>()->color = kAccent;
    // Zero width from the start, equal to the track's first key {0, 1, 1}, so no full bar shows
    // before the animator first runs.
    fill->GetTransform().SetLocalScale({0, 1, 1});
    auto* animator = bar->Object().AddComponent<engine::Animator>();
    animator->states = {{"Fill", Loading::kWaitSeconds, engine::AnimationState::Ease::Linear,
                         {engine::AnimationTrack::Resize("Fill", {0, 1, 1}, {1, 1, 1})}}};
    animator->defaultState = "Fill";
    AddText(world, "Status", canvas, {0.5f, 0}, {0, 220}, {720, 60}, "Loading...", 40)->color = kQuiet;
}

}  // namespace hop::content
