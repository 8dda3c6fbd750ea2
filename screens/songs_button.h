#pragma once
#include <string_view>

#include "engine/core/component.h"

namespace hop {

/// What a song entry writes to the debug log.
namespace menu_log {
inline constexpr engine::LogCode kSongButtonUnnamed{"menu.songButton.unnamed", engine::Severity::Warning};
}  // namespace menu_log

/// Reads a song entry's or disc's name as its song number: plain decimal digits only.
bool ParseSongNumber(std::string_view name, int& number);

/// One song's entry in a song list: its lock state and whether it is the song being previewed.
/// The entry is named by its song number and also carries a UI button.
class SongsButton final : public engine::Component {
    HOP_COMPONENT(SongsButton)
public:
    engine::SceneObject* playButton = nullptr;   ///< the preview's play icon
    engine::SceneObject* pauseButton = nullptr;  ///< the preview's pause icon
    engine::SceneObject* cd_obj = nullptr;       ///< carries the entry's turning disc (cd)
    /// Watch a video to unlock; free songs have none and keep their authored state.
    engine::SceneObject* rewardedVideoButton = nullptr;
    engine::SceneObject* levelPlayButton = nullptr;  ///< play this song

    /// This entry is the song being previewed.
    void PlaySong();
    /// It is not.
    void StopSong();
    /// Applies the stored unlock ("level" + song number); never locks an entry again.
    void songsUnlock();

    void Inspect(engine::FieldWriter& w) const HOP_TOOL_OVERRIDE;
    bool Call(std::string_view method, const engine::CallArgs& args) HOP_TOOL_OVERRIDE;

private:
    void SetSpinning(bool spinning);
};

}  // namespace hop
