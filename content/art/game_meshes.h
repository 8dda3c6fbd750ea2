#pragma once
#include <memory>

#include "engine/core/math.h"
#include "engine/render/mesh.h"

namespace hop::content::art {

/// The tile's slab, centred on its origin: the size of the tile's own trigger volume. Twice
/// the body's authored 1.57 across: a continue glides the tiles to x = 0 and brings the ball
/// back at x = 1.5, which must still come down on the tile's edge.
inline constexpr engine::Vec3 kTileMeshSize{3.14f, 0.2f, 1.5f};

// Vertex colours are relative to the material colour the mesh is drawn with: `material` where
// a maker takes one, white where the template leaves its colour to a theme or to the mesh.

/// A rounded slab, white on top so the theme's ground colour shows as it is.
std::unique_ptr<engine::Mesh> MakeTileMesh();
/// A flat target disc that sits on the tile's top (its origin at the top face).
std::unique_ptr<engine::Mesh> MakeCenterPointMesh();
/// A thick gold disc with a rim and a star on each face, upright (its faces along z).
std::unique_ptr<engine::Mesh> MakeCoinMesh(engine::Color material);
/// A striped spike with smaller spikes round its foot, standing on a dark plate.
std::unique_ptr<engine::Mesh> MakeObstacleMesh(engine::Color material);
/// The plain ball, radius 0.5.
std::unique_ptr<engine::Mesh> MakeBallMesh(engine::Color material);
/// The glitter ball with a ring that stands in for the ball on the special song.
std::unique_ptr<engine::Mesh> MakeAlternativeBallMesh(engine::Color material);
/// A unit column (1 x 1 x 1, centred) with a base and a capital; scaled tall by the scene.
std::unique_ptr<engine::Mesh> MakePillarMesh();
/// A unit cube with rounded edges.
std::unique_ptr<engine::Mesh> MakeFloatingCubeMesh();
/// A low-poly hill of radius 1 and height 1 standing on its origin.
std::unique_ptr<engine::Mesh> MakeHillMesh(unsigned seed);

}  // namespace hop::content::art
