#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "util/ValueList.h"
#include "util/ValueMap.h"

// A dynamically typed value, as JSON documents and the stores built on them hold: null,
// bool, 32- and 64-bit integers, float, double, text, or a map or list. Scalars are held by
// value; maps and lists are references (see ValueMap, ValueList), so copying a Value that
// holds a map shares that map.
//
// Absence: inside a document an absent value is the null Value (the JSON literal null);
// everywhere else the library expresses "absent" with std::optional. A Value constructed
// from an empty std::optional is null.
//
// Integers of other widths (unsigned, long long, size_t) do not convert implicitly: the
// constructor would be ambiguous, so the caller picks the 32- or 64-bit kind.
class Value {
public:
    enum class Kind { Null, Bool, Int32, Int64, Float, Double, Text, Map, List };

    // The deepest nesting of maps and lists that the JSON reader accepts and the writer
    // produces. Deeper input is rejected with a JsonError instead of exhausting the stack;
    // a map or list that contains itself is caught by the same limit.
    static constexpr int kMaxNestingDepth = 512;

    Value() = default;  // null
    Value(std::nullptr_t) {}
    Value(std::nullopt_t) {}
    Value(bool v) : data_(v) {}
    Value(std::int32_t v) : data_(v) {}
    Value(std::int64_t v) : data_(v) {}
    Value(float v) : data_(v) {}
    Value(double v) : data_(v) {}
    Value(std::string v) : data_(std::move(v)) {}
    Value(std::string_view v) : data_(std::string(v)) {}
    Value(const char* v) : data_(std::string(v)) {}
    Value(ValueMap v) : data_(std::move(v)) {}
    Value(ValueList v) : data_(std::move(v)) {}
    template <class T>
    Value(const std::optional<T>& v) : Value(v ? Value(*v) : Value()) {}
    // Other pointers would silently become bool.
    template <class T>
    requires(!std::is_same_v<std::remove_cv_t<T>, char>) Value(T*)
    = delete;

    Kind kind() const { return static_cast<Kind>(data_.index()); }
    bool isNull() const { return kind() == Kind::Null; }
    bool isBool() const { return kind() == Kind::Bool; }
    bool isInt32() const { return kind() == Kind::Int32; }
    bool isInt64() const { return kind() == Kind::Int64; }
    bool isFloat() const { return kind() == Kind::Float; }
    bool isDouble() const { return kind() == Kind::Double; }
    bool isText() const { return kind() == Kind::Text; }
    bool isMap() const { return kind() == Kind::Map; }
    bool isList() const { return kind() == Kind::List; }
    // A 32- or 64-bit integer, a float or a double.
    bool isNumber() const;

    // The held value when it is exactly of type T (bool, std::int32_t, std::int64_t, float,
    // double, std::string, ValueMap or ValueList), else absent. No conversion between kinds.
    template <class T>
    std::optional<T> tryGet() const {
        if (const T* v = std::get_if<T>(&data_)) return *v;
        return std::nullopt;
    }

    // The held value of that exact kind; a CastError naming both kinds otherwise.
    bool asBool() const { return as<bool>(Kind::Bool); }
    std::int32_t asInt32() const { return as<std::int32_t>(Kind::Int32); }
    std::int64_t asInt64() const { return as<std::int64_t>(Kind::Int64); }
    float asFloat() const { return as<float>(Kind::Float); }
    double asDouble() const { return as<double>(Kind::Double); }
    const std::string& asText() const { return as<std::string>(Kind::Text); }
    // Maps and lists come back as handles to the very container held, ready for writing.
    ValueMap asMap() const { return as<ValueMap>(Kind::Map); }
    ValueList asList() const { return as<ValueList>(Kind::List); }

    // The value's plain text form: "" for null, true/false, integers in decimal, floats with
    // at most 7 significant digits (1.5, 1.234568E+07), doubles in their shortest round-trip
    // form (1.5, 1e+20), texts as they are, maps and lists as compact JSON.
    std::string toText() const;

    // Equal kinds and values; maps and lists compared entry by entry (map order ignored).
    // Throws JsonError beyond kMaxNestingDepth, so self-containing values terminate.
    bool deepEquals(const Value& other) const;

    // Same kind and value for scalars (so the int 1 differs from the double 1.0); maps and
    // lists are equal only when they are the same object, as references are.
    friend bool operator==(const Value& a, const Value& b) { return a.data_ == b.data_; }

    static const char* kindName(Kind kind);

private:
    template <class T>
    const T& as(Kind wanted) const {
        if (const T* v = std::get_if<T>(&data_)) return *v;
        throwCastError(wanted);
    }
    [[noreturn]] void throwCastError(Kind wanted) const;
    bool deepEquals(const Value& other, int depth) const;

    // Alternatives in the order of Kind.
    std::variant<std::monostate, bool, std::int32_t, std::int64_t, float, double, std::string, ValueMap,
                 ValueList>
        data_;
};
