#pragma once
#include <functional>

#include "engine/core/component.h"
#include "engine/ui/button.h"

namespace hop {

/// What the dialog writes to the debug log; the wording is the game's own.
namespace dialog_log {
inline constexpr engine::LogCode kMissing{"dialog.missing", engine::Severity::Warning};
}  // namespace dialog_log

/// A two-button dialog any screen may open with its own pair of actions.
class ModalDialog final : public engine::Component {
    HOP_COMPONENT(ModalDialog)
public:
    static constexpr const char* kMissingLine =
        "There needs to be one active GdrpDialog script on a GameObject in your scene.";
    /// The dialog Instance() found; looked up again once it is gone.
    static inline ModalDialog* dialog = nullptr;

    engine::Button* mOkButton = nullptr;
    engine::Button* mCancelButton = nullptr;
    engine::SceneObject* mModalDialogObject = nullptr;  ///< the dialog panel

    /// The active dialog of the loaded scenes; null (and a log line) when there is none.
    static ModalDialog* Instance(engine::World& world);

    /// Opens the dialog; each button runs its action, then closes the dialog. A second call
    /// replaces the first pair.
    void Choice(std::function<void()> okEvent, std::function<void()> cancelEvent);
    void ClosePanel();

    void Inspect(engine::FieldWriter& w) const HOP_TOOL_OVERRIDE;
    bool Call(std::string_view method, const engine::CallArgs& args) HOP_TOOL_OVERRIDE;

protected:
    void OnDestroy() override;

private:
    void Bind(engine::Button* button, std::function<void()> action);
};

}  // namespace hop
