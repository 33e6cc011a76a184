/*
 * Adds two layers to the JSON file store: Serialize and Deserialize rotate the file's text on its
 * way out and in, and a hash entry follows the important keys. A change goes to the base store
 * first and the hash is renewed afterwards, because the hash is computed from the stored values.
 */
#include "storage/ROTSecuredLocalStorage.h"

#include "platform/system/Device.h"
#include "platform/system/PlatformLog.h"
#include "storage/LocalStorageKeys.h"
#include "util/Base64.h"
#include "util/UtilSequence.h"
#include "util/UtilText.h"

const std::string ROTSecuredLocalStorage::CB_RANDOM = DRONE_CB_RANDOM;

ROTSecuredLocalStorage::ROTSecuredLocalStorage() : JSONLocalStorage(DeferLoading{}) {
    // Loading waits until here because virtual calls made in the base constructor would reach the
    // base's Deserialize, which would take the rotated text for JSON.
    Initialize();
}

void ROTSecuredLocalStorage::renewHashOf(const std::string& key) {
    if (Util::Contains(LocalStorageKeys::IMPORTANT_KEYS, key)) SaveWithHash();
}

void ROTSecuredLocalStorage::SetInt(const std::string& key, std::int32_t value) {
    JSONLocalStorage::SetInt(key, value);
    renewHashOf(key);
}

void ROTSecuredLocalStorage::SetFloat(const std::string& key, float value) {
    JSONLocalStorage::SetFloat(key, value);
    renewHashOf(key);
}

void ROTSecuredLocalStorage::SetString(const std::string& key, const std::string& value) {
    JSONLocalStorage::SetString(key, value);
    renewHashOf(key);
}

void ROTSecuredLocalStorage::DeleteKey(const std::string& key) {
    JSONLocalStorage::DeleteKey(key);
    renewHashOf(key);
}

void ROTSecuredLocalStorage::SaveWithHash() {
    // The base setter is named explicitly, so storing the hash does not pass through this class's
    // SetString.
    JSONLocalStorage::SetString(LocalStorageKeys::HASH_KEY, Util::SHA1Encode(GetSerializedDataForHashText()));
}

bool ROTSecuredLocalStorage::ValidateStorage() {
    // An unset text equals no hash, so a store that has never saved one fails here, even when it
    // is empty.
    if (GetString(LocalStorageKeys::HASH_KEY) == Util::SHA1Encode(GetSerializedDataForHashText()))
        return true;
    PlatformLog::Error("*** [Secured Storage] ERROR - Hash Mismatch ***");
    return false;
}

std::string ROTSecuredLocalStorage::GetSerializedDataForHashText() const {
    std::vector<std::string> values;
    // A missing key adds an empty text and so keeps its place: with only coins set, to 120, the
    // joined part is ",,120,,,".
    for (const auto& key : LocalStorageKeys::IMPORTANT_KEYS) values.push_back(GetString(key).value_or(""));
    return JoinWithSeparator(values) + CB_RANDOM + Device::uniqueIdentifier();
}

void ROTSecuredLocalStorage::Deserialize(const std::optional<std::string>& text) {
    // ROT47 undoes itself, as it moves each of the 94 visible ASCII characters by 47 places: "A"
    // becomes "p" and "p" becomes "A". The same call therefore serves reading and writing.
    JSONLocalStorage::Deserialize(ROT47(text));
}

std::optional<std::string> ROTSecuredLocalStorage::Serialize(const std::optional<ValueMap>& data) const {
    return ROT47(JSONLocalStorage::Serialize(data));
}

std::optional<std::string> ROTSecuredLocalStorage::ROT47(const std::optional<std::string>& text) {
    return Util::ROT47Str(text);
}

void ROTSecuredLocalStorage::ROT47(std::vector<std::uint8_t>& bytes) {
    const auto rotated = *Util::ROT47Str(std::string(bytes.begin(), bytes.end()));
    bytes.assign(rotated.begin(), rotated.end());
}

std::string ROTSecuredLocalStorage::Encode(const std::string& text) {
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    ROT47(bytes);
    return Base64::Encode(std::string(bytes.begin(), bytes.end()));
}

std::string ROTSecuredLocalStorage::Decode(const std::string& text) {
    // The steps of Encode in reverse: Base64 comes off first, then the rotation.
    const std::string decoded = Base64::Decode(text);
    std::vector<std::uint8_t> bytes(decoded.begin(), decoded.end());
    ROT47(bytes);
    return std::string(bytes.begin(), bytes.end());
}
