#pragma once
#include <functional>
#include <string_view>

#include "engine/core/world.h"
#include "engine/ui/rect.h"
#include "engine/ui/text.h"

namespace engine {
class Button;
class Image;
class RectTransform;
class Sprite;
}  // namespace engine

// What the scenes' canvases are built from: rects placed by an anchor, panels, images that
// show their art when it is registered, texts and buttons.
namespace hop::content {

/// The menu's palette, shared by the start-up scene so the two read as one app.
namespace menu_palette {
inline constexpr engine::Color kBackground{0.07f, 0.05f, 0.16f, 1};
inline constexpr engine::Color kCard{0.16f, 0.12f, 0.32f, 0.96f};
inline constexpr engine::Color kRow{1, 1, 1, 0.07f};
inline constexpr engine::Color kAccent{1.0f, 0.78f, 0.22f, 1};
inline constexpr engine::Color kButton{0.27f, 0.62f, 1.0f, 1};
inline constexpr engine::Color kVideo{0.96f, 0.36f, 0.52f, 1};
inline constexpr engine::Color kQuiet{1, 1, 1, 0.55f};
inline constexpr engine::Color kShade{0, 0, 0, 0.72f};
}  // namespace menu_palette

/// The registered sprite at `path`, or null: the image then stays a plain rect of its colour.
const engine::Sprite* FindSprite(engine::Resources& resources, std::string_view path);

/// A rect placed by one anchor point of its parent.
engine::RectTransform* AddRect(engine::World& w, std::string_view name, engine::SceneObject* parent,
                               engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size);
/// A rect filling its parent, with an image of `color` unless the colour is clear.
engine::SceneObject* AddPanel(engine::World& w, std::string_view name, engine::SceneObject* parent,
                              engine::Color color);
/// An image showing the sprite at `spritePath` when it is registered.
engine::Image* AddImage(engine::World& w, std::string_view name, engine::SceneObject* parent, engine::Vec2 anchor,
                        engine::Vec2 position, engine::Vec2 size, engine::Color color,
                        std::string_view spritePath = {});
engine::Text* AddText(engine::World& w, std::string_view name, engine::SceneObject* parent, engine::Vec2 anchor,
                      engine::Vec2 position, engine::Vec2 size, std::string_view words, int fontSize,
                      engine::FontStyle style = engine::FontStyle::Normal,
                      engine::TextAlignment alignment = engine::TextAlignment::MiddleCenter);
/// The largest font size up to `preferred` at which `words` fit on one line of `width` layout
/// units, measured with the game's own typeface (an estimate before it is registered).
int FitFontSize(engine::World& w, std::string_view words, float width, int preferred,
                engine::FontStyle style = engine::FontStyle::Bold);
/// A tappable image with an optional caption; the click also sounds the menu click.
engine::Button* AddButton(engine::World& w, std::string_view name, engine::SceneObject* parent, engine::Vec2 anchor,
                          engine::Vec2 position, engine::Vec2 size, engine::Color color, std::string_view spritePath,
                          std::string_view caption, std::function<void()> onClick);

}  // namespace hop::content
