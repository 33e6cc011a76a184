#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/prefs/PreferenceStore.h"
#include "storage/LocalStorage.h"

// The store over the platform preference store. Every set is committed before it returns
// (see PreferenceStore for what that commit holds), or at the end of a CommitScope;
// deletions are not committed until the next set or Save. The keys written through the
// setters are indexed with their first type under "__KEYS" as "key:type" entries joined
// with SEPARATOR(), in the order of their first write, so the store can list its contents. Keys may not
// contain the separator or a colon. A missing key reads as 0, 0.0 or the empty text, as does a key that the
// preference store holds with another type.
class DefaultLocalStorage : public LocalStorage {
public:
    static constexpr const char* _KEYS_KEY = "__KEYS";

    // Reads the key index. Unreadable index entries (empty, or without a colon) are skipped.
    explicit DefaultLocalStorage(PreferenceStore& prefs = PreferenceStore::shared());

    std::int32_t GetInt(const std::string& key) const override;
    float GetFloat(const std::string& key) const override;
    std::optional<std::string> GetString(const std::string& key) const override;

    // Throw std::invalid_argument for a key with a comma or a colon, and for "__KEYS".
    void SetInt(const std::string& key, std::int32_t value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, const std::string& value) override;

    void Initialize() override {}
    bool HasKey(const std::string& key) const override;
    void Save() override;
    bool ValidateStorage() override { return true; }
    void DeleteKey(const std::string& key) override;
    // Removes every preference, also those this store never indexed, and the index.
    void DeleteAll() override;
    // Every indexed key the preference store has, read with the getter of its indexed type.
    ValueMap GetSerializedData() const override;
    // Nothing is hashed: an empty map.
    ValueMap GetSerializedDataForHash() const override { return ValueMap(); }

    // Records the key with its type unless it is already indexed; the index text is set
    // but not committed.
    void AddKey(const std::string& key, const std::string& type);
    void RemoveKey(const std::string& key);
    std::string SerializeKeys() const;
    void DeSerializeKeys();
    // Sets the text without indexing the key and without a commit.
    void SetStringWithoutKey(const std::string& key, const std::string& value);

private:
    // Key and type, in the order the keys were first written.
    using KeyIndex = std::vector<std::pair<std::string, std::string>>;
    KeyIndex::iterator findKey(const std::string& key);

    PreferenceStore& prefs_;
    KeyIndex _KEYS;
};
