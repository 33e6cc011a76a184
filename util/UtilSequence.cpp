#include "util/UtilSequence.h"

#include <algorithm>

#include "util/DateTime.h"

unsigned Util::detail::ShuffleSeed() {
    return static_cast<unsigned>(DateTime::Now().millisecond());
}

std::int32_t Util::Median(std::vector<std::int32_t>& list) {
    std::sort(list.begin(), list.end());
    if (list.empty()) throw std::out_of_range("the median of an empty list does not exist");
    const std::size_t m = list.size() / 2;
    if (list.size() % 2 == 1) return list[m];
    // The sum of two 32-bit values fits in 64 bits, so the mean never overflows.
    return static_cast<std::int32_t>((static_cast<std::int64_t>(list[m - 1]) + list[m]) / 2);
}
