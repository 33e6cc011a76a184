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
// order). A missing resource is an empty result, never a crash.
class Resources {
public:
    static std::optional<std::string> LoadText(std::string_view path);
    static const Template* LoadTemplate(std::string_view path);

    // A template at a resource path; a later registration under the same path replaces it.
    static void RegisterTemplate(std::string path, const Template* tmpl);
    // An in-memory text document that shadows the files (generated or test documents).
    static void RegisterText(std::string path, std::string text);
    static void UnregisterText(std::string_view path);

    // The shipped assets: the DRONE_ASSET_DIR environment variable, else the build's assets folder.
    static std::filesystem::path assetDir();
    // The folder that holds the shipped text documents: assetDir() with "resources" appended.
    static std::filesystem::path root();
    static void setRoot(std::filesystem::path dir);
};
