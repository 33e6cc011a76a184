#include "platform/prefs/DamagedFile.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {
std::string timestamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

// A copy is "<file>.damaged-<time>-<n>", n counting the copies of the file as they are made
// ("<file>.damaged-<time>" is the first). The clock may be set back between two copies, so
// their order is n's, and the time only orders copies of equal n (made by former versions,
// which counted per second).
struct Copy {
    std::string time;
    long n;
    std::filesystem::path path;
    bool operator<(const Copy& other) const { return std::tie(n, time) < std::tie(other.n, other.time); }
};

std::vector<Copy> copiesOf(const std::filesystem::path& file) {
    const std::string prefix = file.filename().string() + ".damaged-";
    constexpr std::size_t kTimeLength = 15;  // YYYYmmdd-HHMMSS
    std::vector<Copy> copies;
    // With an error code, a directory that cannot be read ends the listing instead of throwing.
    std::error_code ec;
    for (std::filesystem::directory_iterator it(file.parent_path().empty() ? "." : file.parent_path(), ec),
         end;
         !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(prefix) || name.size() < prefix.size() + kTimeLength) continue;
        const std::string rest = name.substr(prefix.size() + kTimeLength);
        // A rest of "-2" gives 2; a name without a suffix counts as 1.
        const long n = rest.size() > 1 && rest[0] == '-' ? std::strtol(rest.c_str() + 1, nullptr, 10) : 1;
        copies.push_back({name.substr(prefix.size(), kTimeLength), n, it->path()});
    }
    std::sort(copies.begin(), copies.end());
    return copies;
}
}  // namespace

std::filesystem::path DamagedFile::MoveAside(const std::filesystem::path& file) {
    const std::string time = timestamp();
    const auto before = copiesOf(file);
    const long n = before.empty() ? 1 : before.back().n + 1;
    const std::filesystem::path aside =
        file.string() + ".damaged-" + time + (n > 1 ? "-" + std::to_string(n) : std::string());
    std::error_code ec;
    std::filesystem::rename(file, aside, ec);
    if (ec) throw std::runtime_error("cannot move " + file.string() + " aside: " + ec.message());
    const auto copies = copiesOf(file);
    for (std::size_t i = 0; i + kKept < copies.size(); ++i) std::filesystem::remove_all(copies[i].path, ec);
    return aside;
}
