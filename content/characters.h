#pragma once
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/world.h"

namespace hop::content {

/// One wearable character as designed: what the roster authors on its CharacterInfo and
/// renderer, and the look the mesh generator will give it.
struct CharacterDesign {
    std::string_view name;  ///< shown name; its upper-case form is the purchase key
    int price;              ///< coins; 0 for a free one
    bool isFree;
    engine::Color color;
    std::string_view look;  ///< the shape, in a few words
};

/// The roster in carousel order; the first is free, since a fresh install wears it.
std::span<const CharacterDesign> CharacterRoster();

/// One template per roster entry, in the same order, for CharacterManager::characters.
std::vector<engine::Template> CharacterTemplates();

}  // namespace hop::content
