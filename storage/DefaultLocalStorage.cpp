/*
 * Keeps typed values in the platform preference store and, beside them, an index of which keys
 * were written and with what type. A set goes through three steps: AddKey checks and indexes the
 * key, the preference store takes the value, and Commit saves at once or leaves that to an open
 * CommitScope. Plain reads bypass the index, which serves GetSerializedData. The index lives in
 * _KEYS and is written out whole whenever a key is added or removed, so memory and stored text
 * must change together.
 */
#include "storage/DefaultLocalStorage.h"

#include <algorithm>
#include <stdexcept>

#include "util/UtilCore.h"

DefaultLocalStorage::KeyIndex::iterator DefaultLocalStorage::findKey(const std::string& key) {
    return std::find_if(_KEYS.begin(), _KEYS.end(), [&](const auto& entry) { return entry.first == key; });
}

DefaultLocalStorage::DefaultLocalStorage(PreferenceStore& prefs) : prefs_(prefs) {
    // During construction the virtual SEPARATOR() resolves to the version known to this class, so
    // an override in a derived class would not be used to read the index.
    DeSerializeKeys();
}

std::int32_t DefaultLocalStorage::GetInt(const std::string& key) const {
    return prefs_.GetInt(key, DEFAULT_INT);
}

float DefaultLocalStorage::GetFloat(const std::string& key) const {
    return prefs_.GetFloat(key, DEFAULT_FLOAT);
}

std::optional<std::string> DefaultLocalStorage::GetString(const std::string& key) const {
    return prefs_.GetString(key, DEFAULT_STRING);
}

void DefaultLocalStorage::SetInt(const std::string& key, std::int32_t value) {
    // The key is indexed before the value is written, because AddKey throws for a refused key and
    // the old value must then stay untouched.
    AddKey(key, TYPE_INT);
    prefs_.SetInt(key, value);
    Commit();
}

void DefaultLocalStorage::SetFloat(const std::string& key, float value) {
    AddKey(key, TYPE_FLOAT);
    prefs_.SetFloat(key, value);
    Commit();
}

void DefaultLocalStorage::SetString(const std::string& key, const std::string& value) {
    AddKey(key, TYPE_STRING);
    prefs_.SetString(key, value);
    Commit();
}

bool DefaultLocalStorage::HasKey(const std::string& key) const {
    return prefs_.HasKey(key);
}

void DefaultLocalStorage::Save() {
    prefs_.Save();
}

void DefaultLocalStorage::DeleteKey(const std::string& key) {
    RemoveKey(key);
    prefs_.DeleteKey(key);
}

void DefaultLocalStorage::DeleteAll() {
    Util::Log("[DefaultLocalStorage] DeleteAll - ", _KEYS.size());
    // The index in memory must go too: a key left in it would count as already indexed, and AddKey
    // would return without writing the index text again.
    _KEYS.clear();
    prefs_.DeleteAll();
}

ValueMap DefaultLocalStorage::GetSerializedData() const {
    ValueMap data;
    for (const auto& [key, type] : _KEYS) {
        // AddKey can index a key that never receives a value, and such a key must not be listed
        // with a default.
        if (!HasKey(key)) continue;
        if (type == TYPE_INT)
            data.set(key, GetInt(key));
        else if (type == TYPE_FLOAT)
            data.set(key, GetFloat(key));
        else if (type == TYPE_STRING)
            data.set(key, *GetString(key));
    }
    return data;
}

void DefaultLocalStorage::AddKey(const std::string& key, const std::string& type) {
    // Such a key would split into other entries when the index is read back.
    if (key.find(SEPARATOR()) != std::string::npos || key.find(':') != std::string::npos)
        throw std::invalid_argument("a stored key may not contain '" + std::string(1, SEPARATOR()) +
                                    "' or ':': \"" + key + "\"");
    // The index lives under its own reserved key; a value stored there would replace it.
    if (key == _KEYS_KEY) throw std::invalid_argument("\"" + key + "\" is reserved for the key index");
    // A known key keeps its first type and its place, so repeated sets do not rewrite the index
    // text.
    if (findKey(key) != _KEYS.end()) return;
    _KEYS.emplace_back(key, type);
    try {
        prefs_.SetString(_KEYS_KEY, SerializeKeys());
    } catch (...) {
        // A key the preference store refuses must not stay in the index, or every later
        // index text would be refused too.
        _KEYS.pop_back();
        throw;
    }
}

void DefaultLocalStorage::RemoveKey(const std::string& key) {
    const auto it = findKey(key);
    if (it == _KEYS.end()) return;
    _KEYS.erase(it);
    prefs_.SetString(_KEYS_KEY, SerializeKeys());
}

std::string DefaultLocalStorage::SerializeKeys() const {
    std::vector<std::string> entries;
    for (const auto& [key, type] : _KEYS) entries.push_back(key + ":" + type);
    return JoinWithSeparator(entries);
}

void DefaultLocalStorage::DeSerializeKeys() {
    if (!prefs_.HasKey(_KEYS_KEY)) return;
    // The text "coins:int,name:string" gives two entries, coins with type int and name with type
    // string.
    for (const auto& entry : SplitAtSeparator(prefs_.GetString(_KEYS_KEY))) {
        // Deleting the last indexed key leaves an empty index behind; skip what has no type.
        const auto colon = entry.find(':');
        if (colon == std::string::npos) continue;
        // The type ends at a second colon if there is one, so "a:int:x" gives "int". Without one,
        // typeEnd is npos and the length exceeds the text, which substr cuts at its end.
        const auto typeEnd = entry.find(':', colon + 1);
        std::string key = entry.substr(0, colon);
        // For a duplicate key the earlier entry wins.
        if (findKey(key) == _KEYS.end())
            _KEYS.emplace_back(std::move(key), entry.substr(colon + 1, typeEnd - colon - 1));
    }
}

void DefaultLocalStorage::SetStringWithoutKey(const std::string& key, const std::string& value) {
    // The value is readable through GetString but does not appear in GetSerializedData, and the
    // key skips the checks of AddKey.
    prefs_.SetString(key, value);
}
