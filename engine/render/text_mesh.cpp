/*
 * Lists a text in the world's render registry from enable until disable, and reports its string
 * and character size.
 */
#include "engine/render/text_mesh.h"

#include "engine/core/world.h"
#include "engine/render/render_registry.h"

namespace engine {

void TextMesh::OnEnable() { GetWorld().Renderables().Add(*this); }
void TextMesh::OnDisable() { GetWorld().Renderables().Remove(*this); }

void TextMesh::Inspect(FieldWriter& w) const {
    w.Field("text", text);
    w.Field("characterSize", characterSize);
}

}  // namespace engine
