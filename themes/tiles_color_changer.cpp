#include "themes/tiles_color_changer.h"

#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "themes/bg_changer.h"
#include "themes/colors_manager.h"

namespace hop {

using engine::Color;

void TilesColorChanger::Awake() {
    sprite_ = Object().GetComponent<engine::SpriteRenderer>();
    if (!sprite_) {
        Log(theme_log::kTileNoSprite, "TilesColorChanger on " + Object().Path() + " has no SpriteRenderer to colour");
    }
    // Registered as soon as the tile is made, so that the changer's first frame, which may
    // come before this tile's, finds every tile of the scene (a reload carries a step over).
    if (BgChanger* changer = FindBgChanger()) {
        changer->AddNewTileToList(this);
        registered_ = true;
    }
}

void TilesColorChanger::Start() {
    BgChanger* changer = FindBgChanger();
    if (!changer) {
        Log(theme_log::kTileNoBgChanger,
            "TilesColorChanger on " + Object().Path() + " found no BgChanger; the tile keeps its colour");
        return;
    }
    if (!registered_) changer->AddNewTileToList(this);
    registered_ = true;
    if (!changer->tiles_Colors) return;
    // The target only: the tile keeps its own colour until the next step, unless a step has
    // started its blend already.
    if (setColorBool) targetColor = changer->TileColor(0);
    if (basement3d) SetTints({0, 0, 1, 1});
}

void TilesColorChanger::Update() {
    if (setColorBool) return;
    const float dt = DeltaTime();
    if (timeLeft <= dt) {
        if (sprite_) sprite_->color = targetColor;
        if (basement3d) SetTints({targetColor.r, targetColor.g, targetColor.b, kBaseAlpha});
        timeLeft = kBlendTime;
        setColorBool = true;
        return;
    }
    // A fraction of what is left: the colour runs straight to the target whatever the frame rate.
    const float f = dt / timeLeft;
    const Color current = sprite_ ? engine::Lerp(sprite_->color, targetColor, f) : targetColor;
    if (sprite_) sprite_->color = current;
    if (basement3d) {
        Color tint = engine::Lerp(current, targetColor, f);
        tint.a = kBaseAlpha;
        SetTints(tint);
    }
    timeLeft -= dt;
}

void TilesColorChanger::ChangeTileColor(Color colorToChange) {
    targetColor = colorToChange;
    timeLeft = kBlendTime;
    setColorBool = false;
}

void TilesColorChanger::CheckBgColor() {
    BgChanger* changer = FindBgChanger();
    if (!changer || !changer->tiles_Colors) {
        Log(theme_log::kTileNoColours, "TilesColorChanger on " + Object().Path() + " has no theme colours to blend to");
        return;
    }
    ChangeTileColor(changer->TileColor(0));
}

BgChanger* TilesColorChanger::FindBgChanger() {
    if (changer_ && !changer_->IsDestroyed()) return changer_;
    changer_ = nullptr;
    // Looked up by name once per tile's life, when the pool first makes it.
    for (engine::SceneObject* o : GetWorld().FindAllByName("BgChanger")) {
        if (!o->ActiveInHierarchy()) continue;
        if (auto* c = o->GetComponent<BgChanger>()) {
            changer_ = c;
            break;
        }
    }
    return changer_;
}

void TilesColorChanger::SetTints(Color tint) {
    if (!base_ || &base_->Object() != basement3d) base_ = basement3d->GetComponent<engine::MeshRenderer>();
    if (!base_) return;
    base_->material.SetColor(kTint1, tint);
    base_->material.SetColor(kTint2, tint);
}

void TilesColorChanger::Inspect(engine::FieldWriter& w) const {
    w.Field("timeLeft", timeLeft);
    w.Field("targetColor", targetColor);
    w.Field("setColorBool", setColorBool);
    w.Field("basement3d", basement3d);
    w.Field("color", sprite_ ? sprite_->color : targetColor);
}

bool TilesColorChanger::Call(std::string_view method, const engine::CallArgs& args) {
    if (method == "CheckBgColor") {
        args.Expect(0);
        CheckBgColor();
    } else if (method == "ChangeTileColor") {
        if (args.Count() == 3) {
            ChangeTileColor({args.Float(0), args.Float(1), args.Float(2), 1});
        } else {
            args.Expect(4);
            ChangeTileColor({args.Float(0), args.Float(1), args.Float(2), args.Float(3)});
        }
    } else {
        return false;
    }
    return true;
}

}  // namespace hop
