/*
 * Keeps the one dialog's state and passes it to the panel to be drawn. Button taps come back from
 * the panel through Tap, while the back key and the loss of the owner close the dialog without the
 * handler. Each way out goes through close, which keeps the state and the panel in step.
 */
#include "platform/dialog/AlertDialog.h"

#include <stdexcept>

#include "platform/core/Engine.h"
#include "platform/dialog/AlertDialogPanel.h"

AlertDialog::AlertDialog(Engine& engine)
    : engine_(engine),
      panel_(std::make_unique<AlertDialogPanel>([this](const std::string& label) { Tap(label); })) {}

AlertDialog::~AlertDialog() = default;

AlertDialog& AlertDialog::current() {
    Engine& engine = Engine::current();
    if (AlertDialog* attached = engine.findService<AlertDialog>()) return *attached;
    auto dialog = std::make_unique<AlertDialog>(engine);
    // Taken before the move, which leaves the pointer empty.
    AlertDialog& result = *dialog;
    engine.addService(std::move(dialog));
    return result;
}

bool AlertDialog::Show(std::string title, std::string message, std::string positiveLabel,
                       std::string negativeLabel, Handler handler, const Object* owner) {
    BeforeFrame();  // a dialog whose owner is gone does not stand in the way
    if (shown_) return false;
    shown_ = Shown{std::move(title), std::move(message), std::move(positiveLabel), std::move(negativeLabel)};
    handler_ = std::move(handler);
    owner_.reset();
    if (owner) owner_ = owner->liveness();
    panel_->Show(&*shown_);
    return true;
}

// An unset owner_ means the dialog was given none; an expired token alone could not tell that from
// an owner destroyed.
bool AlertDialog::ownerGone() const {
    return owner_ && owner_->expired();
}

void AlertDialog::close() {
    shown_.reset();
    handler_ = nullptr;
    owner_.reset();
    panel_->Show(nullptr);
}

void AlertDialog::Tap(const std::string& label) {
    if (!shown_) throw std::logic_error("no alert dialog is showing");
    if (label != shown_->positiveLabel && label != shown_->negativeLabel)
        throw std::invalid_argument("the alert dialog has no button \"" + label + "\"");
    // The order matters: close clears the handler and the owner, so both are read first. Closing
    // before the call lets the handler show another dialog, which a later close would wipe out.
    const Handler handler = std::move(handler_);
    const bool gone = ownerGone();
    close();
    if (gone || !handler) return;
    try {
        handler(label);
    } catch (...) {
        engine_.errorSink()("the alert dialog's handler", std::current_exception());
    }
}

void AlertDialog::PressBack() {
    if (!shown_) throw std::logic_error("no alert dialog is showing");
    close();
}

void AlertDialog::BeforeFrame() {
    if (shown_ && ownerGone()) close();
}

void AlertDialog::TakeInput(InputState& input) {
    // The key is erased only while a dialog shows; otherwise Escape stays in the input.
    if (shown_ && input.keys.erase(KeyCode::Escape) > 0) close();
}
