#pragma once

class GameObject;
class RecordsScreen;
class SoundManager;

// Builds the Records screen (screens/RecordsScreen) under `root`, hidden, its panel at
// `depth`, with its focus order: the menu's and the game-over screen's, alike.
class RecordsLook {
public:
    static constexpr const char* kScreenName = "RecordsScreen";
    static RecordsScreen* Build(GameObject& root, int depth, SoundManager* sounds);
};
