/*
 * Places the scenery of one patch from two fixed tables, one of cubes and one of hills. Piece
 * builds each entry as a child object of the patch with a mesh and a coloured material, so the
 * scenery moves with its patch.
 */
#include "content/art/surroundings.h"

#include "content/art/art_assets.h"
#include "engine/render/mesh_renderer.h"

namespace hop::content::art {

using engine::Color;
using engine::Vec3;

namespace {

void Piece(engine::World& world, engine::SceneObject& patch, const char* name, const char* mesh, Color color,
           Vec3 at, Vec3 eulerDeg, Vec3 scale) {
    // Made a child of the patch, so the position, rotation and scale below are relative to it.
    engine::SceneObject* o = world.CreateObject(name, &patch);
    o->GetTransform().SetLocalPosition(at);
    o->GetTransform().SetLocalRotation(engine::Quat::Euler(eulerDeg));
    o->GetTransform().SetLocalScale(scale);
    auto* r = o->AddComponent<engine::MeshRenderer>();
    r->material = {name, color};
    o->AddComponent<engine::MeshFilter>()->mesh = LoadMesh(world, mesh);
}

}  // namespace

void DressEnvironmentPatch(engine::World& world, engine::SceneObject& patch, float length) {
    // Soft neon cubes hang in the air either side, clear of the widest slide of a tile.
    const Color cubeColours[] = {{0.45f, 0.85f, 1.0f, 1}, {1.0f, 0.52f, 0.76f, 1}, {0.5f, 0.95f, 0.75f, 1},
                                 {1.0f, 0.88f, 0.45f, 1}};
    // z is a fraction of the patch's length and spin is in degrees; x, y and size are in the
    // patch's units.
    struct Spot {
        float x, y, z, size, spin;
    };
    const Spot cubes[] = {{-6.5f, 1.2f, 0.07f, 1.1f, 20},  {6.2f, 2.6f, 0.22f, 0.8f, 55}, {-5.4f, 0.4f, 0.4f, 0.7f, 35},
                          {7.0f, 3.2f, 0.55f, 1.3f, 10}, {-7.6f, 1.8f, 0.73f, 0.9f, 65}, {5.6f, 1.4f, 0.88f, 1.0f, 40}};
    int i = 0;
    for (const Spot& c : cubes) {
        // z 0.22 on a patch 50 long lands at 11. Six cubes share four colours, so the fifth takes
        // the first again.
        Piece(world, patch, "EnvCube", "EnvCube", cubeColours[i % 4], {c.x, c.y, c.z * length}, {c.spin, c.spin * 1.7f, 15},
              {c.size, c.size, c.size});
        ++i;
    }
    // Hills far out and below the track, like a landscape seen from a bridge.
    const Color hillColours[] = {{0.58f, 0.46f, 0.92f, 1}, {0.4f, 0.62f, 0.96f, 1}};
    const Spot hills[] = {{-18, -6, 0.15f, 7, 0}, {17, -6.5f, 0.4f, 9, 40}, {-16, -7, 0.65f, 8, 80}, {19, -6, 0.9f, 7, 120}};
    // Restarted so that the hills' alternation of mesh and colour doesn't depend on the number of
    // cubes.
    i = 0;
    for (const Spot& h : hills) {
        // Height is 0.7 of the width, which flattens the hill; odd ones take the wide mesh and the
        // second colour.
        Piece(world, patch, "EnvHill", i % 2 ? "EnvHillWide" : "EnvHill", hillColours[i % 2], {h.x, h.y, h.z * length},
              {0, h.spin, 0}, {h.size, h.size * 0.7f, h.size});
        ++i;
    }
}

}  // namespace hop::content::art
