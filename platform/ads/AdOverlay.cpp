/*
 * Draws the current ad state in one persistent panel: a banner strip and, in front of it, a
 * full-screen cover with a close button. The caller passes the whole state to Show(), which
 * creates the panel when first needed and afterwards only toggles and updates its parts. Closing
 * goes the other way: a click on the button calls the callback given at construction, and the
 * cover stays until a Show() without a showing.
 */
#include "platform/ads/AdOverlay.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/UIClickListener.h"
#include "platform/ui/UIColorRect.h"
#include "platform/ui/UIFactory.h"
#include "platform/ui/UIFocusGroup.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIViewport.h"

namespace {
constexpr Color kBackdrop{0.07f, 0.08f, 0.12f, 1};
constexpr Color kText{1, 1, 1, 1};
constexpr Color kButton{0.96f, 0.76f, 0.18f, 1};
constexpr Color kDarkText{0.1f, 0.1f, 0.12f, 1};
constexpr Color kBanner{0.9f, 0.91f, 0.95f, 1};

}  // namespace

AdOverlay::AdOverlay(std::function<void()> onClose) : onClose_(std::move(onClose)) {}

// Runs once, from the first Show() that has something to display; a set root_ marks it as done.
// The texts and the banner's size are placeholders that Show() fills in right afterwards.
void AdOverlay::build() {
    GameObject* root = UIFactory::PersistentPanel("Ad Overlay", kPanelDepth);
    root_ = root;

    // The banner below the full-screen ad, both in the one panel.
    UIColorRect* banner = UIFactory::Rect(*root, "Banner ad", {}, 0, 0, 0, kBanner);
    bannerText_ = UIFactory::Label(banner->gameObject(), "Test banner ad", {}, 28, 1, kDarkText);
    UIClickListener::Get(banner->gameObject());
    banner_ = banner;

    GameObject* cover = GameObject::Create("Full-screen ad", root);
    // The depths from 10 up keep the cover in front of the banner, which uses 0 and 1.
    UIColorRect* backdrop = UIFactory::Rect(*cover, "Backdrop", {}, UIViewport::kLayoutWidth,
                                            UIViewport::kLayoutHeight, 10, kBackdrop);
    UIClickListener::Get(backdrop->gameObject());
    UIFactory::Label(*cover, "Test advertisement", {0, 240, 0}, 56, 11, kText);
    kind_ = UIFactory::Label(*cover, "kind", {0, 150, 0}, 32, 11, kText);
    countdown_ = UIFactory::Label(*cover, "countdown", {0, 0, 0}, 44, 11, kText);
    UIColorRect* close = UIFactory::Rect(*cover, "Close", {0, -260, 0}, 420, 100, 11, kButton);
    closeText_ = UIFactory::Label(close->gameObject(), "close", {}, 32, 12, kDarkText);
    closeText_->width = close->width;
    // The handler uses this overlay, so the overlay must still exist whenever the button can be
    // clicked.
    UIClickListener::Get(close->gameObject()).onClick.push_back([this](GameObject*) { onClose_(); });
    // The keyboard's and a controller's focus goes to the close button while the ad shows.
    auto* focus = cover->AddComponent<UIFocusGroup>();
    focus->order.emplace_back(&close->gameObject());
    focus->first = &close->gameObject();
    cover_ = cover;
}

void AdOverlay::Show(const std::optional<AdSimulator::Showing>& showing, const AdSlot* banner) {
    if (!root_) {
        // With nothing to show, no panel is created. Once it exists, the same call has to go on
        // and hide both parts.
        if (!showing && !banner) return;
        build();
    }
    cover_->SetActive(showing.has_value());
    if (showing) {
        const bool rewarded = showing->format == AdFormat::Rewarded;
        kind_->text = rewarded ? "Rewarded video" : "Interstitial";
        // An interstitial clears the text, which may be left from an earlier rewarded ad. The
        // seconds are rounded up, so 4.2 reads "5 s" and 0.3 still reads "1 s" rather than zero.
        if (!rewarded)
            countdown_->text.clear();
        else if (showing->rewardEarned)
            countdown_->text = "Reward earned";
        else
            countdown_->text =
                "Reward in " + std::to_string(static_cast<int>(std::ceil(showing->secondsToReward))) + " s";
        closeText_->text = rewarded && !showing->rewardEarned ? "Close early (no reward)" : "Close";
    }
    banner_->gameObject().SetActive(banner != nullptr);
    if (banner) {
        banner_->width = banner->size.width * kLayoutUnitsPerDp;
        banner_->height = banner->size.height * kLayoutUnitsPerDp;
        // Distance from the layout's centre to the banner's centre that puts the banner flush with
        // the border. In a layout 1000 high, a banner of 100 gets 450 and covers 400 to 500. The
        // height must be set before this.
        const float edge = (UIViewport::kLayoutHeight - banner_->height) / 2.0f;
        banner_->transform().setLocalPosition({0, banner->position == AdPosition::Bottom ? -edge : edge, 0});
        bannerText_->width = banner_->width;
    }
}
