#pragma once
// Looks at a screen the way a picky player would: a control under another, words running
// out of their box or into an icon, a label over someone else's button, anything cut by the
// screen's edge or hidden under the banner.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/font.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/text_layout.h"

namespace hop::testing {

namespace audit {

enum class Kind { Control, Words, Icon, Mark };

struct Element {
    Kind kind;
    const engine::SceneObject* object;
    const engine::SceneObject* button;  // the button it belongs to (its own, for a control)
    engine::Rect rect;                  // on the screen; for words, the lines they draw
    bool banner;                        // part of the ad banner itself
};

inline const char* Name(Kind k) {
    switch (k) {
        case Kind::Control: return "control";
        case Kind::Words: return "words";
        case Kind::Icon: return "icon";
        case Kind::Mark: return "mark";
    }
    return "?";
}

/// The nearest object at or above `o`, up to its canvas, that carries an enabled button.
inline const engine::SceneObject* ButtonOf(const engine::SceneObject& o) {
    for (const engine::Transform* t = &o.GetTransform(); t; t = t->Parent()) {
        const engine::SceneObject& at = t->Object();
        if (const auto* b = at.GetComponent<engine::Button>(); b && b->Enabled()) return &at;
        if (at.GetComponent<engine::Canvas>()) break;
    }
    return nullptr;
}

inline bool Holds(const engine::SceneObject* outer, const engine::SceneObject* inner) {
    for (const engine::Transform* t = &inner->GetTransform(); t; t = t->Parent()) {
        if (&t->Object() == outer) return true;
    }
    return false;
}

inline bool HasGraphicChildren(const engine::SceneObject& o) {
    for (const engine::Transform* child : o.GetTransform().Children()) {
        const engine::SceneObject& c = child->Object();
        if (!c.ActiveInHierarchy()) continue;
        if (c.GetComponent<engine::Image>() || c.GetComponent<engine::Text>() || HasGraphicChildren(c)) return true;
    }
    return false;
}

inline std::string Describe(const engine::Rect& r) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "(%.0f,%.0f %.0fx%.0f)", r.x, r.y, r.width, r.height);
    return buffer;
}

}  // namespace audit

/// One thing wrong: what it is about, and where it was seen.
struct Fault {
    std::string what;   ///< the objects and the problem, the same in every screen size
    std::string where;  ///< the rects involved, in this screen's pixels
};

/// What is wrong with the UI as it stands now; empty when nothing is. The screen is what the
/// enabled canvases draw, in draw order; whatever lies under a screen-wide, mostly opaque
/// image (an overlay's shade, the ad card) is hidden and not looked at. Of what shows:
/// - controls (buttons) may not overlap one another, unless one holds the other;
/// - words (the lines a text really draws) must fit their text's box, and may not overlap
///   other words, nor a control or an icon of a button they do not belong to, nor a mark;
/// - icons (images inside a button) may not overlap words;
/// - marks (small tappable images outside any button, such as the coin beside a count, at
///   most a quarter of the screen's width either way) may
///   not overlap controls or words;
/// - nothing may be cut by the screen's edge, and nothing of the game's may lie under the
///   visible banner.
inline std::vector<Fault> AuditScreen(engine::World& world) {
    using namespace audit;
    std::vector<Fault> faults;
    const engine::Font* regular = world.Assets().Load<engine::Font>("Fonts/Regular");
    const engine::Font* bold = world.Assets().Load<engine::Font>("Fonts/Bold");
    const float screenW = static_cast<float>(world.Screen().width), screenH = static_cast<float>(world.Screen().height);
    const engine::Rect screen{0, 0, screenW, screenH};
    // One pixel of a 1080-wide screen, at least a whole pixel of this one.
    const float slack = std::max(1.0f, screenW / 1080.0f);

    // Every enabled canvas, in the order they are drawn.
    std::vector<const engine::Canvas*> canvases;
    world.ForEachObject([&](engine::SceneObject& o) {
        if (!o.ActiveInHierarchy()) return;
        if (const auto* c = o.GetComponent<engine::Canvas>(); c && c->Enabled()) canvases.push_back(c);
    });
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const engine::Canvas* a, const engine::Canvas* b) { return a->sortOrder < b->sortOrder; });
    std::vector<engine::UiDrawItem> items;
    for (const engine::Canvas* c : canvases) c->CollectDrawList(items);
    std::vector<Element> shown;
    std::vector<engine::TextLine> lines;
    for (const engine::UiDrawItem& item : items) {
        const engine::Rect& r = item.screenRect;
        if (r.Empty() || item.color.a < 0.05f) continue;
        const engine::SceneObject& o = item.graphic->Object();
        const bool banner = o.Path().find("/AdBanner") != std::string::npos;
        const auto* image = engine::As<const engine::Image>(item.graphic);
        const auto* raw = engine::As<const engine::RawImage>(item.graphic);
        const bool coversScreen = r.x <= slack && r.y <= slack && r.XMax() >= screenW - slack && r.YMax() >= screenH - slack;
        if ((image || raw) && coversScreen && item.color.a >= 0.5f) {
            shown.clear();  // an overlay: what lies under it is hidden
            continue;
        }
        const engine::SceneObject* button = ButtonOf(o);
        if (const auto* text = engine::As<const engine::Text>(item.graphic)) {
            if (text->text.empty()) continue;
            const engine::Font* font = text->fontStyle == engine::FontStyle::Bold ? bold : regular;
            const engine::Canvas* canvas = o.GetComponent<engine::RectTransform>()->GetCanvas();
            if (!font || !canvas) continue;
            const float pixelSize = static_cast<float>(text->fontSize) * canvas->ScaleFactor();
            engine::LayOutText(*font, text->text, r, pixelSize, text->alignment, lines);
            const engine::Rect ink = engine::TextExtent(*font, lines, pixelSize);
            if (ink.width > r.width + slack || ink.height > r.height + slack) {
                faults.push_back({o.Path() + ": \"" + text->text + "\" does not fit its box",
                                  "needs " + Describe(ink) + ", has " + Describe(r)});
            }
            shown.push_back({Kind::Words, &o, button, ink, banner});
        } else if (button == &o && image) {
            shown.push_back({Kind::Control, &o, button, r, banner});
        } else if (button && (image || raw)) {
            shown.push_back({Kind::Icon, &o, button, r, banner});
        } else if ((image || raw) && item.graphic->raycastTarget && !HasGraphicChildren(o) &&
                   std::max(r.width, r.height) <= screenW / 4) {
            shown.push_back({Kind::Mark, &o, nullptr, r, banner});
        }
    }

    const Element* strip = nullptr;
    Element stripElement{};
    for (const engine::UiDrawItem& item : items) {
        const engine::SceneObject& o = item.graphic->Object();
        if (o.Name() == "Strip" && o.Path().find("/AdBanner/") != std::string::npos) {
            stripElement = {Kind::Mark, &o, nullptr, item.screenRect, true};
            strip = &stripElement;
        }
    }
    // Off the screen altogether (a fold-out folded away) is out of sight, not cut.
    std::erase_if(shown, [&](const Element& e) { return engine::Intersect(e.rect, screen).Empty(); });
    for (const Element& e : shown) {
        const engine::Rect inside = engine::Intersect(e.rect, screen);
        if (inside.width < e.rect.width - slack || inside.height < e.rect.height - slack) {
            faults.push_back({e.object->Path() + " (" + Name(e.kind) + ") is cut by the screen's edge", Describe(e.rect)});
        }
        if (strip && !e.banner) {
            const engine::Rect under = engine::Intersect(e.rect, strip->rect);
            if (under.width > slack && under.height > slack) {
                faults.push_back({e.object->Path() + " (" + Name(e.kind) + ") lies under the banner", Describe(e.rect)});
            }
        }
    }
    auto clash = [&](const Element& a, const Element& b) {
        // Containment within one tree (a button and what is on it) is how buttons are built.
        if (Holds(a.object, b.object) || Holds(b.object, a.object)) return false;
        switch (a.kind) {
            case Kind::Control:
                return b.kind == Kind::Control || (b.kind == Kind::Words && b.button != a.object) ||
                       b.kind == Kind::Mark;
            case Kind::Words:
                if (b.kind == Kind::Words) return true;
                if (b.kind == Kind::Control) return a.button != b.object;
                if (b.kind == Kind::Icon) return true;
                return b.kind == Kind::Mark;
            case Kind::Icon: return b.kind == Kind::Words;
            case Kind::Mark: return b.kind == Kind::Control || b.kind == Kind::Words;
        }
        return false;
    };
    for (std::size_t i = 0; i < shown.size(); ++i) {
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            const Element& a = shown[i];
            const Element& b = shown[j];
            if (a.banner || b.banner || (!clash(a, b) && !clash(b, a))) continue;
            const engine::Rect both = engine::Intersect(a.rect, b.rect);
            if (both.width <= slack || both.height <= slack) continue;
            faults.push_back({a.object->Path() + " (" + Name(a.kind) + ") overlaps " + b.object->Path() + " (" +
                                  Name(b.kind) + ")",
                              Describe(both)});
        }
    }
    return faults;
}

}  // namespace hop::testing
