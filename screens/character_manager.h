#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/world.h"

namespace hop {

/// What the CharacterManager writes to the debug log.
namespace character_log {
inline constexpr engine::LogCode kStoredIndexOutOfRange{"character.index.outOfRange", engine::Severity::Warning};
}  // namespace character_log

/// Holds the wearable character templates and the stored index of the selected one, which the
/// ball and the character carousel read. Lives across scene loads; a later copy removes itself.
class CharacterManager final : public engine::Component {
    HOP_COMPONENT(CharacterManager)
public:
    static inline CharacterManager* Instance = nullptr;
    static constexpr const char* Selected_Character_Key = "MARQUIL_CURRENT_CHARACTER";

    /// The selectable models, each carrying a CharacterInfo, a MeshFilter and a MeshRenderer.
    std::vector<engine::Template> characters;

    /// The stored index, as stored (0 when absent); it may lie outside `characters`.
    int SelectedIndex() const;
    /// Stores the index and saves the stored settings at once.
    void SelectedIndex(int index);
    /// The stored index held inside `characters`, for indexing; logs once per stored value
    /// that had to be moved. 0 when there are no characters.
    int ClampedSelectedIndex() const;
    /// The selected template (clamped), or null when there are no characters.
    const engine::Template* SelectedCharacter() const;

    void Inspect(engine::FieldWriter& w) const HOP_TOOL_OVERRIDE;
    bool Call(std::string_view method, const engine::CallArgs& args) HOP_TOOL_OVERRIDE;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // The last out-of-range value reported, so a reader polling every frame logs it once.
    mutable bool reportedBadIndex_ = false;
    mutable int reportedIndex_ = 0;
};

}  // namespace hop
