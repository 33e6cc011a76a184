#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "util/Value.h"

// Mutable holders of two or three values with a text form joined by SEPARATOR: the pair
// 1 and "a" reads "1|a", the triple 1, "a", 2 reads "1|a|2". A member that is absent (an
// empty optional, a null pointer) reads as the empty text.
//
// Tuples have no value equality: like other objects, two tuples are the same only when they
// are one object, although equal contents give equal hash codes.
template <class... Ts>
class Tuple;

template <class T1, class T2>
class Tuple<T1, T2> {
public:
    static constexpr char SEPARATOR = '|';

    Tuple(T1 f, T2 s) : first(std::move(f)), second(std::move(s)) {}
    virtual ~Tuple() = default;

    template <class Ta, class Tb>
    static Tuple<Ta, Tb> Create(Ta first, Tb second) {
        return Tuple<Ta, Tb>(std::move(first), std::move(second));
    }

    const T1& First() const { return first; }
    void First(T1 value) { first = std::move(value); }
    const T2& Second() const { return second; }
    void Second(T2 value) { second = std::move(value); }

    // Hash of the first member XOR hash of the second; std::logic_error when one is absent
    // or of a type without std::hash.
    virtual std::size_t GetHashCode() const { return HashOf(first) ^ HashOf(second); }
    virtual std::string ToString() const { return TextOf(first) + SEPARATOR + TextOf(second); }

protected:
    template <class X>
    static std::string TextOf(const X& x) {
        if constexpr (std::is_same_v<X, const char*> || std::is_same_v<X, char*>) {
            return x ? std::string(x) : std::string();
        } else if constexpr (std::is_same_v<X, char>) {
            return std::string(1, x);  // a character, not its code
        } else if constexpr (std::is_convertible_v<const X&, std::string_view>) {
            return std::string(std::string_view(x));
        } else if constexpr (IsNullable<X>) {
            return x ? TextOf(*x) : std::string();
        } else if constexpr (requires { x.ToString(); }) {
            return x.ToString();
        } else if constexpr (requires { x.toText(); }) {
            return x.toText();
        } else if constexpr (std::is_same_v<X, bool> || std::is_floating_point_v<X>) {
            return Value(x).toText();  // the library's one text form of bools and fractions
        } else {
            return std::to_string(x);
        }
    }

    template <class X>
    static std::size_t HashOf(const X& x) {
        if constexpr (IsOptional<X>::value) {
            if (!x) throw std::logic_error("a tuple member is absent: it has no hash code");
            return HashOf(*x);
        } else if constexpr (requires { std::hash<X>{}(x); }) {
            if constexpr (IsNullable<X>)
                if (!x) throw std::logic_error("a tuple member is absent: it has no hash code");
            return std::hash<X>{}(x);  // pointers hash by identity, as objects do
        } else {
            throw std::logic_error("a tuple member's type has no hash code");
        }
    }

    T1 first;
    T2 second;

private:
    template <class X>
    struct IsOptional : std::false_type {};
    template <class X>
    struct IsOptional<std::optional<X>> : std::true_type {};
    template <class X>
    static constexpr bool IsNullable = IsOptional<X>::value || std::is_pointer_v<X> || requires(const X& x) {
        x.get();
        static_cast<bool>(x);
    };
};

template <class T1, class T2, class T3>
class Tuple<T1, T2, T3> : public Tuple<T1, T2> {
    using Pair = Tuple<T1, T2>;

public:
    Tuple(T1 f, T2 s, T3 t) : Pair(std::move(f), std::move(s)), third(std::move(t)) {}

    template <class Ta, class Tb, class Tc>
    static Tuple<Ta, Tb, Tc> Creat(Ta one, Tb two, Tc three) {
        return Tuple<Ta, Tb, Tc>(std::move(one), std::move(two), std::move(three));
    }

    const T3& Third() const { return third; }
    void Third(T3 value) { third = std::move(value); }

    std::size_t GetHashCode() const override { return Pair::GetHashCode() ^ Pair::HashOf(third); }
    std::string ToString() const override { return Pair::ToString() + Pair::SEPARATOR + Pair::TextOf(third); }

protected:
    T3 third;
};

template <class T1, class T2>
Tuple(T1, T2) -> Tuple<T1, T2>;
template <class T1, class T2, class T3>
Tuple(T1, T2, T3) -> Tuple<T1, T2, T3>;
