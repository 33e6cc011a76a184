#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>

#include "util/VersionedIterator.h"

class Value;

// An ordered, growable list of values. It is a reference: copies of a ValueList are further
// handles to the same elements, so a write through one holder is seen by all others. Like
// the standard containers, a list is not synchronised: one thread at a time may use it.
class ValueList {
    struct Impl;

public:
    // Walks the elements in order. Adding, inserting, removing or clearing while an iterator
    // is in use makes the iterator throw std::logic_error instead of reading freed memory;
    // replacing an element with set() is allowed.
    using const_iterator = VersionedIterator<ValueList, Value>;

    ValueList();  // a new, empty list
    ValueList(std::initializer_list<Value> elements);

    std::size_t size() const;
    bool empty() const { return size() == 0; }
    // The element at index; throws std::out_of_range when index is not below size().
    const Value& at(std::size_t index) const;
    void set(std::size_t index, Value value);

    void add(Value value);
    // Inserts before index; index == size() appends. Throws std::out_of_range beyond that.
    void insert(std::size_t index, Value value);
    void removeAt(std::size_t index);
    // Removes the first element equal to value (Value's ==); false when there is none.
    bool remove(const Value& value);
    void clear();

    // Position of the first element equal to value, or absent.
    std::optional<std::size_t> indexOf(const Value& value) const;
    bool contains(const Value& value) const { return indexOf(value).has_value(); }

    // A new list holding the same elements; nested maps and lists are shared, not copied.
    ValueList copy() const;

    const_iterator begin() const;
    const_iterator end() const;

    // Handles are equal when they refer to the same list (identity, like object references).
    friend bool operator==(const ValueList& a, const ValueList& b) { return a.impl_ == b.impl_; }

private:
    friend const_iterator;
    static const Value& checkedAt(const Impl* impl, std::size_t index, std::uint64_t version);

    std::shared_ptr<Impl> impl_;
};
