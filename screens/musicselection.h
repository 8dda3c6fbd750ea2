#pragma once
#include <vector>

#include "engine/core/component.h"

namespace hop {

/// Switches the song library between its genre lists and highlights the chosen genre tab.
class musicselection final : public engine::Component {
    HOP_COMPONENT(musicselection)
public:
    engine::SceneObject* all = nullptr;
    engine::SceneObject* popular = nullptr;
    engine::SceneObject* pop = nullptr;
    engine::SceneObject* edm = nullptr;
    engine::SceneObject* rock = nullptr;
    engine::SceneObject* dance = nullptr;
#if HOP_MY_SONGS
    engine::SceneObject* mine = nullptr;  ///< the player's own songs
#endif
    /// The genre tabs: each has an image, a first child marking it chosen and a second child
    /// with its label.
    std::vector<engine::SceneObject*> songsButtons;

    void All();
    void Popular();
    void Pop();
    void Edm();
    void Rock();
    void Dance();
#if HOP_MY_SONGS
    void Mine();
#endif
    /// Highlights tab `buttonNumber` and plays down the others.
    void SetProperties(int buttonNumber);

    void Inspect(engine::FieldWriter& w) const HOP_TOOL_OVERRIDE;
    bool Call(std::string_view method, const engine::CallArgs& args) HOP_TOOL_OVERRIDE;

private:
    void ShowOnly(const engine::SceneObject* list);
};

}  // namespace hop
