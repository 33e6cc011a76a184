#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "util/EnumParser.h"
#include "util/Value.h"

// The base of the library's data records: a typed view over one JSON document. The record
// holds the caller's map itself, not a copy, so every write through the record is seen by
// every other holder of the map (an enclosing document included), and theirs by the record.
//
// Reading a key that is missing gives the getter's default; reading a key whose value does
// not convert raises an error, as each getter says. Every getter and Item throw
// std::logic_error on a record without a document.
class BaseModel {
public:
    // Stores `doc` as UpdateDoc of this class does. A derived class whose UpdateDoc override
    // must also govern construction calls it from its own constructor: C++ does not dispatch
    // to a derived override while the base is being built.
    explicit BaseModel(std::optional<ValueMap> doc = std::nullopt);
    virtual ~BaseModel() = default;
    BaseModel(const BaseModel&) = default;
    BaseModel& operator=(const BaseModel&) = default;

    // Makes `updatedDoc` the record's document: the reference is replaced, nothing merged.
    virtual void UpdateDoc(std::optional<ValueMap> updatedDoc);
    const std::optional<ValueMap>& GetRaw() const { return _Record; }

    // The text form of a record: the name of its type (the record collections list records
    // by it). Derived records may say more.
    virtual std::string ToString() const;

    // The value under key; std::out_of_range naming the key when it is missing.
    Value Item(std::string_view key) const;
    // Stores value under key, adding or replacing.
    void Item(std::string key, Value value);
    // As Item, but nothing happens on a record without a document.
    void Set(std::string key, Value value);

    // The value's text form (Value::toText) parsed as a whole number: the text "12" and the
    // integer 12 both give 12; 1.5, null, "abc" or a number beyond the type throw (see
    // NumberText). A missing key gives 0.
    std::int32_t GetInt(std::string_view key) const;
    std::int64_t GetLong(std::string_view key) const;
    // The value's text form parsed as a float, "." as the decimal mark. A missing key gives 0.
    float GetFloat(std::string_view key) const;
    // The value, which must be a bool (CastError otherwise, the text "true" included). A
    // missing key gives false.
    bool GetBool(std::string_view key) const;
    // The value when it is a text; absent when missing or of another kind.
    std::optional<std::string> GetString(std::string_view key) const;
    // The value's text form; "" when missing. A null value throws std::invalid_argument.
    std::string GetAsString(std::string_view key) const;
    // The texts of the list under key, in order, other elements skipped; empty when the key
    // is missing or holds no list.
    std::vector<std::string> GetStringList(std::string_view key) const;

    // The value when it is exactly a T (one of Value's kinds, or Value for any non-null
    // value); absent when the key is missing or the value is of another kind. Absent stands
    // for T's empty value: `.value_or(0)` gives the zero of a number.
    template <class T>
    std::optional<T> Get(std::string_view key) const {
        std::optional<Value> value = document().get(key);
        if (!value) return std::nullopt;
        if constexpr (std::is_same_v<T, Value>) {
            if (value->isNull()) return std::nullopt;
            return value;
        } else {
            return value->tryGet<T>();
        }
    }

    // GetString of key read as a member of T (EnumParser). A key that is missing or holds
    // no text throws std::invalid_argument; so does a name that is not a member of T.
    template <class T>
    requires std::is_enum_v<T> T GetEnum(std::string_view key)
    const {
        const std::optional<std::string> text = GetString(key);
        if (!text)
            throw std::invalid_argument("no text under key \"" + std::string(key) +
                                        "\" to read as an enumeration");
        return EnumParser::Parse<T>(*text);
    }

    // `converter` of the document under key: always called, with absent when the key is
    // missing or its value is not a map.
    template <class T>
    T GetModel(
        std::string_view key,
        const std::type_identity_t<std::function<T(const std::optional<ValueMap>&)>>& converter) const {
        return converter(Get<ValueMap>(key));
    }

    // `converter` of every element of the list under key that is a JType (a map unless
    // said otherwise), in order; other elements and nulls are skipped. Absent (not empty)
    // when the converter is empty or the key holds no list.
    template <class T, class JType = ValueMap>
    std::optional<std::vector<T>> GetModelListFromArray(
        std::string_view key, const std::type_identity_t<std::function<T(const JType&)>>& converter) const {
        const std::optional<ValueList> array = Get<ValueList>(key);
        if (!converter || !array) return std::nullopt;
        std::vector<T> models;
        for (const Value& element : *array)
            if (std::optional<JType> item = element.tryGet<JType>()) models.push_back(converter(*item));
        return models;
    }

protected:
    // The document; std::logic_error when the record has none.
    const ValueMap& document() const;

private:
    std::optional<ValueMap> _Record;
};
