#include "storage/LocalStorage.h"

#include "storage/DefaultLocalStorage.h"

std::unique_ptr<LocalStorage> LocalStorage::_Instance;
std::unique_ptr<LocalStorage> LocalStorage::_Secured;

LocalStorage& LocalStorage::Instance() {
    if (!_Instance) _Instance = std::make_unique<DefaultLocalStorage>();
    return *_Instance;
}

std::vector<std::string> LocalStorage::SplitAtSeparator(const std::string& text) const {
    std::vector<std::string> pieces;
    std::string::size_type start = 0;
    for (auto end = text.find(SEPARATOR()); end != std::string::npos; end = text.find(SEPARATOR(), start)) {
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

std::string LocalStorage::JoinWithSeparator(const std::vector<std::string>& pieces) const {
    std::string joined;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) joined += SEPARATOR();
        joined += pieces[i];
    }
    return joined;
}

std::optional<std::vector<std::string>> LocalStorage::GetStringArray(const std::string& key) const {
    const auto text = GetString(key);
    if (!text || text->empty()) return std::nullopt;
    return SplitAtSeparator(*text);
}

bool LocalStorage::GetBool(const std::string& key) const {
    return GetInt(key) == 1;
}

std::int32_t LocalStorage::GetIntOrDefault(const std::string& key) const {
    return HasKey(key) ? GetInt(key) : DEFAULT_INT;
}

float LocalStorage::GetFloatOrDefault(const std::string& key) const {
    return HasKey(key) ? GetFloat(key) : DEFAULT_FLOAT;
}

std::string LocalStorage::GetStringOrDefault(const std::string& key) const {
    return HasKey(key) ? GetString(key).value_or(DEFAULT_STRING) : DEFAULT_STRING;
}

bool LocalStorage::GetBoolOrDefault(const std::string& key) const {
    return HasKey(key) && GetBool(key);
}

void LocalStorage::SetStringArray(const std::string& key, const std::vector<std::string>& values) {
    SetString(key, JoinWithSeparator(values));
}

void LocalStorage::SetBool(const std::string& key, bool value) {
    SetInt(key, value ? 1 : 0);
}

void LocalStorage::Increment(const std::string& key) {
    SetInt(key, static_cast<std::int32_t>(static_cast<std::uint32_t>(GetIntOrDefault(key)) + 1u));
}

void LocalStorage::Decrement(const std::string& key) {
    SetInt(key, static_cast<std::int32_t>(static_cast<std::uint32_t>(GetIntOrDefault(key)) - 1u));
}

void LocalStorage::SaveWithHash() {
    Save();
}
