#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class UILabel;

// A short message near the top of the screen, under its top lines, a line or a few, that goes by itself after
// kSeconds of real time (a newer one takes its place at once). It lies over every panel
// of the game and takes no taps. Built on first need, on an object that survives scene
// loads; headless it is there to be read like any other object ("Toast").
class UIToast final : public Component {
public:
    static constexpr double kSeconds = 6;
    static constexpr int kPanelDepth = 899000;  // over the game's panels, under the alert dialog's
    static constexpr const char* kName = "Toast";

    static void Show(const std::vector<std::string>& lines);
    // The toast's lines while it shows; none otherwise.
    static std::vector<std::string> Showing();

    void Update() override;

private:
    static UIToast* Find();
    std::vector<Ref<UILabel>> lines_;
    double until_ = 0;
};
