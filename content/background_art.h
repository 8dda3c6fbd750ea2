#pragma once
#include <array>
#include <memory>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace hop::content {

/// Size the background pictures are painted at: portrait, like the phone.
inline constexpr int kBackgroundWidth = 360;
inline constexpr int kBackgroundHeight = 640;

/// Background picture `layer` (0 to 2) of a song, painted from the song's genre and key:
/// a sky, a sun or moon, lights and the skyline its genre calls for. The same song and
/// layer always give the same picture, at any size.
engine::Texture PaintBackground(int song, int layer, int width = kBackgroundWidth, int height = kBackgroundHeight);

/// The same picture as PaintBackground, painted a slice at a time (a band of rows of one
/// pass, or one pass that draws from the random sequence), so that it can be painted ahead
/// in the time frames leave over.
class BackgroundPainting {
public:
    BackgroundPainting(int song, int layer, int width = kBackgroundWidth, int height = kBackgroundHeight);
    ~BackgroundPainting();
    /// Paints the next slice; false when the picture was whole already.
    bool PaintSlice();
    bool Done() const;
    /// Paints what is left and hands the picture out; call once.
    engine::Texture Finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

/// The song's three tile colours, colour i for background layer i: bright, and apart from
/// the picture behind the track in hue and brightness so the tiles read against it.
std::array<engine::Color, 3> ThemeTileColors(int song);

/// What a window of another shape shows beside a run of this song: the colour behind its
/// track, dimmed, so the bars read as the picture's frame.
engine::Color ThemeBarColor(int song);

/// The top of a tile: a white rounded rectangle with a soft rim, tinted by the tile's colour;
/// painted at the tile's own proportions so its corners stay round.
engine::Texture PaintTileTop(int width = 128, int height = 64);

}  // namespace hop::content
