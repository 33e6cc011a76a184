/*
 * Fills the key lists, which are matched by exact text; changing or reordering IMPORTANT_KEYS
 * changes the hashed text, so hashes already stored stop matching.
 */
#include "storage/LocalStorageKeys.h"

const std::vector<std::string> LocalStorageKeys::MIGRATION_KEYS_TO_IGNORE = {
    "facebook_user_id", "facebook_access_token", "gcm_token"};
const std::vector<std::string> LocalStorageKeys::IMPORTANT_KEYS = {
    "current_character", "current_trophies", "coins", "player_name", "current_xp", "is_updated"};
const std::vector<std::string> LocalStorageKeys::LOGOUT_KEYS_TO_IGNORE = {"game_center_ignore"};
