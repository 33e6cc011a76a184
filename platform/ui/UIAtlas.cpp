/*
 * Indexes a folder of SVG files by name, with the size each one declares. The constructor does all
 * the reading: it parses each file for its size and logs those that give none. Lookups then work
 * on the sorted map alone, and Default shares one atlas built from the asset folder.
 */
#include "platform/ui/UIAtlas.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "platform/core/Resources.h"
#include "platform/system/PlatformLog.h"

namespace {
// A length in user units ("64", "64px"); other units cannot be sized without a viewport.
std::optional<float> parseLength(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::string s(text);
    char* end = nullptr;
    const float value = std::strtof(s.c_str(), &end);
    // Whatever follows the number is the unit: "64px" leaves "px" and gives 64, while "50%" and
    // "2em" are refused.
    const std::string_view unit(end);
    if (end == s.c_str() || !(unit.empty() || unit == "px") || !(value > 0)) return std::nullopt;
    return value;
}

// On failure the result is empty and `error` holds the reason, which the constructor puts in its
// log line.
std::optional<std::pair<int, int>> nativeSize(const std::filesystem::path& file, std::string& error) {
    pugi::xml_document doc;
    const auto parsed = doc.load_file(file.c_str());
    if (!parsed) {
        error = parsed.description();
        return std::nullopt;
    }
    const pugi::xml_node svg = doc.child("svg");
    if (!svg) {
        error = "no <svg> element";
        return std::nullopt;
    }
    auto w = parseLength(svg.attribute("width").value());
    auto h = parseLength(svg.attribute("height").value());
    // One missing side is enough to take both from the viewBox, so the proportions agree: width 64
    // alone with viewBox "0 0 100 50" gives 100 by 50.
    if (!w || !h) {
        std::istringstream box(svg.attribute("viewBox").value());
        float x = 0, y = 0, bw = 0, bh = 0;
        if (box >> x >> y >> bw >> bh && bw > 0 && bh > 0) {
            w = bw;
            h = bh;
        }
    }
    if (!w || !h) {
        error = "neither width and height nor a viewBox give its size";
        return std::nullopt;
    }
    // At least one unit each way, so a size is never 0.
    return std::pair{std::max(1, static_cast<int>(std::lround(*w))),
                     std::max(1, static_cast<int>(std::lround(*h)))};
}
}  // namespace

UIAtlas::UIAtlas(std::filesystem::path folder) : folder_(std::move(folder)) {
    // A missing folder throws, whereas a bad file below costs only its own sprite.
    if (!std::filesystem::is_directory(folder_))
        throw std::runtime_error("sprite folder not found: " + folder_.string());
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".svg") continue;
        std::string error;
        if (auto size = nativeSize(entry.path(), error)) {
            // The key is the file name without its extension: "jump.svg" is found as "jump".
            std::string name = entry.path().stem().string();
            sprites_[name] = {name, entry.path(), size->first, size->second};
        } else {
            PlatformLog::Error("sprite " + entry.path().string() + " left out: " + error);
        }
    }
}

const UIAtlas& UIAtlas::Default() {
    // Built on the first call. If the constructor throws, the next call tries again.
    static const UIAtlas atlas(Resources::assetDir() / "sprites");
    return atlas;
}

// The pointer leads into the atlas's own map, so it must not outlive the atlas; an unknown name
// gives null.
const UIAtlas::Sprite* UIAtlas::Find(std::string_view name) const {
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : &it->second;
}

std::vector<std::string> UIAtlas::NamesWithPrefix(std::string_view prefix) const {
    std::vector<std::string> names;
    // In a sorted map the names sharing a prefix stand together, so the walk starts at the first
    // and stops at the first mismatch. An empty prefix lists every name.
    for (auto it = sprites_.lower_bound(prefix); it != sprites_.end() && it->first.starts_with(prefix); ++it)
        names.push_back(it->first);
    return names;
}
