#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

// A temporary folder of SVG sprites for an atlas under test; removed with the object.
class SpriteFolder {
public:
    explicit SpriteFolder(const std::map<std::string, std::string>& files) {
        static int count = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("drone-sprites-" + std::to_string(::getpid()) + "-" + std::to_string(++count));
        std::filesystem::create_directories(path_);
        for (const auto& [name, text] : files) std::ofstream(path_ / name) << text;
    }
    ~SpriteFolder() { std::filesystem::remove_all(path_); }
    SpriteFolder(const SpriteFolder&) = delete;
    SpriteFolder& operator=(const SpriteFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // A filled rectangle of the given size.
    static std::string Box(int width, int height) {
        return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) + "\" height=\"" +
               std::to_string(height) + "\"><rect width=\"100%\" height=\"100%\" fill=\"#08f\"/></svg>";
    }

private:
    std::filesystem::path path_;
};
