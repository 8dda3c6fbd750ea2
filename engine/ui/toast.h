#pragma once
#include <string>
#include <string_view>

#include "engine/core/component.h"

namespace engine {

class Text;
class World;

/// A short message low over everything, gone after a few seconds, as a phone shows the
/// platform's own notes ("Press again to quit"). It lets taps through and outlives scene
/// loads; its clock is unscaled, so it also goes while the game is paused.
class Toast final : public Component {
    HOP_COMPONENT(Toast)
public:
    /// The world's toast, made on first use.
    static Toast& Of(World& world);

    void Show(std::string_view message, float seconds);
    void Hide();
    bool Visible() const { return secondsLeft_ > 0; }
    /// What it says while it is visible.
    std::string_view Message() const;

    void Inspect(FieldWriter& w) const HOP_TOOL_OVERRIDE;

protected:
    void Update() override;

private:
    void Build();

    SceneObject* view_ = nullptr;
    Text* text_ = nullptr;
    float secondsLeft_ = 0;
};

}  // namespace engine
