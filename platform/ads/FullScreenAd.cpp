/*
 * Holds the slot shared by both full-screen formats and passes loads and shows to the current
 * simulation, while IsLoaded just reads the status that the simulation's frame step or a scripted
 * call sets.
 */
#include "platform/ads/FullScreenAd.h"

#include "platform/ads/AdSimulator.h"

FullScreenAd::FullScreenAd(AdFormat format, std::string adUnitId)
    : slot_(AdSimulator::current().NewSlot(format, std::move(adUnitId))) {
    AdSimulator::current().RecordCall("Create", slot_.get());
}

void FullScreenAd::LoadAd(const AdRequest&) {
    AdSimulator::current().RecordCall("LoadAd", slot_.get());
    AdSimulator::current().Load(slot_);
}

bool FullScreenAd::IsLoaded() const {
    return slot_->status == AdSlot::Status::Loaded;
}

void FullScreenAd::Show() {
    AdSimulator::current().RecordCall("Show", slot_.get());
    AdSimulator::current().Show(slot_);
}
