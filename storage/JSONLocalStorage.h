#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "storage/LocalStorage.h"

// A store that keeps every value in one map shared by all JSON stores of the process and
// rewrites its whole file (compact JSON, replaced atomically) after every set and deletion.
// The file is read once per construction. A missing key reads as 0, 0.0 and an unset text.
//
// Reading and writing failures are logged, never thrown: an unreadable or damaged file
// (malformed, or not a JSON object) gives an empty store, and the file is first moved aside
// to "<file>.damaged-<time>" so the next save cannot destroy it; after a failed write the
// data stays in memory. Conversions that cannot be made (GetInt of a text that is no number,
// of a whole number beyond 32 bits, of a map) throw to the caller.
class JSONLocalStorage : public LocalStorage {
public:
    // The file, inside PathHolder::SavePath().
    static constexpr const char* FILE_NAME = "local_storage.dat";

    // Resolves the file's path on the first construction (bridge failures reach the
    // caller), then loads the file.
    JSONLocalStorage();

    std::int32_t GetInt(const std::string& key) const override;
    float GetFloat(const std::string& key) const override;
    std::optional<std::string> GetString(const std::string& key) const override;
    void SetInt(const std::string& key, std::int32_t value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, const std::string& value) override;

    void Initialize() override;
    bool HasKey(const std::string& key) const override;
    void Save() override;
    bool ValidateStorage() override { return true; }
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;
    ValueMap GetSerializedData() const override;
    ValueMap GetSerializedDataForHash() const override;

    virtual void ReadDataFromFile();
    // Makes the text the shared data: an unset or empty text an empty map, a JSON object
    // that object, anything else leaves the data unset.
    virtual void Deserialize(const std::optional<std::string>& text);
    virtual void WriteDataToFile();
    virtual std::optional<std::string> Serialize(const std::optional<ValueMap>& data) const;
    // The value under the key; absent for a missing key and for a null value.
    virtual std::optional<Value> Get(const std::string& key) const;
    void Set(const std::string& key, const Value& value);

protected:
    // For derived stores, whose own overrides must be in place before loading: they call
    // Initialize() from their constructor.
    struct DeferLoading {};
    explicit JSONLocalStorage(DeferLoading);

    static std::filesystem::path FILE_PATH;
    static std::optional<ValueMap> DATA;

private:
    // Keeps a file that could not be loaded out of the next save's way.
    void keepDamagedFile();
};
