/*
 * Keeps the chosen character as a plain index in the stored settings and turns it into a usable
 * template on request. SelectedCharacter goes through ClampedSelectedIndex, so a stored value
 * outside the list never reaches the vector. Reading does not repair the stored value; only the
 * setter writes it.
 */
#include "screens/character_manager.h"

#include <string>

#include "engine/core/persistent_instance.h"
#include "engine/storage/stored_settings.h"

namespace hop {

void CharacterManager::Awake() { engine::ClaimPersistentInstance(Instance, *this); }

void CharacterManager::OnDestroy() { engine::ReleaseInstance(Instance, *this); }

int CharacterManager::SelectedIndex() const { return Settings().GetInt(Selected_Character_Key, 0); }

// Stores the index unchecked; ClampedSelectedIndex deals with the range when it is read.
void CharacterManager::SelectedIndex(int index) {
    engine::StoredSettings& settings = Settings();
    settings.SetInt(Selected_Character_Key, index);
    settings.Save();
}

// With five characters a stored 9 gives 4 and a stored -2 gives 0. Only the last reported value is
// remembered, so 9, then 12, then 9 again logs three times.
int CharacterManager::ClampedSelectedIndex() const {
    const int stored = SelectedIndex();
    if (characters.empty()) return 0;
    const int last = static_cast<int>(characters.size()) - 1;
    const int clamped = stored < 0 ? 0 : (stored > last ? last : stored);
    if (clamped != stored && !(reportedBadIndex_ && reportedIndex_ == stored)) {
        reportedBadIndex_ = true;
        reportedIndex_ = stored;
        Log(character_log::kStoredIndexOutOfRange,
            "Stored character index " + std::to_string(stored) + " is out of range; using " + std::to_string(clamped));
    }
    return clamped;
}

const engine::Template* CharacterManager::SelectedCharacter() const {
    if (characters.empty()) return nullptr;
    return &characters[static_cast<std::size_t>(ClampedSelectedIndex())];
}

void CharacterManager::Inspect(engine::FieldWriter& w) const {
    w.BeginList("characters");
    for (const engine::Template& t : characters) w.Field("", t.name);
    w.EndList();
    w.Field("SelectedIndex", SelectedIndex());
}

bool CharacterManager::Call(std::string_view method, const engine::CallArgs& args) {
    if (method == "SelectedIndex") {
        args.Expect(1);
        SelectedIndex(args.Int(0));
        return true;
    }
    return false;
}

}  // namespace hop
