/*
 * Answers the page's questions about the running game as JSON text, with positions in CSS pixels.
 * One answer wraps the general state report and adds where the ball and its next tile appear; the
 * other gives the screen rectangle of an object found by its scene path. Both send their points
 * through the same conversion, so their coordinates can be compared directly.
 */
#include "app/web_page_probe.h"

#include <cmath>

#include "app/json_writer.h"
#include "app/state_report.h"
#include "engine/core/world.h"
#include "engine/platform/web/web_platform.h"
#include "engine/render/camera.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "run/game_manager.h"
#include "run/path_controller.h"
#include "run/player_controller.h"

namespace hop::app {

namespace {

// The CSS pixels of a point in the game's frame.
engine::Vec2 ToPage(const engine::WebPlatform& platform, engine::Vec2 p) {
    // A ratio of zero or less counts as 1, which keeps the division valid.
    const double ratio = platform.PixelRatio() > 0 ? platform.PixelRatio() : 1;
    // The frame's offset is added before dividing, as it is in the same unscaled pixels as the
    // point: x 300 in a frame at 100 with ratio 2 gives 200.
    return {static_cast<float>((p.x + static_cast<float>(platform.Frame().x)) / ratio),
            static_cast<float>((p.y + static_cast<float>(platform.Frame().y)) / ratio)};
}

void WritePoint(JsonWriter& json, const char* name, engine::Vec2 p) {
    json.BeginArray(name).Number({}, p.x).Number({}, p.y).EndArray();
}

}  // namespace

std::string WebPageProbe::State() const {
    JsonWriter json;
    // The report is already JSON, so it goes in raw as a nested object, not a quoted string. No
    // bot level is passed, so its `autoplay` is null.
    json.BeginObject().Raw("state", StateReport(world_, nullptr));
    const engine::Camera* camera = world_.MainCamera();
    PlayerController* ball = PlayerController::Instance;
    GameManager* gm = GameManager::Instance;
    if (camera && ball) {
        const engine::Vec3 b = ball->GetTransform().Position();
        const engine::Vec3 s = camera->WorldToScreenPoint(b);
        WritePoint(json, "ball", ToPage(platform_, {s.x, s.y}));
        // The tile the ball comes down on next: the nearest ahead of it.
        const PathController* next = nullptr;
        for (PathController* tile : gm ? gm->listPathControl.items : std::vector<PathController*>{}) {
            if (!tile->Object().ActiveInHierarchy()) continue;
            const float z = tile->GetTransform().Position().z;
            // The small margin leaves out a tile level with the ball. With the ball at z 10 and
            // active tiles at 10, 18 and 14, the one at 14 wins.
            if (z > b.z + 1e-3f && (!next || z < next->GetTransform().Position().z)) next = tile;
        }
        if (next) {
            const engine::Vec3 t = camera->WorldToScreenPoint(next->GetTransform().Position());
            WritePoint(json, "nextTile", ToPage(platform_, {t.x, t.y}));
        } else {
            json.Null("nextTile");
        }
    } else {
        json.Null("ball").Null("nextTile");
    }
    const engine::SceneObject* shot = world_.FindPath("Canvas/GameOver/Screenshot");
    const auto* raw = shot ? shot->GetComponent<engine::RawImage>() : nullptr;
    if (raw && shot->ActiveInHierarchy() && raw->GetTexture()) {
        // The texture's own width and height, not converted to CSS pixels.
        json.BeginArray("screenshot").Int({}, raw->GetTexture()->width).Int({}, raw->GetTexture()->height).EndArray();
    } else {
        json.Null("screenshot");
    }
    return json.EndObject().Text();
}

std::string WebPageProbe::Where(std::string_view path) const {
    const engine::SceneObject* o = world_.FindPath(path);
    const auto* rt = o ? o->GetComponent<engine::RectTransform>() : nullptr;
    // Bare `null` is still valid JSON, so the caller can parse this answer like any other.
    if (!rt) return "null";
    const engine::Rect r = rt->ScreenRect();
    // Both corners are converted and then subtracted, so the frame's offset cancels out of the
    // size: edges at 100 and 300 with ratio 2 give a width of 100.
    const engine::Vec2 topLeft = ToPage(platform_, {r.x, r.y});
    const engine::Vec2 bottomRight = ToPage(platform_, {r.XMax(), r.YMax()});
    JsonWriter json;
    json.BeginObject()
        .Number("x", topLeft.x)
        .Number("y", topLeft.y)
        .Number("width", bottomRight.x - topLeft.x)
        .Number("height", bottomRight.y - topLeft.y)
        .Bool("active", o->ActiveInHierarchy());
    return json.EndObject().Text();
}

}  // namespace hop::app
