#pragma once

namespace engine {
class World;
class WebPlatform;
}  // namespace engine

namespace hop::app {

/// The player's own songs in the browser: the menu's Add song button opens the browser's file
/// chooser from within the tap, the browser decodes the file (at 44.1 kHz, whatever format it
/// reads) and keeps the decoded samples on its side, and the library analyses them a slice at
/// a time in the frame. The file itself and the list are kept in the browser's IndexedDB and
/// read back at the next visit; where the browser keeps nothing the songs play this visit only,
/// and the player is told.
class WebMySongs {
public:
    /// Starts reading the stored list and answering the button's taps. Once, before the menu.
    static void Start(engine::World& world, engine::WebPlatform& platform);
    /// Each frame: attaches the library once the stored list is read, and tells the player
    /// what went wrong with the storage meanwhile.
    static void Frame(engine::World& world);
};

}  // namespace hop::app
