// Properties checked on every input:
// - ROT47 keeps the length and applied twice gives the input back;
// - text the JSON reader accepts is written again without error, reads back to an equal
//   value, and that value is written to the same text (writing is stable).
// Any violation aborts, which libFuzzer reports with the input that caused it.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "util/Json.h"
#include "util/Util.h"

namespace {
void require(bool holds) {
    if (!holds) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    const std::optional<std::string> rotated = Util::ROT47Str(text);
    require(rotated->size() == text.size());
    require(Util::ROT47Str(rotated) == text);

    if (const std::optional<Value> value = Json::TryParse(text)) {
        const std::string written = Json::Write(*value);
        const Value back = Json::Parse(written);
        require(back.deepEquals(*value));
        require(Json::Write(back) == written);
    }
    return 0;
}
