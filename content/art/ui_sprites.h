#pragma once
#include <memory>
#include <span>
#include <string_view>

#include "content/art/sprite_atlas.h"

namespace hop::content::art {

/// Every picture of the UI atlas, by name: rounded buttons (white ones to tint, and a few in
/// colour), panels, and the icons of the screens and the menu. Icons are white on clear, to
/// be tinted, except those whose colour is their meaning (Coin, Gift, Crown).
std::span<const std::string_view> UiSpriteNames();

/// Paints the UI atlas: one texture holding every sprite of UiSpriteNames().
std::unique_ptr<SpriteAtlas> MakeUiAtlas();
/// The same atlas, to be painted a slice at a time.
std::unique_ptr<AtlasPainting> BeginUiAtlas();

}  // namespace hop::content::art
