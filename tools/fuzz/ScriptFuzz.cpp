// The play script's parser on arbitrary bytes, line by line: each line parses to a command
// that keeps its line, or to nothing (a blank or comment line), or is a ScriptError. Any
// other exception, a crash or undefined behaviour aborts, which libFuzzer reports with the
// input that caused it.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/script/ScriptCommand.h"
#include "platform/script/ScriptError.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    while (!text.empty()) {
        const std::string_view line = text.substr(0, text.find('\n'));
        text.remove_prefix(std::min(text.size(), line.size() + 1));
        try {
            if (const auto command = ScriptCommand::Parse(line); command && command->line != line)
                std::abort();
        } catch (const ScriptError&) {
        }
    }
    return 0;
}
