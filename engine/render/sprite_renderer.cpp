/*
 * Keeps a sprite listed in the world's render registry between enable and disable, and reports its
 * fields to an inspector, with an empty name when no sprite is set.
 */
#include "engine/render/sprite_renderer.h"

#include <string>

#include "engine/core/world.h"
#include "engine/render/render_registry.h"

namespace engine {

void SpriteRenderer::OnEnable() { GetWorld().Renderables().Add(*this); }
void SpriteRenderer::OnDisable() { GetWorld().Renderables().Remove(*this); }

void SpriteRenderer::Inspect(FieldWriter& w) const {
    w.Field("enabled", Enabled());
    w.Field("sprite", sprite ? sprite->name : std::string());
    w.Field("color", color);
    w.Field("sortingOrder", sortingOrder);
}

}  // namespace engine
