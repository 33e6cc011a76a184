// The replay reader on arbitrary bytes, written as a replay file: reading its header and
// then every line ends in the lines read or a ReplayError with a message. Any other
// exception, a crash or undefined behaviour (an out-of-range conversion, an overflow)
// aborts, which libFuzzer reports with the input that caused it.
#include <cstdint>
#include <fstream>

#include "platform/replay/ReplayFile.h"
#include "platform/system/ScratchDir.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ScratchDir dir("drone-climb-replay-fuzz");
    const std::filesystem::path file = dir.path() / "input.replay";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    try {
        ReplayFile replay(file);
        while (replay.Next()) {
        }
    } catch (const ReplayError&) {
    }
    return 0;
}
