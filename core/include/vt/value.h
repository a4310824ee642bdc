#pragma once

// .NET value semantics for any member type: equality (EqualityComparer<T>.Default), hash codes
// that agree with it, and the ToString() text under the current culture. Records, hashed
// collections and boxed objects all build on these three functions.

#include <cmath>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <fmt/format.h>

#include "vt/culture.h"
#include "vt/enum.h"
#include "vt/format.h"
#include "vt/type_name.h"

namespace vt {

namespace detail {
template <class T>
concept HasRecordMarker = requires {
    { VtRecordMarker(TypeTag<T>{}) } -> std::convertible_to<bool>;
};
} // namespace detail

// A class described with VT_RECORD.
template <class T>
concept DescribedRecord = std::is_class_v<T> && detail::HasRecordMarker<T>;

template <class T>
concept StringLike = std::is_convertible_v<const T&, std::string_view>;

namespace detail {

template <class T> struct ValueIsOptional : std::false_type {};
template <class T> struct ValueIsOptional<std::optional<T>> : std::true_type {};
template <class T> struct ValueIsSharedPtr : std::false_type {};
template <class T> struct ValueIsSharedPtr<std::shared_ptr<T>> : std::true_type {};
template <class T> struct ValueIsPair : std::false_type {};
template <class A, class B> struct ValueIsPair<std::pair<A, B>> : std::true_type {};

// Linked records (a record holding shared_ptr<const R>) can be arbitrarily deep; following them
// is bounded so that malformed data fails with an exception instead of exhausting the stack.
class NestingGuard {
public:
    NestingGuard();
    ~NestingGuard();
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
};

inline size_t HashCombine(size_t seed, size_t value) {
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

std::string Utf16UnitText(char16_t unit);

template <class T> constexpr bool ValueAlwaysFalse = false;

} // namespace detail

// Member-wise equality as .NET's EqualityComparer<T>.Default: doubles treat NaN as equal to NaN (and
// 0.0 as equal to -0.0), nullable values are equal when both are empty, linked records compare by
// value, other shared objects by identity, and everything else by its ==.
template <class T> bool ValueEquals(const T& a, const T& b) {
    if constexpr (std::is_floating_point_v<T>) {
        return a == b || (std::isnan(a) && std::isnan(b));
    } else if constexpr (detail::ValueIsOptional<T>::value) {
        if (!a.has_value() || !b.has_value()) return a.has_value() == b.has_value();
        return ValueEquals(*a, *b);
    } else if constexpr (detail::ValueIsSharedPtr<T>::value) {
        using Pointee = std::remove_cv_t<typename T::element_type>;
        if constexpr (DescribedRecord<Pointee>) {
            if (a == b) return true;
            if (!a || !b) return false;
            detail::NestingGuard guard;
            return ValueEquals<Pointee>(*a, *b);
        } else {
            return a == b;
        }
    } else if constexpr (detail::ValueIsPair<T>::value) {
        return ValueEquals(a.first, b.first) && ValueEquals(a.second, b.second);
    } else if constexpr (requires {
                             { a == b } -> std::convertible_to<bool>;
                         }) {
        return a == b;
    } else {
        static_assert(detail::ValueAlwaysFalse<T>, "this type has no equality: give it operator==");
        return false;
    }
}

// A hash code that agrees with ValueEquals.
template <class T> size_t ValueHash(const T& value) {
    if constexpr (StringLike<T>) {
        return std::hash<std::string_view>{}(std::string_view(value));
    } else if constexpr (std::is_floating_point_v<T>) {
        if (std::isnan(value)) return 0x7ff8000000000000ULL;
        return std::hash<double>{}(value == 0 ? 0.0 : static_cast<double>(value));
    } else if constexpr (std::is_enum_v<T>) {
        return std::hash<std::underlying_type_t<T>>{}(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_arithmetic_v<T>) {
        return std::hash<T>{}(value);
    } else if constexpr (detail::ValueIsOptional<T>::value) {
        return value.has_value() ? ValueHash(*value) : 0;
    } else if constexpr (detail::ValueIsSharedPtr<T>::value) {
        using Pointee = std::remove_cv_t<typename T::element_type>;
        if constexpr (DescribedRecord<Pointee>) {
            if (!value) return 0;
            detail::NestingGuard guard;
            return ValueHash<Pointee>(*value);
        } else {
            return std::hash<const void*>{}(value.get());
        }
    } else if constexpr (detail::ValueIsPair<T>::value) {
        return detail::HashCombine(ValueHash(value.first), ValueHash(value.second));
    } else if constexpr (requires {
                             { value.GetHashCode() } -> std::convertible_to<size_t>;
                         }) {
        return static_cast<size_t>(value.GetHashCode());
    } else if constexpr (requires {
                             { GetHashCode(value) } -> std::convertible_to<size_t>;
                         }) {
        return static_cast<size_t>(GetHashCode(value));
    } else if constexpr (requires {
                             { std::hash<T>{}(value) } -> std::convertible_to<size_t>;
                         }) {
        return std::hash<T>{}(value);
    } else if constexpr (requires { value.begin() != value.end(); }) {
        // Owned containers (std::vector members) compare by content, so they hash by content.
        size_t seed = 0;
        for (const auto& item : value)
            seed = detail::HashCombine(seed, ValueHash(item));
        return seed;
    } else {
        static_assert(detail::ValueAlwaysFalse<T>,
                      "this type has no hash code: give it a GetHashCode() member "
                      "or a std::hash specialisation");
        return 0;
    }
}

// The .NET ToString() text of a value under the current culture, as records print their members:
// text as it is, True/False, enum names, numbers and dates in their default forms, null as nothing,
// collections as their type name.
template <class T> std::string ValueText(const T& value) {
    if constexpr (StringLike<T>) {
        return std::string(std::string_view(value));
    } else if constexpr (std::is_same_v<T, bool>) {
        return value ? "True" : "False";
    } else if constexpr (std::is_same_v<T, char16_t>) {
        return detail::Utf16UnitText(value);
    } else if constexpr (std::is_same_v<T, char>) {
        return std::string(1, value);
    } else if constexpr (std::is_integral_v<T>) {
        return fmt::format("{}", value);
    } else if constexpr (DescribedEnum<T>) {
        return EnumName(value);
    } else if constexpr (detail::ValueIsOptional<T>::value) {
        return value.has_value() ? ValueText(*value) : std::string();
    } else if constexpr (detail::ValueIsSharedPtr<T>::value) {
        using Pointee = std::remove_cv_t<typename T::element_type>;
        if (!value) return std::string();
        if constexpr (DescribedRecord<Pointee>) {
            detail::NestingGuard guard;
            return ValueText<Pointee>(*value);
        } else if constexpr (requires {
                                 { value->ToString() } -> std::convertible_to<std::string>;
                             }) {
            return value->ToString();
        } else {
            return std::string(TypeName<Pointee>());
        }
    } else if constexpr (PrintsAsTypeName<T>) {
        if constexpr (requires {
                          { value.IsNull() } -> std::convertible_to<bool>;
                      }) {
            if (value.IsNull()) return std::string();
        }
        return std::string(TypeName<T>());
    } else if constexpr (requires {
                             { ToString(value) } -> std::convertible_to<std::string>;
                         } &&
                         DescribedRecord<T>) {
        return ToString(value);
    } else if constexpr (requires(const CultureInfo& culture) {
                             {
                                 ToString(value, std::string_view{}, culture)
                                 } -> std::convertible_to<std::string>;
                         }) {
        return ToString(value, std::string_view{}, CultureInfo::CurrentCulture());
    } else if constexpr (requires {
                             { value.ToString() } -> std::convertible_to<std::string>;
                         }) {
        return value.ToString();
    } else if constexpr (requires {
                             { ToString(value) } -> std::convertible_to<std::string>;
                         }) {
        return ToString(value);
    } else {
        static_assert(
            detail::ValueAlwaysFalse<T>,
            "this type has no text form: include the header that formats it (vt/decimal.h, vt/datetime.h, "
            "vt/date_only.h, vt/timespan.h), or give it a ToString() member");
        return {};
    }
}

// The hasher of vt::Dictionary and vt::HashSet: records, text, numbers, enums, and any type with a
// GetHashCode() member or a std::hash specialisation. Text hashes as string_view, so std::string
// keys can be looked up with a string_view.
struct Hasher {
    using is_transparent = void;
    template <class T> size_t operator()(const T& value) const { return ValueHash(value); }
};

// The equality partner of Hasher.
struct EqualTo {
    using is_transparent = void;
    template <class A, class B> bool operator()(const A& a, const B& b) const {
        if constexpr (std::is_same_v<A, B>) {
            return ValueEquals(a, b);
        } else if constexpr (StringLike<A> && StringLike<B>) {
            return std::string_view(a) == std::string_view(b);
        } else {
            return a == b;
        }
    }
};

} // namespace vt
