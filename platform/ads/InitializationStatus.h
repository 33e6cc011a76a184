#pragma once
#include <string>

// Handed to the completion callback of MobileAds::Initialize.
struct InitializationStatus {
    std::string description;
};
