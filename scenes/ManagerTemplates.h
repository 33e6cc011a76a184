#pragma once

class GameObject;
class SoundManager;
class Template;

// The templates of the objects that outlive scene loads, named as the game finds them:
// "GameManager" (GameManager), "AdsAndroidManager" (AdController) and
// "LoopBGSoundManager" (the music player with its source and clips, master switch on).
// Their own components keep them alive once made. Also the per-scene effect player.
class ManagerTemplates {
public:
    static const Template& GameManager();
    static const Template& AdsAndroidManager();
    static const Template& LoopBGSoundManager();

    // Registers the three under "Managers/<name>" with the resources.
    static void Register();

    // The scene's effect player, on a new object "SoundManager" under `parent`: one source
    // and the four effects.
    static SoundManager* CreateSoundManager(GameObject& parent);
};
