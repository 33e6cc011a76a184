/*
 * Locates the data folders and serves texts and templates by name. A registered text wins over a
 * file of the same name, while templates come from the registry alone. One mutex guards both
 * registries and the root override, and it is released before files are read.
 */
#include "platform/core/Resources.h"

#include <cstdlib>
#include <mutex>

#include "platform/system/FileText.h"

namespace {
std::mutex g_mutex;
// The pointers are not owned: a registered template has to live as long as it can be looked up.
std::map<std::string, const Template*, std::less<>> g_templates;
std::map<std::string, std::string, std::less<>> g_texts;
std::optional<std::filesystem::path> g_root;

bool isSafeResourcePath(std::string_view path) {
    // Resource paths are relative names; nothing may step out of the resource folder.
    if (path.empty() || path.front() == '/') return false;
    // Compared part by part, so "a..b" passes while "a/../b" is refused.
    std::filesystem::path p{std::string(path)};
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}
}  // namespace

std::filesystem::path Resources::assetDir() {
    return shippedFolder("DRONE_ASSET_DIR", "", DRONE_ASSET_DIR);
}

std::filesystem::path Resources::shippedFolder(const char* envVar, std::string_view sub,
                                               const std::filesystem::path& buildDir,
                                               const std::filesystem::path& program) {
    // An empty variable counts as unset. A set one is returned as it stands, without adding sub or
    // checking that the folder exists.
    if (const char* env = std::getenv(envVar); env && *env) return env;
    auto inside = [sub](const std::filesystem::path& dataDir) {
        return (sub.empty() ? dataDir : dataDir / sub).lexically_normal();
    };
    // With an error code, a failed check reads as false instead of throwing.
    std::error_code error;
    if (!program.empty()) {
        // The data folder's place relative to the program's is fixed by the install rules.
        auto installed = inside(program.parent_path() / DRONE_DATA_FROM_PROGRAM);
        if (std::filesystem::is_directory(installed, error)) return installed;
    }
    if (std::filesystem::is_directory(buildDir, error)) return buildDir;
    // The last resort is returned unchecked, so the folder may not exist.
    return inside(DRONE_INSTALL_DATA_DIR);
}

std::filesystem::path Resources::runningProgram() {
    std::error_code error;
    // This link exists on Linux; where it cannot be read, the empty path makes shippedFolder skip
    // the installed location.
    auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : program;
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
        // The lock must end before root() is called, since root() takes the same non-recursive
        // mutex.
        std::lock_guard lock(g_mutex);
        if (auto it = g_texts.find(path); it != g_texts.end()) return it->second;
    }
    if (!isSafeResourcePath(path)) return std::nullopt;
    const auto base = root() / std::string(path);
    // The order decides between files of the same name: .json is taken before .xml. The extension
    // is appended, so a dot in the name is kept.
    for (const char* ext : {".json", ".xml", ".txt", ".bytes"}) {
        if (std::optional<std::string> text = FileText::ReadIfExists(base.string() + ext)) return text;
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
    // Registering a path again replaces the earlier template.
    g_templates[std::move(path)] = tmpl;
}

void Resources::RegisterText(std::string path, std::string text) {
    std::lock_guard lock(g_mutex);
    g_texts[std::move(path)] = std::move(text);
}

void Resources::UnregisterText(std::string_view path) {
    std::lock_guard lock(g_mutex);
    // An unknown path is ignored. After removal, LoadText looks for a file of that name again.
    if (auto it = g_texts.find(path); it != g_texts.end()) g_texts.erase(it);
}
