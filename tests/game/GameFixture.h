#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/HeadlessAudioBackend.h"
#include "platform/backend/HeadlessStepper.h"
#include "platform/core/Math.h"
#include "platform/core/Template.h"

class CoinCollectHandler;
class DroneGameOverScript;
class GameObject;
class GodModeScript;
class HeroScript;
class HUDHandler;
class InGameScript;
class Loop_BG_Sound_Manager;
class ParallaxBgScript;
class SoundManager;
class UILabel;
class UITexture;
class UIWidget;

// A headless in-game scene built the way the game's scene is laid out: a play area 720
// wide, a drone sprite 120 wide (so the drone moves within +-300), lanes at -237, 0 and 237,
// the course with its rows, coins and clouds, the clearing zone, the coin display and the
// tap buttons, all wired to the game's components. The screens controller is there only to
// own the pause screen; it is switched off, so nothing but the flight components run.
//
// The caller chooses the data folder of the settings (DataPaths) before building one.
class GameFixture {
public:
    struct Options {
        bool withMusic = false;  // the persistent music player "LoopBGSoundManager"
        std::uint32_t seed = 1;
    };

    // Layout of the scene, in layout units.
    static constexpr int kPlayWidth = 720;
    static constexpr int kDroneWidth = 120;
    static constexpr int kDroneHeight = 96;
    static constexpr Vector3 kDroneStart{0, -195, 0};
    static constexpr Vector3 kClearingZoneCentre{0, 60, 0};
    static constexpr Vector3 kClearingZoneSize{720, 640, 1};
    static constexpr int kObstacleWidth = 200;
    static constexpr int kObstacleHeight = 64;
    static constexpr int kCoinSize = 56;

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

    // How many times the effect clip `clip` (a GameClips name) was played.
    int plays(const std::string& clip) const;

    // Scene parts, wired as the game's scene wires them.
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
    DroneGameOverScript* screens = nullptr;
    GameObject* pauseScreen = nullptr;
    GameObject* leftButton = nullptr;
    GameObject* rightButton = nullptr;
    SoundManager* sounds = nullptr;
    Loop_BG_Sound_Manager* music = nullptr;
    HUDHandler* hud = nullptr;
    GameObject* coinImage = nullptr;
    UILabel* coinCount = nullptr;
    UILabel* levelCount = nullptr;
    UILabel* bestCount = nullptr;
    UILabel* countDown = nullptr;
    GameObject* coinAnchor = nullptr;

    // Templates, as the scene registers them.
    std::unique_ptr<Template> obstacleRow1, obstacleRow2, coin, cloud1, cloud2, flyingCoin, crashEffect;

private:
    void BuildTemplates();
    void BuildScene(const Options& options);

    HeadlessAudioBackend audio_;
    std::unique_ptr<HeadlessStepper> stepper_;
};
