#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <ranges>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/system/RandomDraw.h"

// Generic operations on sequences (part of Util, see util/UtilCore.h).
namespace Util {

namespace detail {
// The keys' own ordering as -1, 0 or 1.
struct KeyOrder {
    template <class Key>
    int operator()(const Key& a, const Key& b) const {
        if constexpr (requires { a <=> b; }) {
            const auto order = a <=> b;
            return order < 0 ? -1 : (order > 0 ? 1 : 0);
        } else {
            return a < b ? -1 : (b < a ? 1 : 0);
        }
    }
};

// Keys that can be absent: optionals, and raw and smart pointers.
template <class Key>
void requireKey(const Key& key, const char* message) {
    bool absent = false;
    if constexpr (requires { key.has_value(); })
        absent = !key.has_value();
    else if constexpr (std::is_pointer_v<Key> || requires { key.get() == nullptr; })
        absent = key == nullptr;
    if (absent) throw std::invalid_argument(message);
}

template <class S>
struct Unwrapped {
    using type = S;
};
template <class S>
struct Unwrapped<std::optional<S>> {
    using type = S;
};
template <class S>
const S& present(const S& sequence) {
    return sequence;
}
template <class S>
const S& present(const std::optional<S>& sequence) {
    if (!sequence) throw std::invalid_argument("SelectMany: the selector returned an absent sequence");
    return *sequence;
}

template <class F>
struct IsStdFunction : std::false_type {};
template <class Signature>
struct IsStdFunction<std::function<Signature>> : std::true_type {};
// Only function pointers and std::function can be absent; other callables always exist.
template <class F>
void requirePresent(const F& f, const char* name) {
    if constexpr (std::is_pointer_v<F> || std::is_member_pointer_v<F> || IsStdFunction<F>::value)
        if (!f) throw std::invalid_argument(std::string("argument \"") + name + "\" is absent");
}

// The millisecond of the engine's local clock.
unsigned ShuffleSeed();

template <class T>
void ShuffleInPlace(std::span<T> items) {
    std::mt19937 generator(ShuffleSeed());
    RandomDraw::Shuffle(generator, items);
}
}  // namespace detail

// A sequence is any input range, read once from front to back; it is never changed
// (except by AddElementToArray). Operations that give a list give a new std::vector.
// Errors of selectors, predicates and actions stop the operation and reach the caller.
// An absent sequence (an empty std::optional) is accepted by FilterList, Any, All and
// Count only, and by MaxBy, which rejects it with an argument error.

// selector of each element, in order.
template <std::ranges::input_range Sequence, class Selector>
auto Select(const Sequence& list, Selector selector) {
    std::vector<std::decay_t<std::invoke_result_t<Selector&, std::ranges::range_reference_t<const Sequence>>>>
        result;
    for (auto&& element : list) result.push_back(std::invoke(selector, element));
    return result;
}

// The elements for which comparator is true, in order; none for an absent list.
template <std::ranges::input_range Sequence, class Predicate>
std::vector<std::ranges::range_value_t<Sequence>> FilterList(const Sequence& list, Predicate comparator) {
    std::vector<std::ranges::range_value_t<Sequence>> result;
    for (auto&& element : list)
        if (std::invoke(comparator, element)) result.push_back(element);
    return result;
}
template <std::ranges::input_range Sequence, class Predicate>
std::vector<std::ranges::range_value_t<Sequence>> FilterList(const std::optional<Sequence>& list,
                                                             Predicate comparator) {
    if (!list) return {};
    return FilterList(*list, comparator);
}

// The elements of selector's sequence for each element, one after the other. A selector
// may return an optional sequence; an absent one throws std::invalid_argument.
template <std::ranges::input_range Sequence, class Selector>
auto SelectMany(const Sequence& source, Selector selector) {
    using Inner =
        std::decay_t<std::invoke_result_t<Selector&, std::ranges::range_reference_t<const Sequence>>>;
    std::vector<std::ranges::range_value_t<typename detail::Unwrapped<Inner>::type>> result;
    for (auto&& element : source) {
        const Inner inner = std::invoke(selector, element);
        for (auto&& item : detail::present(inner)) result.push_back(item);
    }
    return result;
}

// The first element for which comparator is true, else the element type's empty value
// T{} (0 for numbers, absent for optionals and pointers).
template <std::ranges::input_range Sequence, class Predicate>
std::ranges::range_value_t<Sequence> FirstOrDefault(const Sequence& list, Predicate comparator) {
    for (auto&& element : list)
        if (std::invoke(comparator, element)) return element;
    return {};
}

// Whether comparator is true for some element, stopping at the first; false when absent.
template <std::ranges::input_range Sequence, class Predicate>
bool Any(const Sequence& items, Predicate comparator) {
    for (auto&& element : items)
        if (std::invoke(comparator, element)) return true;
    return false;
}
template <std::ranges::input_range Sequence, class Predicate>
bool Any(const std::optional<Sequence>& items, Predicate comparator) {
    return items && Any(*items, comparator);
}

// Whether predicate is true for every element, stopping at the first false; true when absent.
template <std::ranges::input_range Sequence, class Predicate>
bool All(const Sequence& list, Predicate predicate) {
    for (auto&& element : list)
        if (!std::invoke(predicate, element)) return false;
    return true;
}
template <std::ranges::input_range Sequence, class Predicate>
bool All(const std::optional<Sequence>& list, Predicate predicate) {
    return !list || All(*list, predicate);
}

// The number of elements for which comparator is true; 0 when absent.
template <class Sequence, class Predicate>
std::size_t Count(const Sequence& list, Predicate comparator) {
    return FilterList(list, comparator).size();
}

// Whether an element of the sequence equals value (the elements' own ==), testing from
// the first and stopping at the first match.
template <std::ranges::input_range Sequence, class T>
bool Contains(const Sequence& list, const T& value) {
    for (const auto& element : list)
        if (element == value) return true;
    return false;
}
// Whether an element equals value, testing from the first. An absent array contains
// nothing; an absent element equals an absent value. Texts compare exactly, byte by byte.
template <std::ranges::input_range Texts, class Text>
bool Contains(const std::optional<Texts>& data, const Text& value) {
    return data && Contains(*data, value);
}

// The first occurrence of each distinct element (the elements' own ==), in order.
// Quadratic in the length.
template <std::ranges::input_range Sequence>
std::vector<std::ranges::range_value_t<Sequence>> UniqueList(const Sequence& list) {
    std::vector<std::ranges::range_value_t<Sequence>> result;
    for (auto&& element : list)
        if (!Contains(result, element)) result.push_back(element);
    return result;
}

// The caller's array grows by one, ending in newItem; unchanged if that fails.
template <class T>
void AddElementToArray(std::vector<T>& array, T newItem) {
    array.push_back(std::move(newItem));
}

// A new list of the same elements in random order: a Fisher-Yates shuffle from the end
// with a fresh generator seeded by the millisecond (0 to 999) of the engine's local
// clock, so two calls within the same millisecond give the same order.
template <class T>
std::vector<T> Shuffle(const std::vector<T>& list) {
    std::vector<T> copy = list;
    detail::ShuffleInPlace(std::span<T>(copy));
    return copy;
}
template <class T, std::size_t N>
std::array<T, N> Shuffle(const std::array<T, N>& list) {
    std::array<T, N> copy = list;
    detail::ShuffleInPlace(std::span<T>(copy));
    return copy;
}

// action for each element, in order.
template <std::ranges::input_range Sequence, class Action>
void ForEach(Sequence&& list, Action action) {
    for (auto&& element : list) std::invoke(action, element);
}

// The element with the largest key, the first one among equal keys; selector runs once
// per element. comparer(a, b) orders two keys (negative, zero or positive); by default
// the keys' own ordering. An absent source, selector or comparer throws
// std::invalid_argument naming "source", "selector" or "comparer" (checked in that
// order); an empty source throws std::logic_error "Sequence contains no elements".
template <std::ranges::input_range Sequence, class Selector, class Comparer>
std::ranges::range_value_t<Sequence> MaxBy(const Sequence& source, const Selector& selector,
                                           const Comparer& comparer) {
    detail::requirePresent(selector, "selector");
    detail::requirePresent(comparer, "comparer");
    auto it = std::ranges::begin(source);
    const auto end = std::ranges::end(source);
    if (it == end) throw std::logic_error("Sequence contains no elements");
    std::ranges::range_value_t<Sequence> max = *it;
    auto maxKey = std::invoke(selector, max);
    for (++it; it != end; ++it) {
        auto&& element = *it;
        auto key = std::invoke(selector, element);
        if (std::invoke(comparer, key, maxKey) > 0) {
            max = element;
            maxKey = std::move(key);
        }
    }
    return max;
}
template <std::ranges::input_range Sequence, class Selector>
std::ranges::range_value_t<Sequence> MaxBy(const Sequence& source, const Selector& selector) {
    return MaxBy(source, selector, detail::KeyOrder{});
}
template <std::ranges::input_range Sequence, class Selector, class Comparer>
std::ranges::range_value_t<Sequence> MaxBy(const std::optional<Sequence>& source, const Selector& selector,
                                           const Comparer& comparer) {
    if (!source) throw std::invalid_argument("argument \"source\" is absent");
    return MaxBy(*source, selector, comparer);
}
template <std::ranges::input_range Sequence, class Selector>
std::ranges::range_value_t<Sequence> MaxBy(const std::optional<Sequence>& source, const Selector& selector) {
    return MaxBy(source, selector, detail::KeyOrder{});
}

// A comparison of two T by the keys fieldSelector gives them, in the keys' own ordering:
// negative when a's key is smaller (ascending) or larger (descending). The ascending one
// computes a's key first, the descending one b's; the comparison keeps a copy of the
// selector. Use it with std::sort as [&](auto& a, auto& b) { return cmp(a, b) < 0; }.
// The key that is asked to compare itself with the other (a's ascending, b's descending)
// must be there: an absent one (an empty optional, a null pointer) throws
// std::invalid_argument. The other key may be absent; it then comes first.
template <class T, class FieldSelector>
std::function<int(const T&, const T&)> GetComparisonAscending(FieldSelector fieldSelector) {
    return [fieldSelector](const T& a, const T& b) {
        const auto keyA = std::invoke(fieldSelector, a);
        const auto keyB = std::invoke(fieldSelector, b);
        detail::requireKey(keyA, "GetComparisonAscending: the key of the first argument is absent");
        return detail::KeyOrder{}(keyA, keyB);
    };
}
template <class T, class FieldSelector>
std::function<int(const T&, const T&)> GetComparisonDescending(FieldSelector fieldSelector) {
    return [fieldSelector](const T& a, const T& b) {
        const auto keyB = std::invoke(fieldSelector, b);
        const auto keyA = std::invoke(fieldSelector, a);
        detail::requireKey(keyB, "GetComparisonDescending: the key of the second argument is absent");
        return detail::KeyOrder{}(keyB, keyA);
    };
}

// Sorts list ascending in place and returns its middle element; for an even count the
// mean of the two middle ones, truncated toward zero. std::out_of_range when empty.
std::int32_t Median(std::vector<std::int32_t>& list);

}  // namespace Util
