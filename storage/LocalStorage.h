#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "util/Value.h"

// A typed key-value store. Booleans are stored as the integers 1 and 0 and read as true
// exactly when the stored integer is 1; a text list is one text, its elements joined with
// SEPARATOR(). The two shared stores are created on first use and live for the process.
// Main thread only.
class LocalStorage {
public:
    static constexpr std::int32_t DEFAULT_INT = 0;
    static constexpr float DEFAULT_FLOAT = 0.0f;
    static constexpr const char* DEFAULT_STRING = "";
    static constexpr const char* TYPE_INT = "int";
    static constexpr const char* TYPE_FLOAT = "float";
    static constexpr const char* TYPE_STRING = "string";

    // The game's store: a DefaultLocalStorage over the platform preference store.
    static LocalStorage& Instance();
    // The secured file store (ROTSecuredLocalStorage).
    static LocalStorage& Secured();

    virtual ~LocalStorage() = default;

    virtual char SEPARATOR() const { return ','; }

    virtual std::int32_t GetInt(const std::string& key) const = 0;
    virtual float GetFloat(const std::string& key) const = 0;
    // Unset where a store has no value to give (see each store).
    virtual std::optional<std::string> GetString(const std::string& key) const = 0;
    // Nothing for an unset or empty text; otherwise its pieces between separators, empty
    // pieces kept.
    virtual std::optional<std::vector<std::string>> GetStringArray(const std::string& key) const;
    virtual bool GetBool(const std::string& key) const;
    // For a missing key: 0, 0.0, "" and false; otherwise the plain getter.
    virtual std::int32_t GetIntOrDefault(const std::string& key) const;
    virtual float GetFloatOrDefault(const std::string& key) const;
    virtual std::string GetStringOrDefault(const std::string& key) const;
    virtual bool GetBoolOrDefault(const std::string& key) const;

    virtual void SetInt(const std::string& key, std::int32_t value) = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual void SetStringArray(const std::string& key, const std::vector<std::string>& values);
    virtual void SetBool(const std::string& key, bool value);
    // One more or one less than GetIntOrDefault; wraps around at the 32-bit limits.
    virtual void Increment(const std::string& key);
    virtual void Decrement(const std::string& key);

    virtual void Initialize() = 0;
    virtual bool HasKey(const std::string& key) const = 0;
    virtual void Save() = 0;
    virtual void SaveWithHash();
    virtual bool ValidateStorage() = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    virtual void DeleteAll() = 0;
    // A new map with the store's entries.
    virtual ValueMap GetSerializedData() const = 0;
    // A new map with the entries a hash covers.
    virtual ValueMap GetSerializedDataForHash() const = 0;
    // Stores every entry through the typed setters, skipping the migration keys to ignore:
    // a text form that is a 32-bit integer goes to SetInt, one that is a number to SetFloat,
    // anything else to SetString. Throws std::invalid_argument for an entry without a value.
    virtual bool DeserializeData(const ValueMap& data);

    // While alive, the sets of a store that commits each set (DefaultLocalStorage) are not
    // committed one by one: the outermost scope ends with one commit of them all, so they
    // are kept together or not at all.
    class CommitScope {
    public:
        explicit CommitScope(LocalStorage& store);
        ~CommitScope();
        CommitScope(const CommitScope&) = delete;
        CommitScope& operator=(const CommitScope&) = delete;

    private:
        LocalStorage& store_;
    };
    [[nodiscard]] CommitScope CommitTogether() { return CommitScope(*this); }

    // The store's display form of a map, not JSON: { "coins":120, "player_name":"Ann" }.
    // 32-bit integers and floats stand bare, every other value in quotes, nothing escaped.
    std::string GetSerializedDataJSON(const ValueMap& data) const;
    std::string GetSerializedDataJSON() const;
    std::string GetSerializeDataForHashJSON() const;

protected:
    LocalStorage() = default;
    // Save(), or, inside a CommitScope, at the end of the outermost one.
    void Commit();
    // The text's pieces between separators, empty pieces kept; and the reverse.
    std::vector<std::string> SplitAtSeparator(const std::string& text) const;
    std::string JoinWithSeparator(const std::vector<std::string>& pieces) const;

    LocalStorage(const LocalStorage&) = delete;
    LocalStorage& operator=(const LocalStorage&) = delete;

private:
    int heldCommits_ = 0;
    bool commitHeld_ = false;

    static std::unique_ptr<LocalStorage> _Instance;
    static std::unique_ptr<LocalStorage> _Secured;
};
