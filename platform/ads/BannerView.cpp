/*
 * Forwards a banner's calls to the current simulation, which works on the slot created here;
 * hiding only sets a flag on that slot, so a load keeps running.
 */
#include "platform/ads/BannerView.h"

#include "platform/ads/AdSimulator.h"

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position)
    : slot_(AdSimulator::current().NewSlot(AdFormat::Banner, std::move(adUnitId))) {
    slot_->size = size;
    slot_->position = position;
    AdSimulator::current().RecordCall("Create", slot_.get());
}

void BannerView::LoadAd(const AdRequest&) {
    // Recorded before the load, so the observer also hears of a call that then throws.
    AdSimulator::current().RecordCall("LoadAd", slot_.get());
    AdSimulator::current().Load(slot_);
}

void BannerView::Show() {
    AdSimulator::current().RecordCall("Show", slot_.get());
    AdSimulator::current().Show(slot_);
}

void BannerView::Hide() {
    AdSimulator::current().RecordCall("Hide", slot_.get());
    slot_->bannerHidden = true;
}

void BannerView::Destroy() {
    AdSimulator::current().RecordCall("Destroy", slot_.get());
    AdSimulator::current().Destroy(slot_);
}
