#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/FrameService.h"

class AlertDialogPanel;
class Engine;
class Object;

// The platform's alert dialog: a title, a message and two buttons, positive and negative,
// modal over the game as a phone's native dialog is. One per engine, run by the frame loop.
//
// - The handler is called once, on the main thread, with the label of the button tapped;
//   the dialog is already closed then, so the handler may show the next one. A handler
//   that throws is reported to the engine's error sink.
// - One dialog shows at a time: Show while one is up is refused (it returns false and the
//   dialog on the screen stays as it is), so a tap meant for one question never answers
//   another.
// - The back key closes the dialog without calling the handler, as it cancels a phone's
//   dialog, and the game does not see that key press.
// - Given an owner, the dialog lives no longer than it: once the owner is destroyed, the
//   dialog closes and its handler is never called.
// - It draws through the UI toolkit (AlertDialogPanel) over every panel of the game and
//   below a full-screen ad, and takes every tap while it shows; the game below runs on.
//   Headless, tests and scripts read it (showing) and drive it (Tap, PressBack).
class AlertDialog final : public FrameService {
public:
    using Handler = std::function<void(const std::string& label)>;

    explicit AlertDialog(Engine& engine);
    ~AlertDialog() override;

    // The running engine's dialog, attached on first use.
    static AlertDialog& current();

    // Shows the dialog; false when one already shows (nothing changes then).
    bool Show(std::string title, std::string message, std::string positiveLabel, std::string negativeLabel,
              Handler handler, const Object* owner = nullptr);

    // What a player would see.
    struct Shown {
        std::string title, message, positiveLabel, negativeLabel;
    };
    const std::optional<Shown>& showing() const { return shown_; }

    // The drive, also what the panel's buttons call. Both throw std::logic_error when no
    // dialog shows; Tap throws std::invalid_argument for a label the dialog has no button for.
    void Tap(const std::string& label);
    void PressBack();

    void BeforeFrame() override;
    bool CoversGame() const override { return false; }
    void HandleCoveredInput(const InputState& /*input*/) override {}
    void TakeInput(InputState& input) override;

private:
    void close();
    bool ownerGone() const;

    Engine& engine_;
    std::optional<Shown> shown_;
    Handler handler_;
    std::optional<std::weak_ptr<const bool>> owner_;
    std::unique_ptr<AlertDialogPanel> panel_;
};
