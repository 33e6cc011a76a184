/*
 * Gives a dynamically typed value its text form, its structural comparison and its cast errors,
 * each chosen by kind. Text for maps and lists is delegated to Json, while comparison recurses
 * through them itself, passing a depth along so that very deep nesting ends in an exception
 * instead of exhausting the stack.
 */
#include "util/Value.h"

#include <algorithm>

#include "platform/system/DecimalText.h"
#include "util/CastError.h"
#include "util/Json.h"
#include "util/JsonError.h"

namespace {
// General notation with at most 7 significant digits, trailing zeros dropped, exponent as
// E+07: the customary text of a single-precision number, independent of the C locale.
std::string floatText(float v) {
    std::string text = DecimalText::General(v, 7);
    std::replace(text.begin(), text.end(), 'e', 'E');
    return text;
}

}  // namespace

bool Value::isNumber() const {
    const Kind k = kind();
    return k == Kind::Int32 || k == Kind::Int64 || k == Kind::Float || k == Kind::Double;
}

std::string Value::toText() const {
    switch (kind()) {
        case Kind::Null:
            return "";
        case Kind::Bool:
            return asBool() ? "true" : "false";
        case Kind::Int32:
            return std::to_string(asInt32());
        case Kind::Int64:
            return std::to_string(asInt64());
        case Kind::Float:
            return floatText(asFloat());
        case Kind::Double:
            // Unlike floatText, this leaves the exponent letter as Shortest writes it.
            return DecimalText::Shortest(asDouble());
        case Kind::Text:
            return asText();
        case Kind::Map:
        case Kind::List:
            return Json::Write(*this);
    }
    return "";
}

bool Value::deepEquals(const Value& other) const {
    return deepEquals(other, 0);
}

bool Value::deepEquals(const Value& other, int depth) const {
    // No numeric conversion takes place: a 32-bit 1 and a 64-bit 1 are different values.
    if (kind() != other.kind()) return false;
    if (kind() != Kind::Map && kind() != Kind::List) return *this == other;
    // Placed before the depth check, so a container shared by both sides compares equal at any
    // depth without being walked.
    if (*this == other) return true;  // the same map or list
    // The outermost pair has depth 0. Only containers get this far, so plain values sitting at the
    // limit still compare normally.
    if (depth >= kMaxNestingDepth)
        throw JsonError("values nested deeper than " + std::to_string(kMaxNestingDepth) + " levels");
    if (isList()) {
        const ValueList a = asList();
        const ValueList b = other.asList();
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!a.at(i).deepEquals(b.at(i), depth + 1)) return false;
        return true;
    }
    const ValueMap a = asMap();
    const ValueMap b = other.asMap();
    // Equal sizes make the one-way lookup below sufficient: if every key here has an equal entry
    // there, the other map has no room for extra keys. {a:1, b:2} against {a:1, c:2} passes this
    // test and fails at the lookup of b. The order of entries plays no part.
    if (a.size() != b.size()) return false;
    for (const auto& [key, value] : a) {
        const std::optional<Value> theirs = b.get(key);
        if (!theirs || !value.deepEquals(*theirs, depth + 1)) return false;
    }
    return true;
}

const char* Value::kindName(Kind kind) {
    switch (kind) {
        case Kind::Null:
            return "null";
        case Kind::Bool:
            return "bool";
        case Kind::Int32:
            return "32-bit integer";
        case Kind::Int64:
            return "64-bit integer";
        case Kind::Float:
            return "float";
        case Kind::Double:
            return "double";
        case Kind::Text:
            return "text";
        case Kind::Map:
            return "map";
        case Kind::List:
            return "list";
    }
    // Reached only when kind matches no case above. Without a default label, compilers can warn
    // about an enumerator that the switch does not handle.
    return "unknown";
}

void Value::throwCastError(Kind wanted) const {
    // Asking a text for its map gives "value is a text, not a map".
    throw CastError(std::string("value is a ") + kindName(kind()) + ", not a " + kindName(wanted));
}
