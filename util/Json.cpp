/*
 * Turns JSON text into a tree of Values and back. Parsing feeds the nlohmann event parser into
 * ValueBuilder, which links each value into the innermost open container; the first fault is
 * thrown as JsonError through the parser. Writing walks the tree recursively and appends to one
 * string. Both directions apply the same nesting limit, so a tree that is too deep to read is also
 * refused on writing.
 */
#include "util/Json.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

#include "util/JsonError.h"

namespace {
std::string depthMessage() {
    return "JSON nested deeper than " + std::to_string(Value::kMaxNestingDepth) + " levels";
}

// Builds Values straight from the parser's events. The parser itself is iterative and the
// open containers live on this explicit stack, so deep input cannot exhaust the call stack.
class ValueBuilder {
public:
    bool null() { return add(Value()); }
    bool boolean(bool v) { return add(Value(v)); }
    bool number_integer(std::int64_t v) { return add(Value(v)); }
    // The parser reports non-negative whole numbers here and negative ones to number_integer.
    // 9223372036854775807 stays an integer; 9223372036854775808 no longer fits a signed 64-bit
    // value and becomes a double.
    bool number_unsigned(std::uint64_t v) {
        if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return add(Value(static_cast<double>(v)));
        return add(Value(static_cast<std::int64_t>(v)));
    }
    bool number_float(double v, const std::string&) { return add(Value(v)); }
    bool string(std::string& v) { return add(Value(std::move(v))); }
    bool binary(nlohmann::json::binary_t&) { return false; }  // the JSON format never produces it

    bool start_object(std::size_t) { return open(ValueMap()); }
    // The key waits here until add stores the value that follows. One field is enough for nested
    // objects, because open links a container under its key before any inner key arrives.
    bool key(std::string& k) {
        key_ = std::move(k);
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(ValueList()); }
    bool end_array() { return close(); }

    [[noreturn]] bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        // Drop the library's "[json.exception.parse_error.101] " prefix.
        std::string message = e.what();
        // The prefix is cut only when the message starts with the library's tag, so a "] "
        // elsewhere in a message does no harm.
        if (auto cut = message.find("] ");
            message.starts_with("[json.exception.") && cut != std::string::npos)
            message.erase(0, cut + 2);
        throw JsonError(message);
    }

    // Moves the finished tree out, so it is meant to be called once, after parsing has ended.
    Value result() { return std::move(result_); }

private:
    // Containers are linked into their parent when they open and filled afterwards; the
    // parent holds a reference, so the filling shows through it.
    bool add(Value v) {
        // With no container open, the value is the top level of the document.
        if (open_.empty()) {
            result_ = std::move(v);
        } else if (open_.back().isMap()) {
            // The handle is copied, but set writes to the map that the stack entry and the parent
            // share.
            ValueMap map = open_.back().asMap();
            map.set(std::move(key_), std::move(v));
        } else {
            ValueList list = open_.back().asList();
            list.add(std::move(v));
        }
        return true;
    }
    bool open(Value container) {
        // The check comes before the push, so exactly kMaxNestingDepth containers may be open at
        // once and the next one throws.
        if (open_.size() >= static_cast<std::size_t>(Value::kMaxNestingDepth))
            throw JsonError(depthMessage());
        // Linking must come before the push: afterwards the container itself would be on top of
        // the stack and would be added to itself.
        add(container);
        open_.push_back(std::move(container));
        return true;
    }
    bool close() {
        // Nothing needs storing on close, since the container was linked into its parent, or into
        // result_, when it opened.
        open_.pop_back();
        return true;
    }

    std::vector<Value> open_;
    std::string key_;
    Value result_;
};

void requireFinite(double v) {
    if (!std::isfinite(v)) throw JsonError("JSON cannot represent " + Value(v).toText());
}

std::string escapedText(const std::string& text) {
    try {
        // dump adds the quotes and escapes and throws on malformed UTF-8, which is rethrown as
        // JsonError so that callers handle one type.
        return nlohmann::json(text).dump();
    } catch (const nlohmann::json::exception& e) {
        throw JsonError(std::string("text is not valid UTF-8: ") + e.what());
    }
}

// depth is the number of containers around value, 0 at the top level. Scalars return from the
// switch before the depth test, so they may sit inside the deepest container allowed.
void write(const Value& value, int depth, std::string& out) {
    switch (value.kind()) {
        case Value::Kind::Null:
            out += "null";
            return;
        case Value::Kind::Bool:
        case Value::Kind::Int32:
        case Value::Kind::Int64:
            out += value.toText();
            return;
        case Value::Kind::Float:
            requireFinite(value.asFloat());
            out += value.toText();
            return;
        case Value::Kind::Double:
            requireFinite(value.asDouble());
            // Doubles go through the library rather than toText, to get a form that reads back to
            // the same double.
            out += nlohmann::json(value.asDouble()).dump();
            return;
        case Value::Kind::Text:
            out += escapedText(value.asText());
            return;
        case Value::Kind::Map:
        case Value::Kind::List:
            break;
    }
    // This also ends the recursion for a map or list that contains itself, which shared handles
    // make possible.
    if (depth >= Value::kMaxNestingDepth)
        throw JsonError(depthMessage() + " (a map or list that contains itself?)");
    if (value.isList()) {
        out += '[';
        bool first = true;
        for (const Value& element : value.asList()) {
            if (!first) out += ',';
            first = false;
            write(element, depth + 1, out);
        }
        out += ']';
        return;
    }
    out += '{';
    bool first = true;
    for (const auto& [key, element] : value.asMap()) {
        if (!first) out += ',';
        first = false;
        // Keys are escaped and checked for UTF-8 just like text values.
        out += escapedText(key);
        out += ':';
        write(element, depth + 1, out);
    }
    out += '}';
}
}  // namespace

Value Json::Parse(std::string_view text) {
    ValueBuilder builder;
    // Every fault reaches parse_error, which throws; a false result would mean a handler refused.
    if (!nlohmann::json::sax_parse(text, &builder)) throw JsonError("JSON could not be read");
    return builder.result();
}

std::optional<Value> Json::TryParse(std::string_view text) {
    try {
        return Parse(text);
    } catch (const JsonError&) {
        // Only JsonError becomes an absent result; other exceptions, such as a failed allocation,
        // pass through.
        return std::nullopt;
    }
}

std::string Json::Write(const Value& value) {
    std::string out;
    write(value, 0, out);
    return out;
}
