#include "platform/prefs/DamagedFile.h"

#include <chrono>
#include <ctime>
#include <stdexcept>
#include <string>

namespace {
std::string timestamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}
}  // namespace

std::filesystem::path DamagedFile::MoveAside(const std::filesystem::path& file) {
    const std::string stem = file.string() + ".damaged-" + timestamp();
    std::filesystem::path aside = stem;
    for (int n = 2; std::filesystem::exists(aside); ++n) aside = stem + "-" + std::to_string(n);
    std::error_code ec;
    std::filesystem::rename(file, aside, ec);
    if (ec) throw std::runtime_error("cannot move " + file.string() + " aside: " + ec.message());
    return aside;
}
