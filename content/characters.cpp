/*
 * Holds the table of wearable characters and turns it into templates that build them. The table's
 * order ties everything together: CharacterRoster exposes it as a view, and CharacterTemplates
 * numbers its templates by the same positions. No object is made until a template's function runs;
 * each run then creates a new one with its info, mesh and renderer.
 */
#include "content/characters.h"

#include <string>

#include "content/art/art_assets.h"
#include "engine/render/mesh_renderer.h"
#include "screens/character_info.h"

namespace hop::content {

namespace {

// Prices climb so that the early ones come after a few runs and the last one is a goal.
constexpr CharacterDesign kRoster[] = {
    {"Pip", 0, true, {1.00f, 0.84f, 0.20f, 1}, "a round yellow chick with a two-feather tuft"},
    {"Mochi", 0, true, {1.00f, 0.72f, 0.80f, 1}, "a squashed pink rice cake with a sleepy smile"},
    {"Bolt", 0, true, {0.20f, 0.55f, 1.00f, 1}, "a blue robot head with one antenna"},
    {"Pebble", 50, false, {0.55f, 0.58f, 0.60f, 1}, "a smooth grey river stone with a moss cap"},
    {"Kiwi", 80, false, {0.45f, 0.70f, 0.20f, 1}, "a fuzzy green fruit cut open on top"},
    {"Ember", 120, false, {1.00f, 0.35f, 0.10f, 1}, "a glowing coal with flickering cracks"},
    {"Frost", 180, false, {0.70f, 0.92f, 1.00f, 1}, "an ice cube with rounded corners and frosty brows"},
    {"Jelly", 240, false, {0.60f, 0.30f, 0.90f, 1}, "a wobbling purple jelly dome"},
    {"Comet", 320, false, {0.95f, 0.95f, 1.00f, 1}, "a white star ball trailing a short tail"},
    {"Onyx", 500, false, {0.08f, 0.08f, 0.12f, 1}, "a faceted black gem"},
};

}  // namespace

// The span points into a constant table with static lifetime, so callers may keep it.
std::span<const CharacterDesign> CharacterRoster() { return kRoster; }

std::vector<engine::Template> CharacterTemplates() {
    std::vector<engine::Template> templates;
    templates.reserve(std::size(kRoster));
    int sequence = 0;
    for (const CharacterDesign& design : kRoster) {
        std::string name(design.name);
        // Captured by value because the function runs after the loop's variables are gone. Each
        // copy keeps its own number: Pip has 0, Onyx 9.
        templates.push_back({name, [design, sequence, name](engine::World& world) {
                                 engine::SceneObject* o = world.CreateObject(name);
                                 auto* info = o->AddComponent<CharacterInfo>();
                                 info->characterSequenceNumber = sequence;
                                 info->characterName = name;  // upper-cased by CharacterInfo itself
                                 // Price and isFree are copied separately, so a table row must
                                 // keep them in step: 0 with true, a positive price with false.
                                 info->characterPrice = design.price;
                                 info->isFree = design.isFree;
                                 o->AddComponent<engine::MeshFilter>()->mesh = art::LoadCharacterMesh(world, name);
                                 auto* renderer = o->AddComponent<engine::MeshRenderer>();
                                 // Gives each character its own material name, such as
                                 // "Character/Pip".
                                 renderer->material.name = "Character/" + name;
                                 renderer->material.color = engine::Color::White();  // the mesh holds the colours
                                 return o;
                             }});
        ++sequence;
    }
    return templates;
}

}  // namespace hop::content
