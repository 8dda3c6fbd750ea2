#pragma once
#include <memory>

#include "content/art/sprite_atlas.h"
#include "content/song_catalogue.h"

namespace hop::content::art {

/// What sets a song's disc apart: its label colours come from its genre and key, and its
/// pattern and accent from the genre and its place in the catalogue.
struct DiscLook {
    engine::Color labelTop, labelBottom, accent, pattern;
    int motif = 0;    ///< 0 dots (pop), 1 zigzag (edm), 2 star (rock), 3 sparkles (dance)
    int count = 5;    ///< how many of the motif go round the label
    float turnDeg = 0;
};

DiscLook DiscLookOf(int songNumber, const SongInfo& song);

/// The discs of all songs in one atlas; the disc of song n is the region named n.
std::unique_ptr<SpriteAtlas> MakeDiscAtlas();
/// The same atlas, to be painted a slice at a time.
std::unique_ptr<AtlasPainting> BeginDiscAtlas();
/// Song 17's disc alone, the region named "Splash": what the start-up and loading screens spin.
std::unique_ptr<SpriteAtlas> MakeSplashDiscAtlas();

}  // namespace hop::content::art
