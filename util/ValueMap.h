#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>

#include <string>
#include <string_view>
#include <utility>
#include "util/VersionedIterator.h"

class Value;

// A map from text keys to values, enumerated in insertion order. It is a reference: copies
// of a ValueMap are further handles to the same entries, so a write through one holder is
// seen by all others (a JSON document and every record that views it share one map).
// Replacing the value of an existing key keeps its position. Like the standard containers,
// a map is not synchronised: one thread at a time may use it.
class ValueMap {
    struct Impl;

public:
    using Entry = std::pair<std::string, Value>;

    // Walks the entries in order. Adding a key, erasing one or clearing the map while an
    // iterator is in use makes the iterator throw std::logic_error instead of reading freed
    // memory; replacing the value of an existing key is allowed.
    using const_iterator = VersionedIterator<ValueMap, Entry>;

    ValueMap();  // a new, empty map
    // A new map with these entries; a repeated key replaces the earlier value.
    ValueMap(std::initializer_list<Entry> entries);

    std::size_t size() const;
    bool empty() const { return size() == 0; }
    bool contains(std::string_view key) const;
    // The value under key, or absent when the key is missing (a present null stays a null Value).
    std::optional<Value> get(std::string_view key) const;
    // The value under key; throws std::out_of_range naming the key when it is missing.
    const Value& at(std::string_view key) const;

    // Adds the entry, or replaces the value of an existing key in place.
    void set(std::string key, Value value);
    // Removes the key; false when it was not there.
    bool erase(std::string_view key);
    void clear();

    // A new map holding the same entries; nested maps and lists are shared, not copied.
    ValueMap copy() const;

    const_iterator begin() const;
    const_iterator end() const;

    // Handles are equal when they refer to the same map (identity, like object references).
    friend bool operator==(const ValueMap& a, const ValueMap& b) { return a.impl_ == b.impl_; }

private:
    friend const_iterator;
    static const Entry& checkedAt(const Impl* impl, std::size_t index, std::uint64_t version);

    std::shared_ptr<Impl> impl_;
};
