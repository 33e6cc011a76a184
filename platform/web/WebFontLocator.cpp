// The page's font: the build packages DejaVu Sans with the page's data (there is no
// fontconfig in a browser).
#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/backend/FontLocator.h"
#include "platform/web/WebPage.h"

std::filesystem::path FontLocator::DejaVuSans() {
    if (std::filesystem::is_regular_file(WebPage::kFontFile)) return WebPage::kFontFile;
    throw std::runtime_error(std::string("the page's data has no font at ") + WebPage::kFontFile);
}
