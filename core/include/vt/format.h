#pragma once

// Number formatting with .NET's format strings ("N2", "F0", "X8", "0.##", "#,##0;(#,##0)", ...) and
// composite formatting ("{0,-10:N2}"). Every function takes the culture explicitly; the default is the
// program's fixed en-US culture. Rounding is half away from zero on the exact value being formatted.

#include "vt/culture.h"

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace vt {

class Decimal;

namespace detail {

template <class T>
concept FormattableInteger =
    std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, wchar_t> &&
    !std::same_as<T, char8_t> && !std::same_as<T, char16_t> && !std::same_as<T, char32_t>;

// bits is the width of the original type: "X" shows negative values in that many bits.
std::string FormatSignedInteger(int64_t value, int bits, std::string_view format, const CultureInfo& culture);
std::string FormatUnsignedInteger(uint64_t value, int bits, std::string_view format,
                                  const CultureInfo& culture);

} // namespace detail

// Integers: "G"/"" plain digits, "D5" zero-padded, "X"/"x8" hexadecimal (two's complement in the type's
// width), "N", "F", "E", "C", "P" and custom formats.
template <detail::FormattableInteger T>
std::string ToString(T value, std::string_view format = {},
                     const CultureInfo& culture = CultureInfo::CurrentCulture()) {
    if constexpr (std::is_signed_v<T>)
        return detail::FormatSignedInteger(static_cast<int64_t>(value), static_cast<int>(sizeof(T) * 8),
                                           format, culture);
    else
        return detail::FormatUnsignedInteger(static_cast<uint64_t>(value), static_cast<int>(sizeof(T) * 8),
                                             format, culture);
}

// Doubles: ""/"G"/"R" give the shortest text that reads back to the same value ("1E+15",
// "0.30000000000000004", "-0"); "G17", "F2", "N0", "E", "C", "P" and custom formats (which, as in .NET,
// start from 15 significant digits). NaN and infinities use the culture's symbols.
std::string ToString(double value, std::string_view format = {},
                     const CultureInfo& culture = CultureInfo::CurrentCulture());
// Floats: the same with float's shortest digits (custom formats start from 7 significant digits).
std::string ToString(float value, std::string_view format = {},
                     const CultureInfo& culture = CultureInfo::CurrentCulture());
// Decimals keep their scale under "G" ("12.50"); other formats round half away from zero.
std::string ToString(const Decimal& value, std::string_view format = {},
                     const CultureInfo& culture = CultureInfo::CurrentCulture());
// The character itself (a lone surrogate becomes U+FFFD, since UTF-8 cannot hold it).
std::string ToString(char16_t value, std::string_view format = {},
                     const CultureInfo& culture = CultureInfo::CurrentCulture());

// "True" / "False" whatever the format, as .NET's bool (a template so that pointers never land here).
template <std::same_as<bool> T>
std::string ToString(T value, std::string_view = {}, const CultureInfo& = CultureInfo::CurrentCulture()) {
    return value ? "True" : "False";
}

namespace detail {

template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};
template <class> inline constexpr bool AlwaysFalse = false;

// How a composite-format argument becomes text. A type joins by declaring
// `std::string ToString(const T&, std::string_view format, const CultureInfo& culture)` in its own
// namespace or in vt (the culture argument brings vt's overloads in by argument-dependent lookup, so
// they may be declared after this header), or a plain `ToString(const T&)` found the same way.
template <class T>
void AppendArgument(std::string& out, const T& value, std::string_view format, const CultureInfo& culture) {
    if constexpr (IsOptional<T>::value) {
        if (value.has_value()) AppendArgument(out, *value, format, culture);
    } else if constexpr (std::is_same_v<T, char>) {
        out += value;
    } else if constexpr (std::is_pointer_v<T> && std::is_convertible_v<T, std::string_view>) {
        if (value != nullptr) out += std::string_view(value);
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        out += std::string_view(value);
    } else if constexpr (requires { ToString(value, format, culture); }) {
        out += ToString(value, format, culture);
    } else if constexpr (requires { ToString(value); }) {
        out += ToString(value);
    } else {
        static_assert(AlwaysFalse<T>,
                      "vt::Format cannot turn this argument into text: declare a ToString for it.");
    }
}

struct FormatArgument {
    const void* value;
    void (*append)(std::string& out, const void* value, std::string_view format, const CultureInfo& culture);
};

template <class T>
void AppendErased(std::string& out, const void* value, std::string_view format, const CultureInfo& culture) {
    AppendArgument(out, *static_cast<const T*>(value), format, culture);
}

std::string FormatComposite(const CultureInfo& culture, std::string_view format,
                            const FormatArgument* arguments, size_t count);

} // namespace detail

// .NET composite formatting: "{index[,alignment][:format]}", "{{" and "}}" for braces. Bad syntax and
// an index past the arguments throw FormatException.
template <class... Args>
std::string Format(const CultureInfo& culture, std::string_view format, const Args&... args) {
    const std::array<detail::FormatArgument, sizeof...(Args)> items{
        detail::FormatArgument{static_cast<const void*>(&args), &detail::AppendErased<Args>}...};
    return detail::FormatComposite(culture, format, items.data(), items.size());
}

// The same in the current culture.
template <class... Args> std::string Format(std::string_view format, const Args&... args) {
    return Format(CultureInfo::CurrentCulture(), format, args...);
}

} // namespace vt
