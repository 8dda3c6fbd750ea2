/*
 * Polls the player's song library and updates the menu when its version differs from the one last
 * seen. Update then adds the missing rows, has the pager lay them out, and opens the list if the
 * last added song is new as well.
 */
#include "screens/my_songs_list.h"

#include <string>

#include "screens/main_menu.h"
#include "screens/musicselection.h"
#include "screens/song_pager.h"
#include "services/my_songs.h"

// Only where the platform hands over the player's songs.
#if HOP_MY_SONGS
namespace hop {

void MySongsList::AddMissingEntries() {
    const MySongs* library = MySongs::Instance;
    if (!library || !list) return;
    seenVersion_ = library->Version();
    // The first look counts the latest song as already seen, so one added earlier does not start a
    // preview.
    if (seenLastAdded_ < 0) seenLastAdded_ = library->LastAdded();
    for (const MySong& song : library->Songs()) {
        // Rows are looked up by song number, so addEntry must name them that way or a later pass
        // adds duplicates.
        if (list->FindChild(std::to_string(song.number))) continue;
        if (addEntry) addEntry(song.number);
    }
}

void MySongsList::Update() {
    const MySongs* library = MySongs::Instance;
    if (emptyHint && list) emptyHint->SetActive(list->ActiveSelf() && list->GetTransform().ChildCount() == 0);
    if (picker && list) picker->SetActive(list->ActiveSelf());
    if (!library || library->Version() == seenVersion_) return;
    AddMissingEntries();
    if (pager) pager->Refresh();
    // A song brought in while the menu is up: its list opens, previewing it.
    if (library->LastAdded() != seenLastAdded_ && library->LastAdded() != 0) {
        seenLastAdded_ = library->LastAdded();
        if (genres) {
            genres->Mine();
            genres->SetProperties(tab);
        }
        if (menu) menu->OnPlaySongPrev(seenLastAdded_);
    }
}

void MySongsList::Inspect(engine::FieldWriter& w) const {
    w.Field("seenVersion", static_cast<int>(seenVersion_));
    w.Field("list", list);
    w.Field("entries", list ? static_cast<int>(list->GetTransform().ChildCount()) : 0);
}

}  // namespace hop
#endif
