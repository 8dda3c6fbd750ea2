#pragma once
#include <memory>

#include "content/characters.h"
#include "engine/render/mesh.h"

namespace hop::content::art {

/// The model of one roster character, built as its look says: ball-sized (about 1 across,
/// centred where the ball's centre is), facing -z (towards the camera behind the ball), and
/// painted relative to the design's colour, which its material carries. A design the
/// generator does not know gets a plain ball in its colour.
std::unique_ptr<engine::Mesh> MakeCharacterMesh(const CharacterDesign& design);

}  // namespace hop::content::art
