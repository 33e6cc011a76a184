#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/HeadlessAudioBackend.h"
#include "platform/core/Math.h"
#include "platform/headless/HeadlessStepper.h"

class GameObject;
class GodModeScript;
class HeroScript;
class InGameScript;
class Loop_BG_Sound_Manager;
class ParallaxBgScript;
class UILabel;
class UITexture;
class UIWidget;

// The game's own in-game scene, headless, with the objects the flight tests reach for
// taken from its components' fields. The screens controller is switched off, so nothing
// but the flight components run.
//
// The caller chooses the data folder of the settings (DataPaths) before building one.
class GameFixture {
public:
    struct Options {
        bool withMusic = false;  // the persistent music player "LoopBGSoundManager"
        std::uint32_t seed = 1;
    };

    GameFixture() : GameFixture(Options{}) {}
    explicit GameFixture(Options options);
    ~GameFixture();

    HeadlessStepper& stepper() { return *stepper_; }
    HeadlessAudioBackend& audio() { return audio_; }

    void runFrames(long frames) { stepper_->runFrames(frames); }
    void runSeconds(double seconds) { stepper_->runSeconds(seconds); }
    // A tap on the centre of the left or right button, delivered in the next frame.
    void tapLeft();
    void tapRight();

    // The objects the course holds now, by what they are.
    std::vector<GameObject*> rows() const;       // obstacle rows (their roots)
    std::vector<GameObject*> obstacles() const;  // the objects tagged "Obstacle"
    std::vector<GameObject*> coins() const;      // the objects tagged "Coin"
    std::vector<GameObject*> clouds() const;

    // A place in the root's layout units as a local position under the course's object parent.
    Vector3 onCourse(Vector3 rootPosition) const;
    // An object's height in the root's layout units.
    float rootY(const GameObject& object) const;

    // How many times the effect clip `clip` (a GameClips name) was played.
    int plays(const std::string& clip) const;

    // The scene's objects.
    GameObject* root = nullptr;
    UIWidget* playArea = nullptr;
    GameObject* course = nullptr;
    ParallaxBgScript* world = nullptr;
    GameObject* levelObjects = nullptr;
    UITexture* background = nullptr;
    GameObject* hero = nullptr;
    HeroScript* heroScript = nullptr;
    GodModeScript* clearingZone = nullptr;
    InGameScript* flight = nullptr;
    GameObject* pauseScreen = nullptr;
    GameObject* leftButton = nullptr;
    GameObject* rightButton = nullptr;
    Loop_BG_Sound_Manager* music = nullptr;
    GameObject* coinImage = nullptr;
    UILabel* coinCount = nullptr;
    UILabel* levelCount = nullptr;
    UILabel* bestCount = nullptr;
    UILabel* countDown = nullptr;
    GameObject* coinAnchor = nullptr;

    // Sizes and places as the scene made them, in the root's layout units.
    Vector3 droneStart;          // where the drone rests when a run begins
    float droneHalfHeight = 0;   // of the drone's box
    Vector3 clearingZoneCentre;  // of the clearing zone's box
    Vector3 clearingZoneSize;

private:
    void tap(GameObject& button);

    HeadlessAudioBackend audio_;
    std::unique_ptr<HeadlessStepper> stepper_;
};
