/*
 * Finds the DejaVu Sans file by asking fontconfig first and trying a fixed path second. An empty
 * path from askFontconfig() means "no usable answer" and leads to the fallback; only when both
 * fail does the caller get an exception.
 */
#include "platform/render/FontLocator.h"

#include <fontconfig/fontconfig.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace {
constexpr const char* kDebianPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Makes a library's free function part of the pointer's type, so the early returns below release
// what was created.
template <class T, void (*Destroy)(T*)>
struct Deleter {
    void operator()(T* p) const { Destroy(p); }
};
using Config = std::unique_ptr<FcConfig, Deleter<FcConfig, FcConfigDestroy>>;
using Pattern = std::unique_ptr<FcPattern, Deleter<FcPattern, FcPatternDestroy>>;

// fontconfig answers with its best match for any name, so only a DejaVu Sans file counts.
std::filesystem::path askFontconfig() {
    // A configuration of our own: the library's global one would live on after us.
    const Config config(FcInitLoadConfigAndFonts());
    if (!config) return {};
    const Pattern pattern(FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans:style=Book")));
    if (!pattern) return {};
    // FcFontMatch expects both substitutions to have been applied to the pattern beforehand.
    FcConfigSubstitute(config.get(), pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const Pattern match(FcFontMatch(config.get(), pattern.get(), &result));
    FcChar8* file = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) return {};
    // The string belongs to match, so it is copied into the path before match is destroyed.
    const std::filesystem::path path(reinterpret_cast<const char*>(file));
    if (path.filename() != "DejaVuSans.ttf" || !std::filesystem::is_regular_file(path)) return {};
    return path;
}
}  // namespace

std::filesystem::path FontLocator::DejaVuSans() {
    if (auto file = askFontconfig(); !file.empty()) return file;
    if (std::filesystem::is_regular_file(kDebianPath)) return kDebianPath;
    throw std::runtime_error(
        std::string("the DejaVu Sans font is missing (fontconfig does not know it and ") + kDebianPath +
        " does not exist): install the package fonts-dejavu-core");
}
