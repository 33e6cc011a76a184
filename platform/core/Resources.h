#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

class Template;

// Built-in resources found by path without extension, such as "FX/FX_Prefabs/fx_wall_crashing"
// or "Config/items": templates registered by the scenes, and text documents shipped under
// assets/resources/ (PATH.json, PATH.xml, PATH.txt or PATH.bytes, first match in that
// order). A missing resource is an empty result, never a crash; a file of one that cannot
// be read throws std::system_error naming it.
class Resources {
public:
    static std::optional<std::string> LoadText(std::string_view path);
    static const Template* LoadTemplate(std::string_view path);

    // A template at a resource path; a later registration under the same path replaces it.
    static void RegisterTemplate(std::string path, const Template* tmpl);
    // An in-memory text document that shadows the files (generated or test documents).
    static void RegisterText(std::string path, std::string text);
    static void UnregisterText(std::string_view path);

    // The shipped assets (sprites, resources/): shippedFolder("DRONE_ASSET_DIR", "", the
    // source tree's assets folder).
    static std::filesystem::path assetDir();
    // Where a folder the game ships is found; `sub` names it inside the installed data
    // folder ("" for the data folder itself, "sounds"). The first of these wins:
    //  1. the environment variable `envVar`, when set and not empty;
    //  2. the data folder installed with the running program, <program's folder>/../share/
    //     drone-climb/<sub>, when it exists: an install tree works wherever it was put;
    //  3. `buildDir`, when it exists: the build tree, for tests and the developer's build;
    //  4. <the configured install prefix>/share/drone-climb/<sub>.
    // `program` is the running program's file; empty skips step 2.
    static std::filesystem::path shippedFolder(const char* envVar, std::string_view sub,
                                               const std::filesystem::path& buildDir,
                                               const std::filesystem::path& program = runningProgram());
    // The running program's file, read from /proc/self/exe; empty when that cannot be read.
    static std::filesystem::path runningProgram();
    // The folder that holds the shipped text documents: assetDir() with "resources" appended.
    static std::filesystem::path root();
    static void setRoot(std::filesystem::path dir);
};
