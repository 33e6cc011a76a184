/*
 * Forwards the identity queries to the platform's Device and builds one path as text under the
 * data directory.
 */
#include "util/UtilDevice.h"

#include "platform/system/DataPaths.h"
#include "platform/system/Device.h"

std::string Util::DeviceId() {
    return Device::uniqueIdentifier();
}

std::string Util::DeviceModel() {
    return Device::model();
}

std::string Util::FileUpdateLocation() {
    return DataPaths::dataDir().string() + "/njfu";
}
