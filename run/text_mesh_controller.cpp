/*
 * Shows a landing's bonus as "+N" and lets it rise and fade, then deactivates its object. Each
 * call finds the components if they are not yet known, sets the text and starts the movement.
 */
#include "run/text_mesh_controller.h"

#include <string>

#include "engine/core/number_text.h"

namespace hop {

using engine::Vec3;

void TextMeshController::SetScoreAndMoveUp(int bonusScore, float movingUpSpeed) {
    if (!textMesh) textMesh = Object().GetComponent<engine::TextMesh>();
    if (!render) render = Object().GetComponent<engine::MeshRenderer>();
    if (textMesh) {
        // Formatted in place: "+N" fits the string's own buffer, so no allocation.
        textMesh->text.assign(1, '+');
        engine::AppendInt(textMesh->text, bonusScore);
    }
    StartRoutine(MovingUp(movingUpSpeed));
}

engine::Routine TextMeshController::MovingUp(float speed) {
    engine::Transform& tr = GetTransform();
    const Vec3 startPos = tr.Position();
    const Vec3 endPos = startPos + Vec3{0, kRise, 0};
    const engine::Color startColor = render ? render->material.color : engine::Color::White();
    const engine::Color endColor{startColor.r, startColor.g, startColor.b, 0};
    // The speed sets the duration, so the fade, which shares the fraction f, always ends together
    // with the rise.
    const float movingTime = engine::Distance(startPos, endPos) / speed;
    float t = 0;
    while (t < movingTime) {
        t += DeltaTime();
        const float f = t / movingTime;
        tr.SetPosition(engine::Lerp(startPos, endPos, f));
        if (render) render->material.color = engine::Lerp(startColor, endColor, f);
        co_await engine::NextFrame{};
    }
    // The next rise reads its starting colour from this material, so without the reset a reused
    // text would begin fully transparent. It comes before the object is switched off.
    if (render) render->material.color = startColor;
    Object().SetActive(false);
}

void TextMeshController::Inspect(engine::FieldWriter& w) const {
    w.Field("textMesh", static_cast<const engine::Component*>(textMesh));
    w.Field("render", static_cast<const engine::Component*>(render));
    w.Field("text", textMesh ? textMesh->text : std::string());
}

}  // namespace hop
