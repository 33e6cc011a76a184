/*
 * Keeps the elements and a change counter in one shared block, which each handle reaches through
 * its pointer. Methods that take an index pass it through one range check before they touch the
 * vector, and methods that change the list's shape raise the counter. The iterators from begin()
 * and end() carry the counter's value at that moment and come back to checkedAt() for each element
 * they read.
 */
#include "util/ValueList.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "util/Value.h"

// The version counts structural changes so that iterators can detect them.
struct ValueList::Impl {
    std::vector<Value> elements;
    std::uint64_t version = 0;
};

namespace {
void checkIndex(std::size_t index, std::size_t limit) {
    if (index >= limit)
        throw std::out_of_range("list index " + std::to_string(index) + " is out of range (size " +
                                std::to_string(limit) + ")");
}
}  // namespace

ValueList::ValueList() : impl_(std::make_shared<Impl>()) {}

ValueList::ValueList(std::initializer_list<Value> elements) : ValueList() {
    impl_->elements = elements;
}

std::size_t ValueList::size() const {
    return impl_->elements.size();
}

const Value& ValueList::at(std::size_t index) const {
    checkIndex(index, size());
    return impl_->elements[index];
}

void ValueList::set(std::size_t index, Value value) {
    checkIndex(index, size());
    // The version stays as it is: no element moves, so running iterators remain usable and see the
    // new value.
    impl_->elements[index] = std::move(value);
}

void ValueList::add(Value value) {
    impl_->elements.push_back(std::move(value));
    ++impl_->version;
}

void ValueList::insert(std::size_t index, Value value) {
    // The limit is one above the size so that the end is a valid place: with 3 elements, index 3
    // appends and index 4 throws.
    checkIndex(index, size() + 1);
    impl_->elements.insert(impl_->elements.begin() + static_cast<std::ptrdiff_t>(index), std::move(value));
    ++impl_->version;
}

void ValueList::removeAt(std::size_t index) {
    checkIndex(index, size());
    impl_->elements.erase(impl_->elements.begin() + static_cast<std::ptrdiff_t>(index));
    ++impl_->version;
}

bool ValueList::remove(const Value& value) {
    const auto index = indexOf(value);
    // The argument may refer to an element of this very list, so it is not read again once the
    // removal starts.
    if (index) removeAt(*index);
    return index.has_value();
}

void ValueList::clear() {
    impl_->elements.clear();
    ++impl_->version;
}

std::optional<std::size_t> ValueList::indexOf(const Value& value) const {
    for (std::size_t i = 0; i < impl_->elements.size(); ++i)
        if (impl_->elements[i] == value) return i;
    return std::nullopt;
}

ValueList ValueList::copy() const {
    ValueList result;
    result.impl_->elements = impl_->elements;
    return result;
}

ValueList::const_iterator ValueList::begin() const {
    return {impl_.get(), 0, impl_->version};
}

ValueList::const_iterator ValueList::end() const {
    return {impl_.get(), impl_->elements.size(), impl_->version};
}

const Value& ValueList::checkedAt(const Impl* impl, std::size_t index, std::uint64_t version) {
    // This comes before the bounds check because a stale index can still be in range: after
    // removing the first of a, b, c, index 1 would give c instead of b.
    if (impl->version != version) throw std::logic_error("list was changed while it was being enumerated");
    return impl->elements.at(index);
}
