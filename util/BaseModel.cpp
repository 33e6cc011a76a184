/*
 * Reads and writes typed values in a key-value document that the record holds as an optional
 * handle. Getters reach it through document(), which throws when there is none, so a missing
 * document and a missing key stay distinct. Numeric getters turn the found value into text and let
 * NumberText parse it, while GetString and GetStringList go through Get and accept only a value
 * already of the right kind.
 */
#include "util/BaseModel.h"

#include <cxxabi.h>

#include <cstdlib>
#include <limits>
#include <memory>
#include <stdexcept>
#include <typeinfo>

#include "util/NumberText.h"

namespace {
std::string underKey(std::string_view what, std::string_view key) {
    return std::string(what) + " (key \"" + std::string(key) + "\")";
}
}  // namespace

BaseModel::BaseModel(std::optional<ValueMap> doc) : _Record(std::move(doc)) {}

void BaseModel::UpdateDoc(std::optional<ValueMap> updatedDoc) {
    _Record = std::move(updatedDoc);
}

std::string BaseModel::ToString() const {
    // The class has virtual methods, so typeid(*this) gives the type of the derived object, not
    // BaseModel.
    const char* mangled = typeid(*this).name();
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter.
    std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     &std::free);
    // The returned string copies the characters before name releases them. A nonzero status means
    // there is no demangled buffer, so the raw type name is returned.
    return status == 0 ? name.get() : mangled;
}

const ValueMap& BaseModel::document() const {
    if (!_Record) throw std::logic_error("the record has no document");
    return *_Record;
}

Value BaseModel::Item(std::string_view key) const {
    return document().at(key);
}

void BaseModel::Item(std::string key, Value value) {
    // The map is a shared handle: writing through a copy of it writes the caller's document.
    ValueMap doc = document();
    doc.set(std::move(key), std::move(value));
}

void BaseModel::Set(std::string key, Value value) {
    if (_Record) _Record->set(std::move(key), std::move(value));
}

std::int32_t BaseModel::GetInt(std::string_view key) const {
    const std::optional<Value> value = document().get(key);
    if (!value) return 0;
    // The bounds passed to ParseWhole make the narrowing cast lossless: "3000000000" throws there
    // instead of wrapping.
    return static_cast<std::int32_t>(
        NumberText::ParseWhole(value->toText(), std::numeric_limits<std::int32_t>::min(),
                               std::numeric_limits<std::int32_t>::max(), underKey("a 32-bit integer", key)));
}

std::int64_t BaseModel::GetLong(std::string_view key) const {
    const std::optional<Value> value = document().get(key);
    if (!value) return 0;
    return NumberText::ParseWhole(value->toText(), std::numeric_limits<std::int64_t>::min(),
                                  std::numeric_limits<std::int64_t>::max(),
                                  underKey("a 64-bit integer", key));
}

float BaseModel::GetFloat(std::string_view key) const {
    const std::optional<Value> value = document().get(key);
    if (!value) return 0;
    return NumberText::ParseFloat(value->toText());
}

bool BaseModel::GetBool(std::string_view key) const {
    const std::optional<Value> value = document().get(key);
    // asBool runs only for a key that is present, so a missing key yields false without a kind
    // check.
    return value && value->asBool();
}

std::optional<std::string> BaseModel::GetString(std::string_view key) const {
    return Get<std::string>(key);
}

std::string BaseModel::GetAsString(std::string_view key) const {
    const std::optional<Value> value = document().get(key);
    if (!value) return "";
    if (value->isNull())
        throw std::invalid_argument("the value under key \"" + std::string(key) + "\" is null");
    return value->toText();
}

std::vector<std::string> BaseModel::GetStringList(std::string_view key) const {
    std::vector<std::string> texts;
    // The list is held in a named variable so that it outlives the loop over its elements.
    if (const std::optional<ValueList> list = Get<ValueList>(key))
        for (const Value& element : *list)
            if (element.isText()) texts.push_back(element.asText());
    return texts;
}
