#pragma once
#include <cstdint>
#include <functional>

#include "engine/core/component.h"

namespace hop {

class mainMenu;
class musicselection;
class SongPager;

/// Keeps the menu's "My songs" list in step with the library of the player's songs: a song
/// that joins while the menu is up gets its entry at once, and the list opens on it with its
/// preview playing. Shows a hint while the list is shown and empty. It sits on an object that
/// stays active while the list is hidden (the genre tabs), so it follows the library meanwhile.
class MySongsList final : public engine::Component {
    HOP_COMPONENT(MySongsList)
public:
    /// Builds song `number`'s entry in the list (and its disc and title in the menu).
    std::function<void(int number)> addEntry;
    engine::SceneObject* list = nullptr;  ///< the "My songs" list
    mainMenu* menu = nullptr;
    musicselection* genres = nullptr;
    SongPager* pager = nullptr;
    int tab = 0;  ///< the list's tab in the genre tabs
    engine::SceneObject* emptyHint = nullptr;
    /// Shown with the list: the button that brings in a song, where there is one.
    engine::SceneObject* picker = nullptr;

    /// Adds the entries of songs that have none yet; called by the builder as well.
    void AddMissingEntries();
    void Inspect(engine::FieldWriter& w) const HOP_TOOL_OVERRIDE;

protected:
    void Update() override;

private:
    std::uint64_t seenVersion_ = 0;
    int seenLastAdded_ = -1;  // -1: not looked yet
};

}  // namespace hop
