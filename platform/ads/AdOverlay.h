#pragma once
#include <functional>
#include <optional>

#include "platform/ads/AdSimulator.h"
#include "platform/core/Object.h"

class GameObject;
class UIColorRect;
class UILabel;

// What the simulated ads look like, drawn through the UI toolkit over every panel of the
// game: while a full-screen ad shows, a panel over the whole layout that says it is a test
// advertisement, with a close button (a rewarded ad counts down to its reward on it), and
// a visible banner as a strip at its place on the screen. Both take the taps over them, so
// nothing of the game below reacts. Built on first need, on an object that survives scene
// loads.
class AdOverlay {
public:
    static constexpr int kPanelDepth = 1000000;
    static constexpr int kLayoutUnitsPerDp = 2;  // the layout's 720 units span a phone's 360 dp

    explicit AdOverlay(std::function<void()> onClose);

    // Shows what the simulation shows: the full-screen ad, if any, and the banner, if any.
    void Show(const std::optional<AdSimulator::Showing>& showing, const AdSlot* banner);

private:
    void build();

    std::function<void()> onClose_;
    Ref<GameObject> root_;
    Ref<GameObject> cover_;
    Ref<UILabel> kind_;
    Ref<UILabel> countdown_;
    Ref<UILabel> closeText_;
    Ref<UIColorRect> banner_;
    Ref<UILabel> bannerText_;
};
