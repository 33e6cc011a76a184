#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// gzip streams of replays: the submitted body is one, unpacked within a size limit.
namespace gzip {

std::string Pack(std::string_view bytes);

struct Unpacked {
    enum class Result { Ok, NotGzip, TooLarge } result = Result::Ok;
    std::string bytes;
};
Unpacked Unpack(std::string_view packed, std::size_t limit);

}  // namespace gzip
