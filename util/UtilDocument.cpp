#include "util/UtilDocument.h"

#include <algorithm>
#include <sstream>

#include "platform/system/AtomicFile.h"
#include "platform/system/PlatformLog.h"
#include "util/Json.h"
#include "util/TextCodec.h"
#include "util/UtilText.h"
#include "util/XmlError.h"

namespace {
// A parsed top-level value as a document: absent for null, a CastError for anything but an object.
std::optional<ValueMap> documentOf(const Value& parsed) {
    if (parsed.isNull()) return std::nullopt;
    if (!parsed.isMap())
        throw CastError(std::string("the JSON document is a ") + Value::kindName(parsed.kind()) +
                        ", not an object");
    return parsed.asMap();
}
}  // namespace

// The overloads without a transform argument read this variable at each call, so a new value
// applies from the next save or load, and files saved under the old one need the old one to be
// read.
Util::TextTransform Util::JSON_ENCODER_DECODER = &Util::ROT47Str;

bool Util::SerializeJsonDocToFile(const std::filesystem::path& filePath,
                                  const std::optional<ValueMap>& jsonDoc) {
    return SerializeJsonDocToFile(filePath, jsonDoc, JSON_ENCODER_DECODER);
}

bool Util::SerializeJsonDocToFile(const std::filesystem::path& filePath,
                                  const std::optional<ValueMap>& jsonDoc, const TextTransform& encodeMethod) {
    if (!jsonDoc) return false;
    try {
        std::optional<std::string> text = Json::Write(*jsonDoc);
        if (text->empty()) return false;
        // An empty function means no encoding, so passing nullptr writes plain JSON.
        if (encodeMethod) text = encodeMethod(text);
        if (!text || text->empty()) return false;
        AtomicFile::Write(filePath, *text);
        return true;
    } catch (const std::exception& e) {
        PlatformLog::Warning(std::string("[Util] Error in persisting file: ") + e.what());
        return false;
    }
}

std::optional<ValueMap> Util::DeSerializeJsonDocFromFile(const std::filesystem::path& filePath) {
    return DeSerializeJsonDocFromFile(filePath, JSON_ENCODER_DECODER);
}

std::optional<ValueMap> Util::DeSerializeJsonDocFromFile(const std::filesystem::path& filePath,
                                                         const TextTransform& decodeMethod) {
    // A missing file is an ordinary absence, but one that disappears between this check and the
    // read below surfaces as a read error.
    if (!detail::FileExists(filePath)) return std::nullopt;
    std::optional<std::string> text = TextCodec::DecodeText(FileText::Read(filePath));
    if (decodeMethod && !text->empty()) text = decodeMethod(text);
    // The second test is needed after decoding, since a decoder may return absent or empty text,
    // which Json::Parse should not receive.
    if (!text || text->empty()) return std::nullopt;
    return documentOf(Json::Parse(*text));
}

std::optional<std::string> Util::ReadTextFromResource(std::string_view resourceName) {
    const std::optional<std::string> bytes = Resources::LoadText(resourceName);
    if (!bytes) return std::nullopt;
    return TextCodec::DecodeText(*bytes);
}

std::optional<std::vector<std::uint8_t>> Util::ReadBytesFromResource(std::string_view resourceName) {
    const std::optional<std::string> bytes = Resources::LoadText(resourceName);
    if (!bytes) return std::nullopt;
    return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
}

std::optional<ValueMap> Util::DeSerializeJsonDocFromResource(std::string_view resourceName) {
    const std::optional<std::string> text = ReadTextFromResource(resourceName);
    if (!text) return std::nullopt;
    const std::optional<Value> parsed = Json::TryParse(*text);
    if (!parsed) return std::nullopt;
    return documentOf(*parsed);
}

std::optional<ValueMap> Util::DeSerializeJsonDocFromCacheOrResource(const std::string& resourceName) {
    const std::filesystem::path cache = DataPaths::dataDir() / resourceName;
    if (detail::FileExists(cache)) {
        Log("[DE-SERIALIZE] OPENING FILE :", cache);
        if (std::optional<ValueMap> doc = DeSerializeJsonDocFromFile(cache, nullptr)) return doc;
    }
    Log("[DE-SERIALIZE] OPENING RESOURCE :", resourceName);
    return DeSerializeJsonDocFromResource(resourceName);
}

std::optional<ValueMap> Util::DeSerializeJSON(std::string_view jsonStr) {
    return documentOf(Json::Parse(jsonStr));
}

bool Util::detail::FileExists(const std::filesystem::path& path) {
    // Discarding the error makes an inaccessible path look the same as a missing one to the
    // loaders.
    std::error_code ignored;
    return std::filesystem::is_regular_file(path, ignored);
}

// Replaces whatever doc held before, even when it then throws. origin serves just to name the
// source in messages.
void Util::detail::LoadXml(pugi::xml_document& doc, std::string_view bytes, const std::string& origin) {
    const pugi::xml_parse_result result =
        doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto);
    // Input without any element already fails here, so the count below has to look for too many
    // roots only.
    if (!result)
        throw XmlError("malformed XML in " + origin + " at byte " + std::to_string(result.offset) + ": " +
                       result.description());
    // pugixml accepts a sequence of top-level elements; a document has exactly one.
    const auto topLevel = doc.children();
    // Only elements count, not other kinds of top-level node: "<a/><b/>" counts 2 and is refused.
    if (std::count_if(topLevel.begin(), topLevel.end(),
                      [](const pugi::xml_node& node) { return node.type() == pugi::node_element; }) > 1)
        throw XmlError("malformed XML in " + origin + ": more than one root element");
}

void Util::detail::SaveXml(const pugi::xml_document& doc, const std::filesystem::path& filePath) {
    std::ostringstream text;
    // Indents by two spaces and writes UTF-8 without a byte-order mark, adding an XML declaration
    // if doc has none.
    doc.save(text, "  ", pugi::format_default, pugi::encoding_utf8);
    AtomicFile::Write(filePath, text.str());
}
