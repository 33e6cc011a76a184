#pragma once
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/system/ScratchDir.h"

// A scratch folder of SVG sprites for an atlas under test; removed with the object.
class SpriteFolder {
public:
    explicit SpriteFolder(const std::map<std::string, std::string>& files) : dir_("drone-sprites") {
        for (const auto& [name, text] : files) std::ofstream(dir_.path() / name) << text;
    }

    const std::filesystem::path& path() const { return dir_.path(); }

    // A filled rectangle of the given size.
    static std::string Box(int width, int height) {
        return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) + "\" height=\"" +
               std::to_string(height) + "\"><rect width=\"100%\" height=\"100%\" fill=\"#08f\"/></svg>";
    }

private:
    ScratchDir dir_;
};
