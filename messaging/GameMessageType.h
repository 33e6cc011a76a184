#pragma once
#include <cstdint>

// The kinds of game message. The values are fixed: scenes and templates name them.
enum class GameMessageType : std::int32_t {
    NONE = 0,
    COIN_COLLECT = 1,
    COIN_RESET = 2,
    UPDATE_COIN_COUNT = 3,
    OBSTACLE_HIDE = 4,
    OBSTACLE_SHOW = 5,
};
