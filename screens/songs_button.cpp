/*
 * Shows one song entry's state by switching scene objects on and off. PlaySong and StopSong swap
 * the two icons and start or stop the disc, while songsUnlock opens the entry from a stored
 * setting found through the number in the object's name. Unwired object fields are skipped, so an
 * entry may lack parts.
 */
#include "screens/songs_button.h"

#include <charconv>
#include <string>

#include "engine/storage/stored_settings.h"
#include "engine/ui/button.h"
#include "themes/cd.h"

namespace hop {

bool ParseSongNumber(std::string_view name, int& number) {
    // The first character must be a digit because from_chars would also take a minus sign. A
    // number too large for int fails as well, and "12a" fails because reading stops before the
    // end.
    if (name.empty() || name.front() < '0' || name.front() > '9') return false;
    const char* end = name.data() + name.size();
    auto [stop, ec] = std::from_chars(name.data(), end, number);
    return ec == std::errc() && stop == end;
}

namespace {
void Show(engine::SceneObject* o, bool visible) {
    if (o) o->SetActive(visible);
}
}  // namespace

void SongsButton::PlaySong() {
    Show(playButton, false);
    Show(pauseButton, true);
    SetSpinning(true);
}

void SongsButton::StopSong() {
    Show(playButton, true);
    Show(pauseButton, false);
    SetSpinning(false);
}

void SongsButton::SetSpinning(bool spinning) {
    if (!cd_obj) return;
    if (auto* spinner = cd_obj->GetComponent<cd>()) spinner->SetEnabled(spinning);
}

void SongsButton::songsUnlock() {
    int song = 0;
    if (!ParseSongNumber(Object().Name(), song)) {
        Log(menu_log::kSongButtonUnnamed, "SongsButton: the entry '" + Object().Name() +
                                              "' is not named by a song number; its lock is left as authored");
        return;
    }
    std::string key = "level";
    // The number is written afresh, so an entry named "007" reads the key "level7".
    key += std::to_string(song);
    // An entry without a video button returns here untouched, even if its unlock is stored.
    if (Settings().GetInt(key, 0) != 1 || !rewardedVideoButton) return;
    rewardedVideoButton->SetActive(false);
    Show(levelPlayButton, true);
    if (auto* button = Object().GetComponent<engine::Button>()) button->interactable = true;
}

void SongsButton::Inspect(engine::FieldWriter& w) const {
    w.Field("playButton", playButton);
    w.Field("pauseButton", pauseButton);
    w.Field("cd_obj", cd_obj);
    w.Field("rewardedVideoButton", rewardedVideoButton);
    w.Field("levelPlayButton", levelPlayButton);
}

bool SongsButton::Call(std::string_view method, const engine::CallArgs& args) {
    static constexpr engine::NamedOperation<SongsButton> kOperations[] = {
        {"PlaySong", &SongsButton::PlaySong},
        {"StopSong", &SongsButton::StopSong},
        {"songsUnlock", &SongsButton::songsUnlock},
    };
    return engine::CallByName(*this, kOperations, method, args);
}

}  // namespace hop
