/*
 * Finds DejaVuSans.ttf by asking fontconfig's fc-match first and trying one fixed Debian path
 * next; when neither gives an existing regular file it throws, and the message names the package
 * to install.
 */
#include "platform/backend/FontLocator.h"

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

namespace {
constexpr const char* kDebianPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// fontconfig answers with its best match for any name, so only a DejaVu Sans file counts.
std::filesystem::path askFontconfig() {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(
        ::popen("fc-match -f '%{file}' 'DejaVu Sans:style=Book' 2>/dev/null", "r"), ::pclose);
    if (!pipe) return {};
    std::string out;
    char buffer[512];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get())) out.append(buffer, n);
    const std::filesystem::path file(out);
    // No output, as when fc-match is not installed, leaves an empty path whose file name fails
    // this test, so the caller goes on to the fixed path.
    if (file.filename() != "DejaVuSans.ttf" || !std::filesystem::is_regular_file(file)) return {};
    return file;
}
}  // namespace

std::filesystem::path FontLocator::DejaVuSans() {
    if (auto file = askFontconfig(); !file.empty()) return file;
    if (std::filesystem::is_regular_file(kDebianPath)) return kDebianPath;
    throw std::runtime_error(
        std::string("the DejaVu Sans font is missing (fontconfig does not know it and ") + kDebianPath +
        " does not exist): install the package fonts-dejavu-core");
}
