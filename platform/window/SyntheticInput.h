#pragma once

// Puts input into the open window's event queue as if the desktop had sent it, for tests
// and scripted runs: the next frame takes it like real input. Positions are in window
// coordinates.
class SyntheticInput {
public:
    enum class Key { Left, Right, Escape, Back, Q, F3, Enter, Space, Tab };
    enum class WindowChange { Hidden, Shown, Minimized, Restored };

    static void Click(int x, int y);
    // The mouse moved to (x, y) with its left button held (after a Click), or let go there.
    static void DragTo(int x, int y);
    static void Release(int x, int y);
    static void Touch(float xFraction, float yFraction);
    // With `ctrl`, as if a Ctrl key were held down.
    static void Press(Key key, bool ctrl = false);
    static void Focus(bool gained);
    static void Window(WindowChange change);
    // A game controller's button going down; `button` is an SDL_GameControllerButton.
    static void ControllerButton(int button);
    static void Close();
};
