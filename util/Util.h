#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <ranges>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Resources.h"
#include "platform/net/HttpRequest.h"
#include "platform/prefs/FileText.h"
#include "platform/schedule/Routine.h"
#include "platform/system/DataPaths.h"
#include "util/CastError.h"
#include "util/DateTime.h"
#include "util/Value.h"
#include "util/XmlMapping.h"

class UISprite;

// The library's static utilities: the silent logging funnel, the request counter, time and
// device information, small text and number functions, generic sequence operations, and
// documents (JSON and XML) moved between memory, files and the built-in resources.
//
// Absence: an argument or result that may be absent is a std::optional (std::nullopt is
// absent); an absent function is an empty std::function. Where an absent argument would
// only be an error, the parameter is a plain reference, so the error cannot arise.
class Util {
public:
    Util() = delete;

    // A function from text to text: an encoder before writing, a decoder after reading.
    using TextTransform = std::function<std::optional<std::string>(const std::optional<std::string>&)>;
    // Default encoder and decoder of the JSON file operations: ROT47Str, its own inverse.
    static TextTransform JSON_ENCODER_DECODER;

    // The funnel for the program's diagnostic messages. It writes nothing anywhere, for any
    // message (absent ones included); messages that must be seen go to PlatformLog directly.
    template <class Message>
    static void Log(const Message&) {}
    template <class Message, class Context>
    static void Log(const Message&, const Context&) {}
    template <class Message>
    static void LogError(const Message&) {}

    // 1, 2, 3, ... across the process, from any thread without duplicates; after
    // 2147483647 comes -2147483648.
    static std::int32_t GetRequestNumber();
    // A plain flag, true until set otherwise; reading it does not probe the network.
    static bool IsInternetReachable() { return _IsInternetReachable.load(); }
    static void SetIsInternetReachable(bool reachable) { _IsInternetReachable.store(reachable); }

    // The persistent data directory followed by "/njfu".
    static std::string FileUpdateLocation();
    // ToUnixTimestamp of the current UTC time, cut to its low 32 bits (negative after 2038-01-19 03:14:07).
    static std::int32_t CurrentUTCTimestamp();
    // Whole seconds from 1970-01-01 00:00:00 to the reading of dt, truncated toward zero;
    // the kind of dt is ignored (a local reading is not converted to UTC).
    static std::int64_t ToUnixTimestamp(const DateTime& dt);
    // 1970-01-01 00:00:00 plus timestamp seconds, of unspecified kind; std::out_of_range
    // beyond the years 1 to 9999.
    static DateTime FromUnixTimestamp(std::int64_t timestamp);
    // The local time's offset from UTC in hours, to one decimal place, midpoints away from
    // zero: UTC+5:45 gives 5.8, UTC-3:30 gives -3.5.
    static double GetTimeZone();
    static std::string DeviceId();
    static std::string DeviceModel();

    // Each byte from '!' (33) to '~' (126) becomes 33 + (c + 14) mod 94; everything else
    // (space, control characters, the bytes of non-ASCII characters) stays. Its own inverse.
    // Absent and empty texts come back unchanged.
    static std::optional<std::string> ROT47Str(const std::optional<std::string>& value);

    // Whether an element equals value, testing from the first. An absent array contains
    // nothing; an absent element equals an absent value. Texts compare exactly, byte by byte.
    template <std::ranges::input_range Texts, class Text>
    static bool Contains(const std::optional<Texts>& data, const Text& value) {
        return data && Contains(*data, value);
    }
    // "key:value" for each entry in the dictionary's order, joined by ",", without escaping;
    // every trailing comma of the whole text is dropped. {a:1, b:2} gives "a:1,b:2".
    template <class Dictionary>
    static std::string ConvertToString(const Dictionary& d) {
        std::string text;
        for (const auto& [key, value] : d) {
            text += key;
            text += ':';
            text += value;
            text += ',';
        }
        text.erase(text.find_last_not_of(',') + 1);
        return text;
    }

    // The first character upper-cased (by the global C++ locale's rules), the rest as it is.
    // Absent and empty texts come back unchanged.
    static std::optional<std::string> ToTitleCase(const std::optional<std::string>& word);

    // Sorts list ascending in place and returns its middle element; for an even count the
    // mean of the two middle ones, truncated toward zero. std::out_of_range when empty.
    static std::int32_t Median(std::vector<std::int32_t>& list);

    // A 32- or 64-bit integer, a float or a double; false for null and every other kind.
    static bool IsNumber(const Value& obj) { return obj.isNumber(); }

    static Vector3 UpdateVector3(Vector3 v, float x, float y, float z);

    // "RRGGBB" in hexadecimal (no "#" or "0x"; further characters ignored) as an opaque
    // colour; absent or empty gives opaque white. A shorter code throws std::out_of_range, a
    // code that is not hexadecimal std::invalid_argument.
    static Color GetColorByCode(const std::optional<std::string>& colorCode);

    // Shows the sprite iconName on the widget at its native size (pixel-perfect), then, when
    // scale is not 0, sets the local scale of the widget's object to (scale, scale, its z
    // scale). An absent or empty name changes nothing; a name the widget's atlas does not
    // hold throws std::invalid_argument.
    static void SetSpriteWithScale(UISprite& sprite, const std::optional<std::string>& iconName, float scale);
    // As SetSpriteWithScale, but when height is not 0 the object is scaled uniformly by height
    // over the widget's native height (never 0: atlas sprites are at least one unit tall).
    static void SetSpriteWithHeight(UISprite& sprite, const std::optional<std::string>& iconName,
                                    std::int32_t height);

    // ---- Sequence operations ----
    // A sequence is any input range, read once from front to back; it is never changed
    // (except by AddElementToArray). Operations that give a list give a new std::vector.
    // Errors of selectors, predicates and actions stop the operation and reach the caller.
    // An absent sequence (an empty std::optional) is accepted by FilterList, Any, All and
    // Count only, and by MaxBy, which rejects it with an argument error.

    // selector of each element, in order.
    template <std::ranges::input_range Sequence, class Selector>
    static auto Select(const Sequence& list, Selector selector) {
        std::vector<
            std::decay_t<std::invoke_result_t<Selector&, std::ranges::range_reference_t<const Sequence>>>>
            result;
        for (auto&& element : list) result.push_back(std::invoke(selector, element));
        return result;
    }

    // The elements for which comparator is true, in order; none for an absent list.
    template <std::ranges::input_range Sequence, class Predicate>
    static std::vector<std::ranges::range_value_t<Sequence>> FilterList(const Sequence& list,
                                                                        Predicate comparator) {
        std::vector<std::ranges::range_value_t<Sequence>> result;
        for (auto&& element : list)
            if (std::invoke(comparator, element)) result.push_back(element);
        return result;
    }
    template <std::ranges::input_range Sequence, class Predicate>
    static std::vector<std::ranges::range_value_t<Sequence>> FilterList(const std::optional<Sequence>& list,
                                                                        Predicate comparator) {
        if (!list) return {};
        return FilterList(*list, comparator);
    }

    // The elements of selector's sequence for each element, one after the other. A selector
    // may return an optional sequence; an absent one throws std::invalid_argument.
    template <std::ranges::input_range Sequence, class Selector>
    static auto SelectMany(const Sequence& source, Selector selector) {
        using Inner =
            std::decay_t<std::invoke_result_t<Selector&, std::ranges::range_reference_t<const Sequence>>>;
        std::vector<std::ranges::range_value_t<typename Unwrapped<Inner>::type>> result;
        for (auto&& element : source) {
            const Inner inner = std::invoke(selector, element);
            for (auto&& item : present(inner)) result.push_back(item);
        }
        return result;
    }

    // The first element for which comparator is true, else the element type's empty value
    // T{} (0 for numbers, absent for optionals and pointers).
    template <std::ranges::input_range Sequence, class Predicate>
    static std::ranges::range_value_t<Sequence> FirstOrDefault(const Sequence& list, Predicate comparator) {
        for (auto&& element : list)
            if (std::invoke(comparator, element)) return element;
        return {};
    }

    // Whether comparator is true for some element, stopping at the first; false when absent.
    template <std::ranges::input_range Sequence, class Predicate>
    static bool Any(const Sequence& items, Predicate comparator) {
        for (auto&& element : items)
            if (std::invoke(comparator, element)) return true;
        return false;
    }
    template <std::ranges::input_range Sequence, class Predicate>
    static bool Any(const std::optional<Sequence>& items, Predicate comparator) {
        return items && Any(*items, comparator);
    }

    // Whether predicate is true for every element, stopping at the first false; true when absent.
    template <std::ranges::input_range Sequence, class Predicate>
    static bool All(const Sequence& list, Predicate predicate) {
        for (auto&& element : list)
            if (!std::invoke(predicate, element)) return false;
        return true;
    }
    template <std::ranges::input_range Sequence, class Predicate>
    static bool All(const std::optional<Sequence>& list, Predicate predicate) {
        return !list || All(*list, predicate);
    }

    // The number of elements for which comparator is true; 0 when absent.
    template <class Sequence, class Predicate>
    static std::size_t Count(const Sequence& list, Predicate comparator) {
        return FilterList(list, comparator).size();
    }

    // Whether an element of the sequence equals value (the elements' own ==), testing from
    // the first and stopping at the first match.
    template <std::ranges::input_range Sequence, class T>
    static bool Contains(const Sequence& list, const T& value) {
        for (const auto& element : list)
            if (element == value) return true;
        return false;
    }

    // The first occurrence of each distinct element (the elements' own ==), in order.
    // Quadratic in the length.
    template <std::ranges::input_range Sequence>
    static std::vector<std::ranges::range_value_t<Sequence>> UniqueList(const Sequence& list) {
        std::vector<std::ranges::range_value_t<Sequence>> result;
        for (auto&& element : list)
            if (!Contains(result, element)) result.push_back(element);
        return result;
    }

    // The caller's array grows by one, ending in newItem; unchanged if that fails.
    template <class T>
    static void AddElementToArray(std::vector<T>& array, T newItem) {
        array.push_back(std::move(newItem));
    }

    // A new list of the same elements in random order: a Fisher-Yates shuffle from the end
    // with a fresh generator seeded by the millisecond (0 to 999) of the engine's local
    // clock, so two calls within the same millisecond give the same order.
    template <class T>
    static std::vector<T> Shuffle(const std::vector<T>& list) {
        std::vector<T> copy = list;
        ShuffleInPlace(std::span<T>(copy));
        return copy;
    }
    template <class T, std::size_t N>
    static std::array<T, N> Shuffle(const std::array<T, N>& list) {
        std::array<T, N> copy = list;
        ShuffleInPlace(std::span<T>(copy));
        return copy;
    }

    // action for each element, in order.
    template <std::ranges::input_range Sequence, class Action>
    static void ForEach(Sequence&& list, Action action) {
        for (auto&& element : list) std::invoke(action, element);
    }

    // The element with the largest key, the first one among equal keys; selector runs once
    // per element. comparer(a, b) orders two keys (negative, zero or positive); by default
    // the keys' own ordering. An absent source, selector or comparer throws
    // std::invalid_argument naming "source", "selector" or "comparer" (checked in that
    // order); an empty source throws std::logic_error "Sequence contains no elements".
    template <std::ranges::input_range Sequence, class Selector, class Comparer>
    static std::ranges::range_value_t<Sequence> MaxBy(const Sequence& source, const Selector& selector,
                                                      const Comparer& comparer) {
        requirePresent(selector, "selector");
        requirePresent(comparer, "comparer");
        auto it = std::ranges::begin(source);
        const auto end = std::ranges::end(source);
        if (it == end) throw std::logic_error("Sequence contains no elements");
        std::ranges::range_value_t<Sequence> max = *it;
        auto maxKey = std::invoke(selector, max);
        for (++it; it != end; ++it) {
            auto&& element = *it;
            auto key = std::invoke(selector, element);
            if (std::invoke(comparer, key, maxKey) > 0) {
                max = element;
                maxKey = std::move(key);
            }
        }
        return max;
    }
    template <std::ranges::input_range Sequence, class Selector>
    static std::ranges::range_value_t<Sequence> MaxBy(const Sequence& source, const Selector& selector) {
        return MaxBy(source, selector, KeyOrder{});
    }
    template <std::ranges::input_range Sequence, class Selector, class Comparer>
    static std::ranges::range_value_t<Sequence> MaxBy(const std::optional<Sequence>& source,
                                                      const Selector& selector, const Comparer& comparer) {
        if (!source) throw std::invalid_argument("argument \"source\" is absent");
        return MaxBy(*source, selector, comparer);
    }
    template <std::ranges::input_range Sequence, class Selector>
    static std::ranges::range_value_t<Sequence> MaxBy(const std::optional<Sequence>& source,
                                                      const Selector& selector) {
        return MaxBy(source, selector, KeyOrder{});
    }

    // A comparison of two T by the keys fieldSelector gives them, in the keys' own ordering:
    // negative when a's key is smaller (ascending) or larger (descending). The ascending one
    // computes a's key first, the descending one b's; the comparison keeps a copy of the
    // selector. Use it with std::sort as [&](auto& a, auto& b) { return cmp(a, b) < 0; }.
    // The key that is asked to compare itself with the other (a's ascending, b's descending)
    // must be there: an absent one (an empty optional, a null pointer) throws
    // std::invalid_argument. The other key may be absent; it then comes first.
    template <class T, class FieldSelector>
    static std::function<int(const T&, const T&)> GetComparisonAscending(FieldSelector fieldSelector) {
        return [fieldSelector](const T& a, const T& b) {
            const auto keyA = std::invoke(fieldSelector, a);
            const auto keyB = std::invoke(fieldSelector, b);
            requireKey(keyA, "GetComparisonAscending: the key of the first argument is absent");
            return KeyOrder{}(keyA, keyB);
        };
    }
    template <class T, class FieldSelector>
    static std::function<int(const T&, const T&)> GetComparisonDescending(FieldSelector fieldSelector) {
        return [fieldSelector](const T& a, const T& b) {
            const auto keyB = std::invoke(fieldSelector, b);
            const auto keyA = std::invoke(fieldSelector, a);
            requireKey(keyB, "GetComparisonDescending: the key of the second argument is absent");
            return KeyOrder{}(keyB, keyA);
        };
    }

    // ---- Documents ----
    // A JSON document is a ValueMap (see Json for the text form). Files are written whole
    // and atomically, as UTF-8 without a byte-order mark; reading honours a byte-order mark.
    // Operations hand out the parsed map itself, not a copy.

    // Writes jsonDoc's JSON text, passed through encodeMethod when there is one (by default
    // JSON_ENCODER_DECODER), to filePath, replacing it. False for an absent document or an
    // empty (or absent) encoded text, leaving any file untouched. Any failure while
    // serialising, encoding or writing is logged at information level as "[Util] Error in
    // persisting file: " + its message and gives false; the old file then stays whole.
    static bool SerializeJsonDocToFile(const std::filesystem::path& filePath,
                                       const std::optional<ValueMap>& jsonDoc);
    static bool SerializeJsonDocToFile(const std::filesystem::path& filePath,
                                       const std::optional<ValueMap>& jsonDoc,
                                       const TextTransform& encodeMethod);

    // The document in filePath, its text first passed through decodeMethod when there is one
    // (by default JSON_ENCODER_DECODER). Absent for a missing file, an empty text, or the JSON
    // literal null. Malformed JSON throws JsonError, another top-level value CastError, an
    // unreadable file std::system_error.
    static std::optional<ValueMap> DeSerializeJsonDocFromFile(const std::filesystem::path& filePath);
    static std::optional<ValueMap> DeSerializeJsonDocFromFile(const std::filesystem::path& filePath,
                                                              const TextTransform& decodeMethod);

    // The built-in resource's text (byte-order mark honoured) or raw bytes; absent when there
    // is no such resource.
    static std::optional<std::string> ReadTextFromResource(std::string_view resourceName);
    static std::optional<std::vector<std::uint8_t>> ReadBytesFromResource(std::string_view resourceName);

    // The resource's document; absent for a missing resource, malformed JSON or null. A
    // top-level value that is not an object throws CastError.
    static std::optional<ValueMap> DeSerializeJsonDocFromResource(std::string_view resourceName);

    // The plain-JSON (not encoded) cached copy at the data directory / resourceName when it
    // exists and holds a document, else the resource's document. A cache file with malformed
    // JSON throws JsonError rather than falling back.
    static std::optional<ValueMap> DeSerializeJsonDocFromCacheOrResource(const std::string& resourceName);

    // The document in jsonStr; absent for null. Malformed JSON throws JsonError, another
    // top-level value CastError.
    static std::optional<ValueMap> DeSerializeJSON(std::string_view jsonStr);

    // A new map with obj's entries in obj's order, keys in their text form (texts as they
    // are, numbers in decimal). Two keys with the same text form throw std::invalid_argument.
    template <class Dictionary>
    static ValueMap ConvertToGenericDictionary(const Dictionary& obj) {
        ValueMap result;
        for (const auto& [key, value] : obj) {
            std::string text = KeyText(key);
            if (result.contains(text))
                throw std::invalid_argument("two keys have the same text form \"" + text + "\"");
            result.set(std::move(text), Value(value));
        }
        return result;
    }

    // The SHA-1 digest of plainText's ASCII bytes (every non-ASCII character, and every byte
    // that is not UTF-8, counts as "?") as 40 lowercase hexadecimal digits.
    static std::string SHA1Encode(std::string_view plainText);

    // Writes obj to filePath as XML through XmlMapping<T>, replacing the file atomically; a
    // failing mapping leaves the old file untouched. Errors reach the caller.
    template <class T>
    static void SerializeToXML(const T& obj, const std::filesystem::path& filePath) {
        Log("Starting XML Serialization");
        pugi::xml_document doc;
        XmlMapping<T>::write(obj, doc.append_child(XmlMapping<T>::rootName));
        SaveXml(doc, filePath);
        Log("XML Serialization Complete - " + filePath.string());
    }

    // The record in filePath, absent when there is no such file. Malformed XML throws
    // XmlError, a root of another record type CastError. Only the predefined entities and
    // character references are expanded; a document type's own entities never are.
    template <class T>
    static std::optional<T> DeSerializeFromFile(const std::filesystem::path& filePath) {
        if (!FileExists(filePath)) return std::nullopt;
        pugi::xml_document doc;
        LoadXml(doc, FileText::Read(filePath), filePath.string());
        return ReadXmlRecord<T>(doc, filePath.string());
    }

    // The record in the built-in resource, absent when there is no such resource; errors as
    // for DeSerializeFromFile.
    template <class T>
    static std::optional<T> DeSerializeFromResource(std::string_view resourceName) {
        const std::optional<std::string> bytes = Resources::LoadText(resourceName);
        if (!bytes) return std::nullopt;
        pugi::xml_document doc;
        LoadXml(doc, *bytes, "resource " + std::string(resourceName));
        return ReadXmlRecord<T>(doc, "resource " + std::string(resourceName));
    }

    // The saved copy at the data directory's path immediately followed by resourceName (no
    // separator is inserted: the name is expected to begin with "/") when that file exists,
    // else the built-in resource of that name without its leading "/".
    template <class T>
    static std::optional<T> DeSerializeGameResourceObject(const std::string& resourceName) {
        const std::filesystem::path saved = DataPaths::dataDir().string() + resourceName;
        if (FileExists(saved)) return DeSerializeFromFile<T>(saved);
        std::string_view name = resourceName;
        while (name.starts_with('/')) name.remove_prefix(1);
        return DeSerializeFromResource<T>(name);
    }

    // ---- HTTP commands ----
    // Each returns a routine for the engine's runner (Component::StartRoutine); nothing is
    // sent, logged or numbered before it is started, and a routine runs once. The finished
    // request reaches the callback on the main thread and is disposed of as soon as the
    // callback returns: read (or copy) its body, error text and headers inside the callback.
    // The callback may be empty: the request is still made. A routine that is stopped while
    // it waits (StopRoutine, or the end of its component) cancels its request and calls
    // nothing. HTTP failures are not inspected: the callback reads the request's error().
    // The request limits are HttpRequest's defaults (connect 10 s, 1 byte/s over 20 s, 60 s).
    using HttpCallback = std::function<void(const HttpRequest*)>;

    // POSTs the UTF-8 bytes of data with "Content-Type: application/json".
    static Routine ExecutePostCommand(std::string url, std::string data, HttpCallback callback);
    // The same, with "Authorization: Basic " and the Base64 of the ASCII bytes of
    // username + ":" + password (each character beyond ASCII becomes "?"). The password
    // goes into no log line.
    static Routine ExecutePostCommandWithBasicAuth(std::string url, std::string username,
                                                   std::string password, std::string data,
                                                   HttpCallback callback);
    // GETs url; while IsInternetReachable() is false it sends nothing and calls the callback
    // with no request (nullptr) at once.
    static Routine ExecuteGetCommand(std::string url, HttpCallback callback);
    // Pings address (numeric IPv4) and reports the routine's own count of waits of 0.1 s of
    // game time: 0 when the reply is there at the first check, else the first multiple of 0.1
    // at which the reply is seen or that reaches timeOut. A caller tells a timeout from a
    // reply only by comparing the value with timeOut. While the time scale is 0 the waits
    // stand still. When the ping cannot be sent (see Ping) the platform log says why and the
    // time limit ends the routine.
    static Routine ExecutePingCommand(std::string address, float timeOut,
                                      std::function<void(float)> callback);

private:
    template <class Key>
    static std::string KeyText(const Key& key) {
        if constexpr (std::is_convertible_v<const Key&, std::string_view>)
            return std::string(std::string_view(key));
        else
            return Value(key).toText();
    }

    // Sets iconName on the sprite at its native size; false (nothing done) for no name.
    static bool ShowIcon(UISprite& sprite, const std::optional<std::string>& iconName);
    static bool FileExists(const std::filesystem::path& path);
    static void LoadXml(pugi::xml_document& doc, std::string_view bytes, const std::string& origin);
    static void SaveXml(const pugi::xml_document& doc, const std::filesystem::path& filePath);
    template <class T>
    static T ReadXmlRecord(const pugi::xml_document& doc, const std::string& origin) {
        const pugi::xml_node root = doc.document_element();
        if (std::string_view(root.name()) != XmlMapping<T>::rootName)
            throw CastError("the XML root <" + std::string(root.name()) + "> of " + origin + " is not a <" +
                            XmlMapping<T>::rootName + ">");
        return XmlMapping<T>::read(root);
    }

    // The keys' own ordering as -1, 0 or 1.
    struct KeyOrder {
        template <class Key>
        int operator()(const Key& a, const Key& b) const {
            if constexpr (std::three_way_comparable<Key>) {
                const auto order = a <=> b;
                return order < 0 ? -1 : (order > 0 ? 1 : 0);
            } else {
                return a < b ? -1 : (b < a ? 1 : 0);
            }
        }
    };

    // Keys that can be absent: optionals, and raw and smart pointers.
    template <class Key>
    static void requireKey(const Key& key, const char* message) {
        bool absent = false;
        if constexpr (requires { key.has_value(); })
            absent = !key.has_value();
        else if constexpr (std::is_pointer_v<Key> || requires { key.get() == nullptr; })
            absent = key == nullptr;
        if (absent) throw std::invalid_argument(message);
    }

    template <class S>
    struct Unwrapped {
        using type = S;
    };
    template <class S>
    struct Unwrapped<std::optional<S>> {
        using type = S;
    };
    template <class S>
    static const S& present(const S& sequence) {
        return sequence;
    }
    template <class S>
    static const S& present(const std::optional<S>& sequence) {
        if (!sequence) throw std::invalid_argument("SelectMany: the selector returned an absent sequence");
        return *sequence;
    }

    template <class F>
    struct IsStdFunction : std::false_type {};
    template <class Signature>
    struct IsStdFunction<std::function<Signature>> : std::true_type {};
    // Only function pointers and std::function can be absent; other callables always exist.
    template <class F>
    static void requirePresent(const F& f, const char* name) {
        if constexpr (std::is_pointer_v<F> || std::is_member_pointer_v<F> || IsStdFunction<F>::value)
            if (!f) throw std::invalid_argument(std::string("argument \"") + name + "\" is absent");
    }

    template <class T>
    static void ShuffleInPlace(std::span<T> items) {
        std::mt19937 generator(ShuffleSeed());
        for (std::size_t n = items.size(); n > 1; --n) {
            const std::size_t k = std::uniform_int_distribution<std::size_t>(0, n - 1)(generator);
            std::ranges::swap(items[k], items[n - 1]);
        }
    }
    // The millisecond of the engine's local clock.
    static unsigned ShuffleSeed();

    inline static std::atomic<std::int32_t> _RequestNumber{0};
    inline static std::atomic<bool> _IsInternetReachable{true};
};
