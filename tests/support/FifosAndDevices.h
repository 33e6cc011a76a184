#pragma once
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>

// What is no regular file, made inside a test's scratch folder: a test never links to the
// system's own /dev nodes, as a write through such a link (the tests run as root) would
// replace the machine's device.
namespace FifosAndDevices {
// A FIFO (named pipe) at `at`; false when it cannot be made.
inline bool MakeFifo(const std::filesystem::path& at) {
    return ::mkfifo(at.c_str(), 0600) == 0;
}

// A character device of endless zero bytes at `at`, as /dev/zero is; false when the system
// does not let the test make one (no root, or a container without the right to).
inline bool MakeZeroDevice(const std::filesystem::path& at) {
    return ::mknod(at.c_str(), S_IFCHR | 0600, ::makedev(1, 5)) == 0;
}
}  // namespace FifosAndDevices
