// The browser page's font: its build packages DejaVu Sans with the page's data at kFontFile
// (app/CMakeLists.txt); a browser has no fontconfig.
#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/render/FontLocator.h"

namespace {
constexpr const char* kFontFile = "/fonts/DejaVuSans.ttf";
}

std::filesystem::path FontLocator::DejaVuSans() {
    if (std::filesystem::is_regular_file(kFontFile)) return kFontFile;
    throw std::runtime_error(std::string("the page's data has no font at ") + kFontFile);
}
