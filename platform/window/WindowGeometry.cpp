/*
 * Turns a saved JSON file back into a window rectangle that can be opened on the displays present
 * now. Load reads the fields, has Problem refuse a rectangle that is too small, too large or out
 * of sight, and passes the rest to Fitted, which cuts it to its display. That order matters, as
 * Fitted relies on what Problem has ruled out. A file that fails on the way ends as a log line and
 * no rectangle.
 */
#include "platform/window/WindowGeometry.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "platform/system/AtomicFile.h"
#include "platform/system/FileText.h"
#include "platform/system/PlatformLog.h"

namespace {
// So much of the window on one display that it can be grabbed and moved.
constexpr int kVisibleSide = 64;
// The file holds four numbers.
constexpr std::size_t kMaxFileSize = 64 * 1024;

int wholeField(const nlohmann::json& json, const char* name) {
    const auto it = json.find(name);
    if (it == json.end()) throw std::runtime_error(std::string("no \"") + name + "\"");
    // The range is checked before get<int>, which narrows silently: 3000000000 is refused here,
    // and so is 40.0, which the parser keeps as a floating-point number.
    if (!it->is_number_integer() || *it < std::numeric_limits<int>::min() ||
        *it > std::numeric_limits<int>::max())
        throw std::runtime_error(std::string("\"") + name + "\" is not a whole number");
    return it->get<int>();
}

int overlap(int from1, int length1, int from2, int length2) {
    // A position near the int limit plus a length would overflow int, hence long long. From -100
    // with length 405 against a display from 0 with length 1920: lo is 0, hi is 305, the overlap
    // 305. Spans that lie apart give a negative difference, raised to 0.
    const long long lo = std::max<long long>(from1, from2);
    const long long hi =
        std::min<long long>(static_cast<long long>(from1) + length1, static_cast<long long>(from2) + length2);
    return static_cast<int>(std::max<long long>(0, hi - lo));
}
}  // namespace

std::optional<WindowGeometry::Rect> WindowGeometry::Load(const std::filesystem::path& file,
                                                         const std::vector<Rect>& displays, int minWidth,
                                                         int minHeight) {
    Rect rect;
    try {
        const std::optional<std::string> text = FileText::ReadIfExists(file, kMaxFileSize);
        if (!text) return std::nullopt;
        // With exceptions turned off, a parse failure comes back as a discarded value, so empty
        // text can be told from malformed text.
        const nlohmann::json json = nlohmann::json::parse(*text, nullptr, false);
        if (json.is_discarded()) throw std::runtime_error(text->empty() ? "it is empty" : "it is not JSON");
        if (!json.is_object()) throw std::runtime_error("not a JSON object");
        rect = {wholeField(json, "x"), wholeField(json, "y"), wholeField(json, "width"),
                wholeField(json, "height")};
        if (const auto full = json.find("fullScreen"); full != json.end()) {
            if (!full->is_boolean()) throw std::runtime_error("\"fullScreen\" is neither true nor false");
            rect.fullScreen = full->get<bool>();
        }
    } catch (const std::exception& e) {
        PlatformLog::Warning("ignoring the saved window geometry in " + file.string() + ": " + e.what());
        return std::nullopt;
    }
    if (const std::string problem = Problem(rect, displays, minWidth, minHeight); !problem.empty()) {
        PlatformLog::Warning("ignoring the saved window geometry in " + file.string() + ": " + problem);
        return std::nullopt;
    }
    const Rect fitted = Fitted(rect, displays, minWidth, minHeight);
    if (fitted != rect)
        PlatformLog::Info("the saved window of " + std::to_string(rect.width) + " x " +
                          std::to_string(rect.height) + " is larger than its display: it opens at " +
                          std::to_string(fitted.width) + " x " + std::to_string(fitted.height));
    return fitted;
}

WindowGeometry::Rect WindowGeometry::Fitted(const Rect& rect, const std::vector<Rect>& displays, int minWidth,
                                            int minHeight) {
    const auto shown = [&](const Rect& d) {
        return static_cast<long long>(overlap(rect.x, rect.width, d.x, d.width)) *
               overlap(rect.y, rect.height, d.y, d.height);
    };
    // Needs at least one display, since max_element gives end() for an empty list. Problem refuses
    // any rectangle when there are no displays, so Load does not get here then. Equal areas pick
    // the earlier display.
    const Rect& display = *std::max_element(
        displays.begin(), displays.end(), [&](const Rect& a, const Rect& b) { return shown(a) < shown(b); });
    // Each axis is cut on its own, so the proportions may change. A height of 1200 on a display
    // from 25 with height 1040 becomes 1040 at 25. A side that fits keeps its place, even partly
    // over the edge.
    const auto fit = [](int& from, int& length, int displayFrom, int displayLength, int minLength) {
        if (length <= displayLength) return;
        length = std::max(displayLength, minLength);
        from = displayFrom;
    };
    Rect fitted = rect;
    fit(fitted.x, fitted.width, display.x, display.width, minWidth);
    fit(fitted.y, fitted.height, display.y, display.height, minHeight);
    return fitted;
}

std::string WindowGeometry::Problem(const Rect& rect, const std::vector<Rect>& displays, int minWidth,
                                    int minHeight) {
    if (rect.width < minWidth || rect.height < minHeight) return "smaller than the smallest window";
    if (rect.width > kMaxSide || rect.height > kMaxSide) return "larger than any display";
    // A side shorter than kVisibleSide has to show in full. Both axes must pass on the same
    // display: x 1900 with width 405 on a display from 0 to 1920 shows 20, less than 64, and fails
    // there.
    const int needW = std::min(kVisibleSide, rect.width), needH = std::min(kVisibleSide, rect.height);
    for (const Rect& d : displays)
        if (overlap(rect.x, rect.width, d.x, d.width) >= needW &&
            overlap(rect.y, rect.height, d.y, d.height) >= needH)
            return "";
    return "off every display";
}

void WindowGeometry::Save(const std::filesystem::path& file, const Rect& rect) {
    // Load looks these up by name: a number renamed only here would make it ignore the saved file
    // at the next start.
    const nlohmann::json json = {{"x", rect.x},
                                 {"y", rect.y},
                                 {"width", rect.width},
                                 {"height", rect.height},
                                 {"fullScreen", rect.fullScreen}};
    try {
        AtomicFile::Write(file, json.dump() + "\n");
    } catch (const std::exception& e) {
        PlatformLog::Warning(std::string("cannot save the window geometry: ") + e.what());
    }
}
