/*
 * Builds menu controls as scene objects in layers. AddRect creates the object and places it,
 * AddImage and AddText put one component on such an object, and AddButton turns an image into a
 * clickable control with a child label. Each Add helper returns what it made, so a caller can go
 * on adjusting it. Artwork is optional throughout: FindSprite decides whether an image shows a
 * sprite or a flat colour.
 */
#include "content/menu_ui.h"

#include <algorithm>
#include <string>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "services/sound_manager.h"

namespace hop::content {

// Null means "no art": an empty path or one absent from the registry is settled here, before Load
// is asked.
const engine::Sprite* FindSprite(engine::Resources& resources, std::string_view path) {
    if (path.empty() || !resources.Has(path)) return nullptr;
    return resources.Load<engine::Sprite>(path);
}

engine::RectTransform* AddRect(engine::World& w, std::string_view name, engine::SceneObject* parent,
                               engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size) {
    engine::SceneObject* o = w.CreateObject(std::string(name), parent);
    auto* rt = o->AddComponent<engine::RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return rt;
}

engine::SceneObject* AddPanel(engine::World& w, std::string_view name, engine::SceneObject* parent,
                              engine::Color color) {
    engine::RectTransform* rt = AddRect(w, name, parent, {0.5f, 0.5f}, {}, {});
    rt->Stretch();
    // A fully transparent colour adds no Image, leaving a bare container for grouping children.
    if (color.a > 0) rt->Object().AddComponent<engine::Image>()->color = color;
    return &rt->Object();
}

engine::Image* AddImage(engine::World& w, std::string_view name, engine::SceneObject* parent, engine::Vec2 anchor,
                        engine::Vec2 position, engine::Vec2 size, engine::Color color, std::string_view spritePath) {
    auto* image = AddRect(w, name, parent, anchor, position, size)->Object().AddComponent<engine::Image>();
    image->color = color;
    // `color` survives only when no sprite is found; otherwise white replaces it so the art isn't
    // tinted.
    if (const engine::Sprite* sprite = FindSprite(w.Assets(), spritePath)) {
        image->sprite = sprite;
        image->color = engine::Color::White();  // the art brings its own colours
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

engine::Button* AddButton(engine::World& w, std::string_view name, engine::SceneObject* parent, engine::Vec2 anchor,
                          engine::Vec2 position, engine::Vec2 size, engine::Color color, std::string_view spritePath,
                          std::string_view caption, std::function<void()> onClick) {
    engine::Image* image = AddImage(w, name, parent, anchor, position, size, color, spritePath);
    auto* button = image->Object().AddComponent<engine::Button>();
    // The manager is looked up at each click, not captured, so a button may be built before it
    // exists and simply clicks silently without one.
    button->onClick.AddListener([] {
        if (MarquilGames::SoundManager* sm = MarquilGames::SoundManager::Instance) sm->PlaySound(sm->button, true, 1);
    });
    button->onClick.AddListener(std::move(onClick));
    if (!caption.empty()) {
        // The caption takes 45% of the height, cut to a whole number and capped at 64: a height of
        // 90 gives 40, while 200 would give 90 and gets 64.
        const int fontSize = static_cast<int>(std::min(size.y * 0.45f, 64.0f));
        AddText(w, "Label", &image->Object(), {0.5f, 0.5f}, {}, size, caption, fontSize, engine::FontStyle::Bold);
    }
    return button;
}

}  // namespace hop::content
