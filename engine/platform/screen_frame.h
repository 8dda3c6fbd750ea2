#pragma once

namespace engine {

/// A rectangle of whole pixels, origin at the top left.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
};

/// The game is laid out for portrait phones, from 9:16 to 9:21. In a window of any other
/// shape it keeps the largest such frame that fits, centred, and the rest shows bars: a
/// landscape window gets bars beside the game, a very tall one above and below.
inline constexpr float kWidestPortrait = 9.0f / 16.0f;
inline constexpr float kNarrowestPortrait = 9.0f / 21.0f;

/// Where the game's frame lies in a drawable of this size; empty for an empty drawable.
PixelRect FitPortraitFrame(int drawableWidth, int drawableHeight);

}  // namespace engine
