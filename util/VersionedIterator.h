#pragma once
#include <cstddef>
#include <cstdint>
#include <iterator>

// The forward iterator of ValueList and ValueMap. It remembers the container's version
// when it was made; once the container changes shape (an element added, removed, the
// whole cleared), using the iterator throws std::logic_error instead of reading freed
// memory. Container supplies `static const Element& checkedAt(const Impl*, index, version)`.
template <class Container, class Element>
class VersionedIterator {
public:
    using value_type = Element;
    using difference_type = std::ptrdiff_t;
    using reference = const Element&;
    using pointer = const Element*;
    using iterator_category = std::forward_iterator_tag;

    VersionedIterator() = default;
    reference operator*() const { return Container::checkedAt(impl_, index_, version_); }
    pointer operator->() const { return &**this; }
    VersionedIterator& operator++() {
        (void)**this;  // checks the version
        ++index_;
        return *this;
    }
    VersionedIterator operator++(int) {
        VersionedIterator before = *this;
        ++*this;
        return before;
    }
    friend bool operator==(const VersionedIterator& a, const VersionedIterator& b) {
        return a.impl_ == b.impl_ && a.index_ == b.index_;
    }

private:
    friend Container;
    using Impl = typename Container::Impl;
    VersionedIterator(const Impl* impl, std::size_t index, std::uint64_t version)
        : impl_(impl), index_(index), version_(version) {}

    const Impl* impl_ = nullptr;
    std::size_t index_ = 0;
    std::uint64_t version_ = 0;
};
