// A label keeps its laid-out lines until something they depend on changes. No GL.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/font.h"
#include "engine/ui/text.h"
#include "engine/ui/text_layout.h"

namespace {

using engine::Rect;
using engine::TextAlignment;
using engine::TextLine;

/// A font of 10-pixel cells at its baked size of 16; `advance` widens them.
std::unique_ptr<engine::Font> CellFont(float advance = 10) {
    auto font = std::make_unique<engine::Font>();
    font->bakedPixelSize = 16;
    font->ascent = 13;
    font->lineHeight = 18;
    for (engine::Glyph& g : font->glyphs) g = {0, 0, 8, 12, 1, -12, advance};
    return font;
}

/// The lines as plain values, to compare with a layout made from scratch.
struct Line {
    std::string text;
    float x, baseline, width;
    bool operator==(const Line&) const = default;
};
std::vector<Line> Plain(const std::vector<TextLine>& lines) {
    std::vector<Line> out;
    for (const TextLine& l : lines) out.push_back({std::string(l.text), l.x, l.baseline, l.width});
    return out;
}

struct Inputs {
    const engine::Font* font;
    Rect rect;
    float scale;
};

TEST(TextLayoutCache, LaysOutAgainExactlyWhenAnInputChanges) {
    const auto regular = CellFont(), bold = CellFont(12);
    struct Case {
        const char* what;
        std::function<void(engine::Text&, Inputs&)> change;
        bool laysOutAgain;
    } cases[] = {
        {"nothing", [](engine::Text&, Inputs&) {}, false},
        {"the same text set again", [](engine::Text& t, Inputs&) { t.text = std::string("two words"); }, false},
        {"its colour", [](engine::Text& t, Inputs&) { t.color = {1, 0, 0, 1}; }, false},
        {"the rect moved over", [](engine::Text&, Inputs& in) { in.rect.x += 3; }, true},
        {"the rect moved down", [](engine::Text&, Inputs& in) { in.rect.y += 3; }, true},
        {"the rect narrowed", [](engine::Text&, Inputs& in) { in.rect.width = 50; }, true},
        {"the rect shortened", [](engine::Text&, Inputs& in) { in.rect.height = 20; }, true},
        {"its text", [](engine::Text& t, Inputs&) { t.text = "two wordz"; }, true},
        {"its font size", [](engine::Text& t, Inputs&) { t.fontSize = 24; }, true},
        {"the canvas scale", [](engine::Text&, Inputs& in) { in.scale = 0.75f; }, true},
        {"its alignment", [](engine::Text& t, Inputs&) { t.alignment = TextAlignment::UpperRight; }, true},
        // The renderer picks the font by style: a bold label comes with the bold font.
        {"its style, through the font",
         [&](engine::Text& t, Inputs& in) {
             t.fontStyle = engine::FontStyle::Bold;
             in.font = bold.get();
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::World world;
        auto* text = world.CreateObject("Label")->AddComponent<engine::Text>();
        text->text = "two words";
        text->fontSize = 16;
        Inputs in{regular.get(), {10, 20, 120, 40}, 1};
        text->LaidOut(*in.font, in.rect, in.scale);
        ASSERT_EQ(text->LayoutCount(), 1u);
        c.change(*text, in);
        const std::vector<TextLine>& lines = text->LaidOut(*in.font, in.rect, in.scale);
        EXPECT_EQ(text->LayoutCount(), c.laysOutAgain ? 2u : 1u);
        // Kept or made again, the lines are what a layout from scratch gives.
        std::vector<TextLine> fresh;
        const float pixelSize = static_cast<float>(text->fontSize) * in.scale;
        engine::LayOutText(*in.font, text->text, in.rect, pixelSize, text->alignment, fresh);
        EXPECT_EQ(Plain(lines), Plain(fresh));
        text->LaidOut(*in.font, in.rect, in.scale);
        EXPECT_EQ(text->LayoutCount(), c.laysOutAgain ? 2u : 1u) << "asked again unchanged";
    }
}

}  // namespace
