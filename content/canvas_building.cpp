/*
 * Builds UI pieces as scene objects in a world: rectangles, panels, images, texts and buttons.
 * AddRect creates the object and its RectTransform, and the other builders add their components on
 * top of it. AddImage resolves its sprite path through FindSprite and settles the tint, while
 * AddButton combines an image for the shape with an optional icon and a caption sized by
 * FitFontSize. The builders return the new component or object, so callers can adjust it further.
 */
#include "content/canvas_building.h"

#include <algorithm>
#include <string>

#include "content/art/art_assets.h"
#include "engine/render/font.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "services/sound_manager.h"

namespace hop::content {

// Gives null for an empty or absent path, which lets callers treat a picture as optional.
const engine::Sprite* FindSprite(engine::Resources& resources, std::string_view path) {
    if (path.empty() || !resources.Has(path)) return nullptr;
    return resources.Load<engine::Sprite>(path);
}

engine::RectTransform* AddRect(engine::World& w, std::string_view name, engine::SceneObject* parent,
                               engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size) {
    engine::SceneObject* o = w.CreateObject(std::string(name), parent);
    auto* rt = o->AddComponent<engine::RectTransform>();
    // Both anchors share one point, so sizeDelta is the rectangle's actual size, not an offset
    // from the parent's.
    rt->anchorMin = rt->anchorMax = anchor;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return rt;
}

engine::SceneObject* AddPanel(engine::World& w, std::string_view name, engine::SceneObject* parent,
                              engine::Color color) {
    engine::RectTransform* rt = AddRect(w, name, parent, {0.5f, 0.5f}, {}, {});
    rt->Stretch();
    // A colour with zero alpha adds no Image at all, leaving a bare container for children.
    if (color.a > 0) rt->Object().AddComponent<engine::Image>()->color = color;
    return &rt->Object();
}

namespace {

// Pictures painted in their own colours; every other sprite is a white shape that takes the
// authored colour as its tint.
bool PaintedInColour(std::string_view path) {
    // A full-colour picture left out of this list would be tinted by the caller's colour in
    // AddImage.
    return path.starts_with("Discs/") || path == "UI/Coin" || path == "UI/Gift" || path == "UI/Crown";
}

// The white button shape nearest the button's proportions.
std::string_view ButtonShape(engine::Vec2 size) {
    // Zero height counts as square, which avoids the division and picks the round shape. The tests
    // run from widest down, so 300 by 100 gives 3.0, misses the pill and takes the wide shape.
    const float aspect = size.y > 0 ? size.x / size.y : 1;
    if (aspect >= 3.5f) return "UI/ButtonPill";
    if (aspect >= 2.5f) return "UI/ButtonWide";
    if (aspect >= 1.5f) return "UI/ButtonHalf";
    return "UI/ButtonRound";
}

bool IsButtonShape(std::string_view path) { return path.starts_with("UI/Button"); }

}  // namespace

engine::Image* AddImage(engine::World& w, std::string_view name, engine::SceneObject* parent, engine::Vec2 anchor,
                        engine::Vec2 position, engine::Vec2 size, engine::Color color, std::string_view spritePath) {
    auto* image = AddRect(w, name, parent, anchor, position, size)->Object().AddComponent<engine::Image>();
    image->color = color;
    if (const engine::Sprite* sprite = FindSprite(w.Assets(), spritePath)) {
        image->sprite = sprite;
        // The caller's colour is dropped here, its alpha included. Without a sprite the image
        // keeps that colour.
        if (PaintedInColour(spritePath)) image->color = engine::Color::White();
    }
    return image;
}

engine::Text* AddText(engine::World& w, std::string_view name, engine::SceneObject* parent, engine::Vec2 anchor,
                      engine::Vec2 position, engine::Vec2 size, std::string_view words, int fontSize,
                      engine::FontStyle style, engine::TextAlignment alignment) {
    auto* text = AddRect(w, name, parent, anchor, position, size)->Object().AddComponent<engine::Text>();
    text->text = words;
    text->fontSize = fontSize;
    text->fontStyle = style;
    text->alignment = alignment;
    return text;
}

// Steps down from the preferred size one at a time and returns the first that fits. Without a
// font, ten characters in a width of 100 need 6.2 per unit of size, so a preferred 20 ends at 16
// (99.2). The floor of 8 is returned unmeasured, so the words may still be wider than asked.
int FitFontSize(engine::World& w, std::string_view words, float width, int preferred, engine::FontStyle style) {
    const std::string_view path = style == engine::FontStyle::Bold ? art::kBoldFont : art::kRegularFont;
    const engine::Font* font = w.Assets().Has(path) ? w.Assets().Load<engine::Font>(path) : nullptr;
    for (int size = preferred; size > 8; --size) {
        // Bold glyphs run about 0.62 of the size wide, where the typeface cannot be asked.
        const float needs = font ? font->LineWidth(words, static_cast<float>(size))
                                 : 0.62f * static_cast<float>(size) * static_cast<float>(words.size());
        if (needs <= width) return size;
    }
    return 8;
}

engine::Button* AddButton(engine::World& w, std::string_view name, engine::SceneObject* parent, engine::Vec2 anchor,
                          engine::Vec2 position, engine::Vec2 size, engine::Color color, std::string_view spritePath,
                          std::string_view caption, std::function<void()> onClick) {
    // The button itself is a shape in its colour; an icon, when it has one, stands on it in
    // white, beside the caption or alone in the middle.
    engine::Image* image = AddImage(w, name, parent, anchor, position, size, color, ButtonShape(size));
    auto* button = image->Object().AddComponent<engine::Button>();
    // The instance is looked up at each click, so a button can be built before the sound manager
    // exists and clicks silently without one.
    button->onClick.AddListener([] {
        if (MarquilGames::SoundManager* sm = MarquilGames::SoundManager::Instance) sm->PlaySound(sm->button, true, 1);
    });
    button->onClick.AddListener(std::move(onClick));
    // Checking that the picture exists keeps a missing icon from reserving room, so the caption
    // then gets the full width. A button shape passed as the sprite is not drawn as an icon, since
    // the size already chose the shape.
    const bool icon = !spritePath.empty() && !IsButtonShape(spritePath) && w.Assets().Has(spritePath);
    const float iconSize = size.y * (caption.empty() ? 0.62f : 0.56f);
    // For a 300 by 100 button with icon and caption, the icon is 56 wide and the caption gets 300
    // - 56 - 30 = 214. The icon spans -130 to -74 from the centre and the label -74 to 140,
    // leaving margins of 20 on the left and 10 on the right.
    const float captionWidth = icon ? size.x - iconSize - size.y * 0.3f : size.x;
    if (icon) {
        const float x = caption.empty() ? 0 : -size.x * 0.5f + size.y * 0.2f + iconSize * 0.5f;
        // The icon is no raycast target, so it doesn't take presses meant for the button beneath
        // it.
        AddImage(w, "Icon", &image->Object(), {0.5f, 0.5f}, {x, 0}, {iconSize, iconSize}, engine::Color::White(),
                 spritePath)->raycastTarget = false;
    }
    if (!caption.empty()) {
        // The preferred size is 0.45 of the height, capped at 64, before fitting shrinks it to the
        // width.
        const int fontSize = FitFontSize(w, caption, captionWidth, static_cast<int>(std::min(size.y * 0.45f, 64.0f)));
        const float x = icon ? size.x * 0.5f - captionWidth * 0.5f - size.y * 0.1f : 0;
        AddText(w, "Label", &image->Object(), {0.5f, 0.5f}, {x, 0}, {captionWidth, size.y}, caption, fontSize,
                engine::FontStyle::Bold);
    }
    return button;
}

}  // namespace hop::content
