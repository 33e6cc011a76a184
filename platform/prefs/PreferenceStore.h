#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

// The persistent key-value preference store: typed integer, float and text values by key.
// Setters and deletions change memory only; Save commits everything to the file in one
// atomic replacement, so a crash leaves the previous commit or the new one, never a mix.
//
// A get of a missing key, or of a key that holds a value of another type, returns the
// given default (an integer is not read as a float, a number is not read as text).
//
// A file that cannot be read or parsed is moved aside to "<file>.damaged-<time>" with an
// error line in the platform log, and the store starts empty; it is never overwritten.
// Main thread only.
class PreferenceStore {
public:
    // Loads the file when it exists; throws when a damaged file cannot be moved aside.
    explicit PreferenceStore(std::filesystem::path file);

    // The process-wide store over <data directory>/preferences.json, created at first use.
    static PreferenceStore& shared();
    // Forgets the shared store (its unsaved changes included), so that the next shared()
    // resolves the data directory again. For tests that switch data directories.
    static void resetShared();

    bool HasKey(const std::string& key) const;
    // Every key that holds a value, in ascending order.
    std::vector<std::string> Keys() const;
    std::int32_t GetInt(const std::string& key, std::int32_t defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;

    void SetInt(const std::string& key, std::int32_t value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes every value to the file. Throws std::runtime_error naming the file when the
    // commit fails; the values stay in memory and a later Save may succeed.
    void Save();

    const std::filesystem::path& file() const { return file_; }

private:
    using Value = std::variant<std::int32_t, float, std::string>;

    void load();
    void moveAside(const std::string& reason);
    template <typename T>
    T get(const std::string& key, const T& defaultValue) const;

    std::filesystem::path file_;
    std::map<std::string, Value> values_;
};
