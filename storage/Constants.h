#pragma once

// Names of the game's stored settings (each constant holds its own name), the game's fixed
// values that go with them, and its store links.
class Constants {
public:
    static constexpr const char* IS_MUSIC = "IS_MUSIC";
    static constexpr const char* IS_SOUND_FX = "IS_SOUND_FX";
    static constexpr const char* IS_CHANGE_BG_SOUND = "IS_CHANGE_BG_SOUND";
    static constexpr const char* IS_RATED_APP = "IS_RATED_APP";
    static constexpr const char* NUM_ROW = "NUM_ROW";
    static constexpr const char* NUM_COL = "NUM_COL";
    static constexpr const char* IS_FIND_BINGO = "IS_FIND_BINGO";
    static constexpr const char* MAX_DIFFI_LEVEL = "MAX_DIFFI_LEVEL";
    static constexpr const char* BEST_SCORE = "BEST_SCORE";
    static constexpr const char* CURRENT_SCORE = "CURRENT_SCORE";
    static constexpr const char* COINS_COUNT = "COINS_COUNT";
    static constexpr const char* GAME_TYPE = "GAME_TYPE";
    static constexpr const char* IS_DISPLAY_GAME_TYPE_SCREEN = "IS_DISPLAY_GAME_TYPE_SCREEN";
    static constexpr const char* IS_REPLAY_ACTIVE = "IS_REPLAY_ACTIVE";
    static constexpr const char* START_TIMER = "START_TIMER";
    static constexpr const char* CURRENT_WORLD_ID = "CURRENT_WORLD_ID";
    static constexpr const char* CURRENT_WORLD_INDEDX_ID = "CURRENT_WORLD_INDEDX_ID";
    static constexpr const char* CURRENT_GAME_DIFFICULTY = "CURRENT_GAME_DIFFICULTY";
    static constexpr const char* CURRENT_LEVEL_ID = "CURRENT_LEVEL_ID";
    static constexpr const char* BINGO_COUNT = "BINGO_COUNT";
    static constexpr const char* PREV_BINGO_COUNT = "PREV_BINGO_COUNT";
    static constexpr const char* CURR_BINGO_COUNT = "CURR_BINGO_COUNT";
    // Keys of the game's own, beyond the start-up ones: written only when they change, so a
    // fresh install stores none of them.
    static constexpr const char* HINT_RUNS = "HINT_RUNS";
    static constexpr const char* MUSIC_VOLUME = "MUSIC_VOLUME";
    static constexpr const char* SOUND_FX_VOLUME = "SOUND_FX_VOLUME";

    static constexpr int MaxDiffiLevelValue = 3;

    // Store links of the main menu: the maker's page listing its apps, the two sister apps'
    // pages, and this app's page in the desktop's software centre (its own link scheme,
    // with the desktop id that packaging/ installs). The web pages stand under the reserved
    // .example domain until the project has a site of its own: a link must never lead to a
    // stranger's page.
    static constexpr const char* MORE_APP_URL = "https://drone-climb.example/apps";
    static constexpr const char* CORVALE_APP_URL = "https://drone-climb.example/apps/corvale";
    static constexpr const char* PELLINOR_APP_URL = "https://drone-climb.example/apps/pellinor";
    static constexpr const char* RATE_US_URL = "appstream://drone-climb.desktop";
};
