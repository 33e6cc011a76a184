#pragma once
#include <string>
#include <vector>

// Key names and key lists that the stores themselves use.
class LocalStorageKeys {
public:
    static constexpr const char* HASH_KEY = "hash_key";
    // Never copied in by DeserializeData.
    static const std::vector<std::string> MIGRATION_KEYS_TO_IGNORE;
    // The keys that the secured store's hash covers, in the order they are hashed.
    static const std::vector<std::string> IMPORTANT_KEYS;
    static const std::vector<std::string> LOGOUT_KEYS_TO_IGNORE;
};
