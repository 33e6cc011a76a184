#pragma once
#include <cstdint>
#include <string>

// What the platform tells about the device the game runs on.
class Device {
public:
    // A stable identifier: 32 lowercase hex digits generated once and kept in the data
    // directory ("device-id"), so it survives restarts and differs between installations.
    static std::string uniqueIdentifier();
    // For repeatable runs: when no identifier is kept yet, keeps one made from `seed`.
    static void SeedIdentifier(std::uint32_t seed);
    // The machine's model name (the firmware's product name, else the kernel's machine type).
    static std::string model();
};
