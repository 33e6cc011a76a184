#pragma once
#include <stdexcept>

// A script command that is malformed, or that cannot be carried out in the game's present
// state (a tap on an object that is not there); the message says why.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
