/*
 * Finds the one two-button dialog in the loaded scenes and lends it to whichever caller asked
 * last. The static pointer is shared by its callers, who get the dialog from Instance, check it
 * for null and pass two actions to Choice.
 */
#include "screens/modal_dialog.h"

#include "engine/core/world.h"

namespace hop {

ModalDialog* ModalDialog::Instance(engine::World& world) {
    if (!dialog) dialog = world.FindObjectOfType<ModalDialog>();
    if (!dialog) world.Log().Write(dialog_log::kMissing, kMissingLine);
    return dialog;
}

// Clears the shared pointer only if it refers to this dialog, so destroying another one keeps the
// cached dialog usable.
void ModalDialog::OnDestroy() {
    if (dialog == this) dialog = nullptr;
}

void ModalDialog::Bind(engine::Button* button, std::function<void()> action) {
    if (!button) return;
    // Without this, one click would also run the actions left by earlier Choice calls.
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener(std::move(action));
    button->onClick.AddListener<&ModalDialog::ClosePanel>(this);
    button->Object().SetActive(true);
}

void ModalDialog::Choice(std::function<void()> okEvent, std::function<void()> cancelEvent) {
    if (mModalDialogObject) mModalDialogObject->SetActive(true);
    Bind(mOkButton, std::move(okEvent));
    Bind(mCancelButton, std::move(cancelEvent));
}

void ModalDialog::ClosePanel() {
    if (mModalDialogObject) mModalDialogObject->SetActive(false);
}

void ModalDialog::Inspect(engine::FieldWriter& w) const {
    w.Field("mOkButton", mOkButton);
    w.Field("mCancelButton", mCancelButton);
    w.Field("mModalDialogObject", mModalDialogObject);
}

bool ModalDialog::Call(std::string_view method, const engine::CallArgs& args) {
    static constexpr engine::NamedOperation<ModalDialog> kOperations[] = {{"ClosePanel", &ModalDialog::ClosePanel}};
    return engine::CallByName(*this, kOperations, method, args);
}

}  // namespace hop
