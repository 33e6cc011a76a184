#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "storage/JSONLocalStorage.h"

// The JSON file store with a ROT47-encoded file text and a "hash_key" entry: the SHA-1 of
// the important keys' texts joined with SEPARATOR(), then CB_RANDOM, then the device
// identifier. Setting or deleting an important key renews the hash (a second file write);
// ValidateStorage tells whether the stored hash still matches. Loading never checks it.
class ROTSecuredLocalStorage : public JSONLocalStorage {
public:
    // The salt of the hash: the build setting DRONE_CB_RANDOM (31 characters). Existing
    // files validate only in builds with the same value.
    static const std::string CB_RANDOM;

    ROTSecuredLocalStorage();

    void SetInt(const std::string& key, std::int32_t value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, const std::string& value) override;
    // Stores the SHA-1 of the hash input under "hash_key", which rewrites the file.
    void SaveWithHash() override;
    // Whether "hash_key" equals a fresh hash; logs "*** [Secured Storage] ERROR - Hash
    // Mismatch ***" at error level when not. Nothing else happens on a mismatch.
    bool ValidateStorage() override;
    void DeleteKey(const std::string& key) override;
    void Deserialize(const std::optional<std::string>& text) override;
    std::optional<std::string> Serialize(const std::optional<ValueMap>& data) const override;

    // The hash input. (Through the LocalStorage interface, GetSerializedDataForHash still
    // gives a copy of every entry.)
    std::string GetSerializedDataForHashText() const;

    static std::optional<std::string> ROT47(const std::optional<std::string>& text);
    // Rotates each byte in place.
    static void ROT47(std::vector<std::uint8_t>& bytes);
    // Base64 of the ROT47 of the text's UTF-8 bytes, and back.
    static std::string Encode(const std::string& text);
    static std::string Decode(const std::string& text);

private:
    void renewHashOf(const std::string& key);
};
