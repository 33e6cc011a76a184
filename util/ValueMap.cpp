/*
 * Stores each entry once in a vector and finds it by key through a sorted index of positions.
 * Lookups go from key to position to entry, while iterators walk the vector alone. The two
 * structures must always agree, so adding, erasing and clearing update both and then raise the
 * version that checkedAt() compares.
 */
#include "util/ValueMap.h"

#include <map>
#include <stdexcept>
#include <vector>

#include "util/Value.h"

// Entries sit in a vector in insertion order; an ordered index finds a key's position. The
// version counts structural changes so that iterators can detect them.
struct ValueMap::Impl {
    std::vector<Entry> entries;
    // The transparent comparator lets find() take a string_view without building a std::string
    // first.
    std::map<std::string, std::size_t, std::less<>> index;
    std::uint64_t version = 0;
};

ValueMap::ValueMap() : impl_(std::make_shared<Impl>()) {}

ValueMap::ValueMap(std::initializer_list<Entry> entries) : ValueMap() {
    // Going through set() handles repeated keys: a=1, b=2, a=3 leaves two entries, a=3 followed by
    // b=2.
    for (const Entry& e : entries) set(e.first, e.second);
}

std::size_t ValueMap::size() const {
    return impl_->entries.size();
}

bool ValueMap::contains(std::string_view key) const {
    return impl_->index.find(key) != impl_->index.end();
}

std::optional<Value> ValueMap::get(std::string_view key) const {
    auto it = impl_->index.find(key);
    if (it == impl_->index.end()) return std::nullopt;
    return impl_->entries[it->second].second;
}

const Value& ValueMap::at(std::string_view key) const {
    auto it = impl_->index.find(key);
    if (it == impl_->index.end()) throw std::out_of_range("key not found: \"" + std::string(key) + "\"");
    return impl_->entries[it->second].second;
}

void ValueMap::set(std::string key, Value value) {
    if (auto it = impl_->index.find(key); it != impl_->index.end()) {
        impl_->entries[it->second].second = std::move(value);
        return;
    }
    // The index comes first because it copies the key, which the next line moves away, and because
    // size() is still the position the new entry will get.
    impl_->index.emplace(key, impl_->entries.size());
    impl_->entries.emplace_back(std::move(key), std::move(value));
    ++impl_->version;
}

bool ValueMap::erase(std::string_view key) {
    auto it = impl_->index.find(key);
    if (it == impl_->index.end()) return false;
    // Read before the index entry is erased, since that invalidates the iterator.
    const std::size_t position = it->second;
    impl_->index.erase(it);
    impl_->entries.erase(impl_->entries.begin() + static_cast<std::ptrdiff_t>(position));
    // Closing the gap shifts later entries down by one: with a, b, c at 0, 1, 2, erasing b turns
    // c's position into 1. This makes erasing linear in the size of the map.
    for (auto& [k, i] : impl_->index)
        if (i > position) --i;
    ++impl_->version;
    return true;
}

void ValueMap::clear() {
    impl_->entries.clear();
    impl_->index.clear();
    ++impl_->version;
}

ValueMap ValueMap::copy() const {
    ValueMap result;
    *result.impl_ = *impl_;
    // The assignment above also copied the counter; the new map has no iterators yet, so it can
    // start from zero.
    result.impl_->version = 0;
    return result;
}

ValueMap::const_iterator ValueMap::begin() const {
    return {impl_.get(), 0, impl_->version};
}

ValueMap::const_iterator ValueMap::end() const {
    return {impl_.get(), impl_->entries.size(), impl_->version};
}

const ValueMap::Entry& ValueMap::checkedAt(const Impl* impl, std::size_t index, std::uint64_t version) {
    if (impl->version != version) throw std::logic_error("map was changed while it was being enumerated");
    return impl->entries.at(index);
}
