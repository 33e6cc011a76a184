#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Resources.h"
#include "platform/system/DataPaths.h"
#include "platform/system/FileText.h"
#include "util/CastError.h"
#include "util/UtilCore.h"
#include "util/Value.h"
#include "util/XmlMapping.h"

// Documents (JSON and XML) moved between memory, files and the built-in resources (part of
// Util, see util/UtilCore.h).
namespace Util {

// A function from text to text: an encoder before writing, a decoder after reading.
using TextTransform = std::function<std::optional<std::string>(const std::optional<std::string>&)>;
// Default encoder and decoder of the JSON file operations: ROT47Str, its own inverse.
extern TextTransform JSON_ENCODER_DECODER;

// A 32- or 64-bit integer, a float or a double; false for null and every other kind.
inline bool IsNumber(const Value& obj) {
    return obj.isNumber();
}

namespace detail {
template <class Key>
std::string KeyText(const Key& key) {
    if constexpr (std::is_convertible_v<const Key&, std::string_view>)
        return std::string(std::string_view(key));
    else
        return Value(key).toText();
}

bool FileExists(const std::filesystem::path& path);
void LoadXml(pugi::xml_document& doc, std::string_view bytes, const std::string& origin);
void SaveXml(const pugi::xml_document& doc, const std::filesystem::path& filePath);
template <class T>
T ReadXmlRecord(const pugi::xml_document& doc, const std::string& origin) {
    const pugi::xml_node root = doc.document_element();
    if (std::string_view(root.name()) != XmlMapping<T>::rootName)
        throw CastError("the XML root <" + std::string(root.name()) + "> of " + origin + " is not a <" +
                        XmlMapping<T>::rootName + ">");
    return XmlMapping<T>::read(root);
}
}  // namespace detail

// A JSON document is a ValueMap (see Json for the text form). Files are written whole
// and atomically, as UTF-8 without a byte-order mark; reading honours a byte-order mark.
// Operations hand out the parsed map itself, not a copy.

// Writes jsonDoc's JSON text, passed through encodeMethod when there is one (by default
// JSON_ENCODER_DECODER), to filePath, replacing it. False for an absent document or an
// empty (or absent) encoded text, leaving any file untouched. Any failure while
// serialising, encoding or writing is logged at information level as "[Util] Error in
// persisting file: " + its message and gives false; the old file then stays whole.
bool SerializeJsonDocToFile(const std::filesystem::path& filePath, const std::optional<ValueMap>& jsonDoc);
bool SerializeJsonDocToFile(const std::filesystem::path& filePath, const std::optional<ValueMap>& jsonDoc,
                            const TextTransform& encodeMethod);

// The document in filePath, its text first passed through decodeMethod when there is one
// (by default JSON_ENCODER_DECODER). Absent for a missing file, an empty text, or the JSON
// literal null. Malformed JSON throws JsonError, another top-level value CastError, an
// unreadable file std::system_error.
std::optional<ValueMap> DeSerializeJsonDocFromFile(const std::filesystem::path& filePath);
std::optional<ValueMap> DeSerializeJsonDocFromFile(const std::filesystem::path& filePath,
                                                   const TextTransform& decodeMethod);

// The built-in resource's text (byte-order mark honoured) or raw bytes; absent when there
// is no such resource.
std::optional<std::string> ReadTextFromResource(std::string_view resourceName);
std::optional<std::vector<std::uint8_t>> ReadBytesFromResource(std::string_view resourceName);

// The resource's document; absent for a missing resource, malformed JSON or null. A
// top-level value that is not an object throws CastError.
std::optional<ValueMap> DeSerializeJsonDocFromResource(std::string_view resourceName);

// The plain-JSON (not encoded) cached copy at the data directory / resourceName when it
// exists and holds a document, else the resource's document. A cache file with malformed
// JSON throws JsonError rather than falling back.
std::optional<ValueMap> DeSerializeJsonDocFromCacheOrResource(const std::string& resourceName);

// The document in jsonStr; absent for null. Malformed JSON throws JsonError, another
// top-level value CastError.
std::optional<ValueMap> DeSerializeJSON(std::string_view jsonStr);

// A new map with obj's entries in obj's order, keys in their text form (texts as they
// are, numbers in decimal). Two keys with the same text form throw std::invalid_argument.
template <class Dictionary>
ValueMap ConvertToGenericDictionary(const Dictionary& obj) {
    ValueMap result;
    for (const auto& [key, value] : obj) {
        std::string text = detail::KeyText(key);
        if (result.contains(text))
            throw std::invalid_argument("two keys have the same text form \"" + text + "\"");
        result.set(std::move(text), Value(value));
    }
    return result;
}

// Writes obj to filePath as XML through XmlMapping<T>, replacing the file atomically; a
// failing mapping leaves the old file untouched. Errors reach the caller.
template <class T>
void SerializeToXML(const T& obj, const std::filesystem::path& filePath) {
    Log("Starting XML Serialization");
    pugi::xml_document doc;
    XmlMapping<T>::write(obj, doc.append_child(XmlMapping<T>::rootName));
    detail::SaveXml(doc, filePath);
    Log("XML Serialization Complete - ", filePath);
}

// The record in filePath, absent when there is no such file. Malformed XML throws
// XmlError, a root of another record type CastError. Only the predefined entities and
// character references are expanded; a document type's own entities never are.
template <class T>
std::optional<T> DeSerializeFromFile(const std::filesystem::path& filePath) {
    if (!detail::FileExists(filePath)) return std::nullopt;
    pugi::xml_document doc;
    detail::LoadXml(doc, FileText::Read(filePath), filePath.string());
    return detail::ReadXmlRecord<T>(doc, filePath.string());
}

// The record in the built-in resource, absent when there is no such resource; errors as
// for DeSerializeFromFile.
template <class T>
std::optional<T> DeSerializeFromResource(std::string_view resourceName) {
    const std::optional<std::string> bytes = Resources::LoadText(resourceName);
    if (!bytes) return std::nullopt;
    pugi::xml_document doc;
    detail::LoadXml(doc, *bytes, "resource " + std::string(resourceName));
    return detail::ReadXmlRecord<T>(doc, "resource " + std::string(resourceName));
}

// The saved copy at the data directory's path immediately followed by resourceName (no
// separator is inserted: the name is expected to begin with "/") when that file exists,
// else the built-in resource of that name without its leading "/".
template <class T>
std::optional<T> DeSerializeGameResourceObject(const std::string& resourceName) {
    const std::filesystem::path saved = DataPaths::dataDir().string() + resourceName;
    if (detail::FileExists(saved)) return DeSerializeFromFile<T>(saved);
    std::string_view name = resourceName;
    while (name.starts_with('/')) name.remove_prefix(1);
    return DeSerializeFromResource<T>(name);
}

}  // namespace Util
