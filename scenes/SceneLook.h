#pragma once
#include <initializer_list>

#include "platform/core/Math.h"

class GameObject;
class UILabel;
class UISlider;
class UISprite;
class UIFocusGroup;

// The game's shared look, used by every screen of both scenes: text in the game's
// colours, tappable buttons (a round icon with its caption under it, or a text plate with
// an icon at its left), and screens (a dimmed, tap-blocking backdrop over the whole layout
// with a titled panel on it). Everything is made in layout units under `parent`.
class SceneLook {
public:
    static constexpr Color kInk{0.13f, 0.17f, 0.32f, 1};     // text on the light plates
    static constexpr Color kAccent{0.96f, 0.45f, 0.18f, 1};  // titles, switch states, countdowns
    static constexpr Color kLight{0.95f, 0.97f, 1, 1};       // text on the night sky and the dark panels
    static constexpr Color kShade{0.05f, 0.07f, 0.16f, 0.55f};
    static constexpr Color kOutline{0.04f, 0.05f, 0.13f, 0.9f};

    // Widget depths inside a screen's panel, back to front.
    static constexpr int kBackdropDepth = 0;
    static constexpr int kPlateDepth = 1;
    static constexpr int kContentDepth = 2;
    static constexpr int kTextDepth = 3;

    struct Button {
        GameObject* object;  // the tappable object (its click listener is added here)
        UISprite* face;      // the icon or the plate; none on a slider
        UILabel* label;      // the caption or the plate's text; a slider's percentage
    };
    struct Slider {
        Button control;
        UISlider* slider;
    };
    struct Screen {
        GameObject* object;  // the screen: shown and hidden as a whole
        UISprite* panel;
        UILabel* title;
    };

    // A line of text `width` wide, centred on `position` unless aligned otherwise.
    static UILabel* Text(GameObject& parent, const char* name, const char* text, Vector3 position,
                         int fontSize, Color color, int width = 560);
    // Outlines the label in the night sky's darkest blue, so that it reads over whatever
    // passes behind it (the HUD over the course).
    static void Outline(UILabel& label);
    // A sprite of the game's atlas at `width` x `height`.
    static UISprite* Sprite(GameObject& parent, const char* name, const char* sprite, Vector3 position,
                            int width, int height, int depth);
    // A round icon button `size` across; the caption (none when empty) sits under it, as
    // under a button `captionUnder` across when one is given, so that a row of buttons of
    // different sizes has its captions in one line.
    static Button IconButton(GameObject& parent, const char* name, const char* icon, const char* caption,
                             Vector3 position, int size = 120, int captionUnder = 0);
    // A text plate, 240 x 96 unless sized otherwise, with a small icon at its left (none when
    // empty).
    static constexpr int kPlateWidth = 240, kPlateHeight = 96;
    static Button PlateButton(GameObject& parent, const char* name, const char* icon, const char* text,
                              Vector3 position, int width = kPlateWidth, int height = kPlateHeight);
    // A volume slider `width` wide with its knob, and its value in percent in a label at
    // `percentX` (filled in by the screen).
    static Slider VolumeSlider(GameObject& parent, const char* name, const char* percentName,
                               Vector3 position, int width, float percentX);
    // A screen with its own panel at `panelDepth`: the backdrop takes every tap that no
    // button of the screen takes, so nothing under the screen reacts while it shows. The
    // panel is centred on the screen's origin, the title near its top edge. A screen that
    // slides in from `slidesIn` away keeps the whole layout covered on its way, its backdrop
    // fading in as it comes (UIBackdrop).
    static Screen MakeScreen(GameObject& parent, const char* name, const char* title, int panelWidth,
                             int panelHeight, int panelDepth, float slidesIn = 0);
    // A screen that comes up during play, over the drone's tap areas: as MakeScreen, and its
    // buttons take no press until it has stood still at its place for a moment
    // (UIPressGuard), so that the taps and keys meant for the drone do not press them.
    static Screen MakePlayScreen(GameObject& parent, const char* name, const char* title, int panelWidth,
                                 int panelHeight, int panelDepth, float slidesIn = 0);
    // The keyboard's and a controller's way through a screen: its buttons in focus order,
    // the focus starting on the first (the screen's main button).
    static UIFocusGroup* FocusOrder(GameObject& screen, std::initializer_list<Button> buttons);
    // The notice at the foot of the screen, above the banner's place, that says why the
    // game's progress cannot be saved (SaveProblemNotice), over everything else of the scene;
    // hidden while saving works. It wraps within `width`; the menu's also tells once that
    // the stored progress was set aside.
    static constexpr int kNoticeWidth = 680;
    static void SaveNotice(GameObject& root, int width, bool onMenu);
};
