#pragma once

// Puts input into the open window's event queue as if the desktop had sent it, for tests
// and scripted runs: the next frame takes it like real input. Positions are in window
// coordinates.
class SyntheticInput {
public:
    enum class Key { Left, Right, Escape, Back };

    static void Click(int x, int y);
    static void Touch(float xFraction, float yFraction);
    static void Press(Key key);
    static void Focus(bool gained);
    static void Close();
};
