/*
 * Keeps a device identifier in a file of the data directory and reads the machine's model name. A
 * request for the identifier takes the stored one if it is well formed, then the one held in
 * memory after a failed write, and only then makes and stores a new one. Seeding has to come
 * before the first request to have an effect, since it leaves an existing file alone.
 */
#include "platform/system/Device.h"

#include <sys/utsname.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

#include "platform/system/AtomicFile.h"
#include "platform/system/DataPaths.h"
#include "platform/system/FileText.h"
#include "platform/system/PlatformLog.h"

namespace {
bool isIdentifier(const std::string& s) {
    if (s.size() != 32) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::filesystem::path identifierFile() {
    return DataPaths::dataDir() / "device-id";
}

// An identifier that could not be stored (a full or read-only disk) serves the rest of the run.
std::string g_unstored;

void store(const std::filesystem::path& file, const std::string& id) {
    try {
        AtomicFile::Write(file, id + "\n");
    } catch (const std::exception& e) {
        PlatformLog::Error(std::string("cannot store the device identifier: ") + e.what() +
                           "; it serves this run only");
        g_unstored = id;
    }
}

template <class Generator>
std::string newIdentifier(Generator&& generate) {
    std::string id;
    // Four 32-bit values of eight hex digits each, padded with zeros, make the 32 digits that
    // isIdentifier asks for: 42 becomes "0000002a".
    for (int i = 0; i < 4; ++i) {
        char part[9];
        std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(generate()));
        id += part;
    }
    return id;
}
}  // namespace

void Device::SeedIdentifier(std::uint32_t seed) {
    const auto file = identifierFile();
    if (std::filesystem::exists(file)) return;
    store(file, newIdentifier(std::mt19937(seed)));
}

std::string Device::uniqueIdentifier() {
    const auto file = identifierFile();
    std::string id;
    try {
        // An identifier and its end of line; more is damage.
        id = FileText::ReadIfExists(file, 64).value_or("");
        if (!id.empty() && id.back() == '\n') id.pop_back();
    } catch (const std::system_error& e) {
        // id stays empty here, so the run goes on with the unstored identifier or a new one.
        PlatformLog::Error(std::string("cannot read the device-id file: ") + e.what());
    }
    if (isIdentifier(id)) return id;
    if (!g_unstored.empty()) return g_unstored;
    if (!id.empty()) PlatformLog::Error("device-id file is damaged; generating a new identifier");
    id = newIdentifier(std::random_device());
    store(file, id);
    return id;
}

std::string Device::model() {
    std::string name;
    // Where this file is absent or unreadable the name stays empty and uname answers instead.
    if (std::ifstream in("/sys/devices/virtual/dmi/id/product_name"); in) std::getline(in, name);
    if (!name.empty()) return name;
    utsname u{};
    if (uname(&u) == 0) return std::string(u.sysname) + " " + u.machine;
    return "unknown";
}
