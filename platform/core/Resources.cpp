#include "platform/core/Resources.h"

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

namespace {
std::mutex g_mutex;
std::map<std::string, const Template*, std::less<>> g_templates;
std::map<std::string, std::string, std::less<>> g_texts;
std::optional<std::filesystem::path> g_root;

bool isSafeResourcePath(std::string_view path) {
    // Resource paths are relative names; nothing may step out of the resource folder.
    if (path.empty() || path.front() == '/') return false;
    std::filesystem::path p{std::string(path)};
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}
}  // namespace

std::filesystem::path Resources::assetDir() {
    if (const char* env = std::getenv("DRONE_ASSET_DIR"); env && *env) return env;
    return DRONE_ASSET_DIR;
}

std::filesystem::path Resources::root() {
    {
        std::lock_guard lock(g_mutex);
        if (g_root) return *g_root;
    }
    return assetDir() / "resources";
}

void Resources::setRoot(std::filesystem::path dir) {
    std::lock_guard lock(g_mutex);
    g_root = std::move(dir);
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    {
        std::lock_guard lock(g_mutex);
        if (auto it = g_texts.find(path); it != g_texts.end()) return it->second;
    }
    if (!isSafeResourcePath(path)) return std::nullopt;
    const auto base = root() / std::string(path);
    for (const char* ext : {".json", ".xml", ".txt", ".bytes"}) {
        std::ifstream in(base.string() + ext, std::ios::binary);
        if (!in) continue;
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    return std::nullopt;
}

const Template* Resources::LoadTemplate(std::string_view path) {
    std::lock_guard lock(g_mutex);
    auto it = g_templates.find(path);
    return it == g_templates.end() ? nullptr : it->second;
}

void Resources::RegisterTemplate(std::string path, const Template* tmpl) {
    std::lock_guard lock(g_mutex);
    g_templates[std::move(path)] = tmpl;
}

void Resources::RegisterText(std::string path, std::string text) {
    std::lock_guard lock(g_mutex);
    g_texts[std::move(path)] = std::move(text);
}

void Resources::UnregisterText(std::string_view path) {
    std::lock_guard lock(g_mutex);
    if (auto it = g_texts.find(path); it != g_texts.end()) g_texts.erase(it);
}
