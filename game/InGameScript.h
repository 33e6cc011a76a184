#pragma once
#include <array>
#include <optional>

#include "game/DrawnMotion.h"
#include "game/PauseScreenState.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/schedule/Routine.h"

class GameObject;
class HeroScript;
class Loop_BG_Sound_Manager;
class ParallaxBgScript;
class SoundManager;
class UIWidget;

// The flight controller of the in-game scene: every tap on the left or right button (or an
// arrow key) starts a hop of twelve timed steps up and sideways; when the hop ends, a fall
// chain sinks the drone in ever faster steps. Above the drone's upper limit the course
// moves down instead, and a fall first brings the course back before the drone drops.
//
// The hop and the fall are chains of timed callbacks named after their methods; a new tap
// cancels both first, so the pending callback is the controller's state (resting, hopping
// or falling). Since the paths are fixed, each step knows where the next one will put the
// drone and the course, and both are drawn moving there evenly in the frames between.
class InGameScript : public Component {
public:
    // Scene-wired.
    Ref<UIWidget> m_Widget;  // the play area; its width bounds the drone horizontally
    Ref<GameObject> m_LeftButton;
    Ref<GameObject> m_RightButton;
    Ref<GameObject> m_Hero;
    Ref<HeroScript> _HeroScript;
    Ref<PauseScreenState> _DroneGameOverScript;  // the screens controller
    Ref<GameObject> m_ParllexaPlatForm;          // the course
    Ref<ParallaxBgScript> _ParallaxBgScript;
    Ref<SoundManager> _SoundManager;

    static constexpr float SOUND_DELAY = 0.95f;

    // The flight's fixed paths: a hop's steps sideways and up, the fall's steps down (read
    // from the end: see UpdateFallDownPos), and the heights between which the drone flies
    // (above the upper one the course moves instead). The bot's model flies by them too.
    static constexpr std::array<int, 12> arrPosX{5, 5, 6, 6, 6, 6, 7, 7, 7, 8, 8, 8};
    static constexpr std::array<int, 12> arrPosY{15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4};
    static constexpr std::array<int, 13> arrDounwPosY{25, 21, 18, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6};
    static constexpr int HeroUpperLimit = 0;
    static constexpr int HeroLowerLimit = -195;
    // Game time between two steps of a hop or a fall.
    static constexpr float kStepDelay = 0.08f;

    void Awake() override;
    void Start() override;
    void Update() override;

    // Tap handlers; the tapped object is ignored (the drone calls LeftButtonOnTap with none).
    void LeftButtonOnTap(GameObject* go);
    void RightButtonOnTap(GameObject* go);
    // The same start of a hop for the keyboard.
    void UpdateHero(bool bLeft);

    // Cancels the fall after `delay` seconds of game time.
    Routine StopFallDown(float delay);
    // Puts the course back at its start and resets the scrolling world.
    void ReSet();

    float halfWidth() const { return fHalfWidth; }

private:
    struct Placement {
        Vector3 hero, course;
    };
    Placement placement() const;
    // Where the hop step `step` and a fall step of `distance` take the drone and the course.
    Placement hopped(Placement from, int step) const;
    static Placement fallen(Placement from, int distance);
    static int fallDistance(int fallIndex);
    void moveTo(Placement to);
    // The next step sets `next` after `delay` seconds: both are drawn on their way there.
    void aimAt(Placement next, float delay);
    void holdDrawn();

    void UpdateMoveUpPos();
    void UpdateFallDownPos();
    Routine DecreaseTime();

    bool isLeftMove = false;
    bool isRightMove = false;
    int index = 0;
    int indexDouwn = 0;
    int nextYValue = 1;
    float fHalfWidth = 0;
    Vector3 v3ParllexaPos{};
    Ref<Loop_BG_Sound_Manager> loop_BG_Sound_Manager;
    float iSoundDelay = 0;

    std::optional<DrawnMotion> heroDrawn_, courseDrawn_;
    std::optional<double> fallStopsAt_;  // the game time at which StopFallDown ends the fall
};
