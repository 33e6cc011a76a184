#pragma once
#include <string>

// The device and its data folder (part of Util, see util/UtilCore.h).
namespace Util {

std::string DeviceId();
std::string DeviceModel();
// The persistent data directory followed by "/njfu".
std::string FileUpdateLocation();

}  // namespace Util
