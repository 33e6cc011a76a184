#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// The sprites a UI can show: every NAME.svg file of a folder is the sprite NAME, with the
// native size that the file declares (its width and height, else its viewBox).
class UIAtlas {
public:
    struct Sprite {
        std::string name;
        std::filesystem::path file;
        int width = 0;
        int height = 0;
    };

    // Reads the folder once. A missing folder is an error; a file whose size cannot be
    // read is logged and left out.
    explicit UIAtlas(std::filesystem::path folder);

    // The game's sprites (assets/sprites), read at the first call.
    static const UIAtlas& Default();

    const Sprite* Find(std::string_view name) const;
    // Names that begin with `prefix`, in sorted name order.
    std::vector<std::string> NamesWithPrefix(std::string_view prefix) const;
    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
    std::map<std::string, Sprite, std::less<>> sprites_;
};
