#include "platform/ads/BannerView.h"

#include "platform/ads/AdSimulator.h"

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position)
    : slot_(AdSimulator::current().NewSlot(AdFormat::Banner, std::move(adUnitId))) {
    slot_->size = size;
    slot_->position = position;
}

void BannerView::LoadAd(const AdRequest&) {
    AdSimulator::current().Load(slot_);
}

void BannerView::Show() {
    AdSimulator::current().Show(slot_);
}

void BannerView::Hide() {
    slot_->bannerHidden = true;
}

void BannerView::Destroy() {
    AdSimulator::current().Destroy(slot_);
}
