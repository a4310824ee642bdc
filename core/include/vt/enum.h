#pragma once

// Enums that know their names: VT_ENUM / VT_FLAGS describe an `enum class` once, and its text form,
// parsing, JSON names and .NET type name all come from that one list.
//
//   enum class AppointmentKind : int32_t { ImportPickup = 0, ExportDrop = 1, EmptyReturn = 5 };
//   VT_ENUM(AppointmentKind, "Vantrel.Ziverur.Application.AppointmentKind",
//           (ImportPickup, ExportDrop, EmptyReturn))
//
// The macro goes right after the enum, in the enum's own namespace. An enum whose members simply count
// up from 0 is declared and described in one go, its member list written once:
//
//   VT_DEFINE_ENUM(TripStatus, int32_t, "Vantrel.Ziverur.Application.TripStatus", (Pending, Completed))
//
// and likewise VT_DEFINE_FLAGS for flags whose first member is 0 and each further one the next bit.
// A member may carry its comment inside the list.

#include <boost/describe/enum.hpp>
#include <boost/describe/enumerators.hpp>
#include <boost/mp11/algorithm.hpp>
#include <boost/preprocessor/arithmetic/dec.hpp>
#include <boost/preprocessor/control/if.hpp>
#include <boost/preprocessor/seq/for_each_i.hpp>
#include <boost/preprocessor/tuple/to_seq.hpp>

#include <fmt/format.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "vt/culture.h"
#include "vt/type_name.h"

namespace vt {

namespace detail {

template <class E>
concept HasEnumMarker = requires {
    { VtEnumIsFlags(TypeTag<E>{}) } -> std::convertible_to<bool>;
};

struct EnumEntry {
    std::string_view Name;
    uint64_t Bits; // the value, sign-extended to 64 bits for signed underlying types
};

// What the non-template text and parse code needs to know about one enum type.
struct EnumTable {
    std::vector<EnumEntry> Entries; // declared order
    bool IsFlags = false;
    bool IsSigned = true;
    int Size = 4; // bytes of the underlying type
};

std::string EnumText(const EnumTable& table, uint64_t bits);
std::string EnumNumberText(const EnumTable& table, uint64_t bits);
enum class EnumParseStatus { Ok, NotFound, Empty, Overflow };
EnumParseStatus EnumParseText(const EnumTable& table, std::string_view text, bool ignoreCase, uint64_t& bits);
[[noreturn]] void ThrowEnumParseError(const EnumTable& table, EnumParseStatus status, std::string_view text);
[[noreturn]] void ThrowBadEnumFormat(std::string_view format);

template <class E> uint64_t EnumBits(E value) {
    using U = std::underlying_type_t<E>;
    if constexpr (std::is_signed_v<U>) {
        return static_cast<uint64_t>(static_cast<int64_t>(static_cast<U>(value)));
    } else {
        return static_cast<uint64_t>(static_cast<U>(value));
    }
}
template <class E> E EnumFromBits(uint64_t bits) {
    return static_cast<E>(static_cast<std::underlying_type_t<E>>(bits));
}

} // namespace detail

// An enum described with VT_ENUM or VT_FLAGS.
template <class E>
concept DescribedEnum = std::is_enum_v<E> && detail::HasEnumMarker<E>;

template <DescribedEnum E> constexpr bool IsFlagsEnum() {
    return VtEnumIsFlags(detail::TypeTag<E>{});
}

template <DescribedEnum E> const detail::EnumTable& EnumTableOf() {
    static const detail::EnumTable table = [] {
        detail::EnumTable t;
        t.IsFlags = IsFlagsEnum<E>();
        t.IsSigned = std::is_signed_v<std::underlying_type_t<E>>;
        t.Size = static_cast<int>(sizeof(E));
        boost::mp11::mp_for_each<boost::describe::describe_enumerators<E>>([&](auto d) {
            t.Entries.push_back({d.name, detail::EnumBits(d.value)});
        });
        return t;
    }();
    return table;
}

// The .NET ToString() of the value: the member's name, the flags text ("Shift, Control") for
// flags, and the number for a value no member names.
template <DescribedEnum E> std::string EnumName(E value) {
    return detail::EnumText(EnumTableOf<E>(), detail::EnumBits(value));
}

// .NET Enum.Parse: a member name, a number (even an undefined one), or for flags a comma-separated
// list of names. Failure → ArgumentException "Requested value 'X' was not found.".
template <DescribedEnum E> E EnumParse(std::string_view text, bool ignoreCase = false) {
    uint64_t bits = 0;
    auto status = detail::EnumParseText(EnumTableOf<E>(), text, ignoreCase, bits);
    if (status != detail::EnumParseStatus::Ok) detail::ThrowEnumParseError(EnumTableOf<E>(), status, text);
    return detail::EnumFromBits<E>(bits);
}

template <DescribedEnum E> std::optional<E> EnumTryParse(std::string_view text, bool ignoreCase = false) {
    uint64_t bits = 0;
    if (detail::EnumParseText(EnumTableOf<E>(), text, ignoreCase, bits) != detail::EnumParseStatus::Ok) {
        return std::nullopt;
    }
    return detail::EnumFromBits<E>(bits);
}

// Whether a member has exactly this value.
template <DescribedEnum E> bool IsDefined(E value) {
    auto bits = detail::EnumBits(value);
    for (const auto& entry : EnumTableOf<E>().Entries) {
        if (entry.Bits == bits) return true;
    }
    return false;
}

// Every member, in declared order.
template <DescribedEnum E> const std::vector<E>& EnumValues() {
    static const std::vector<E> values = [] {
        std::vector<E> v;
        for (const auto& entry : EnumTableOf<E>().Entries)
            v.push_back(detail::EnumFromBits<E>(entry.Bits));
        return v;
    }();
    return values;
}

// A member and the words a screen shows for it, one row of the table EnumLabel reads.
template <class E> struct EnumLabelText {
    E Value;
    std::string_view Text;
};

// The display text of a value from a small table of members and their words:
//   vt::EnumLabel(kind, {{TerminalKind::RailRamp, "Rail ramp"}, {TerminalKind::Cfs, "CFS"}})
// A value the table leaves out reads as its member's name (the number for a value no member names),
// or as `otherwise` where that is given.
template <DescribedEnum E>
std::string EnumLabel(E value, std::initializer_list<EnumLabelText<std::type_identity_t<E>>> texts) {
    for (const auto& row : texts) {
        if (row.Value == value) return std::string(row.Text);
    }
    return EnumName(value);
}

template <DescribedEnum E>
std::string EnumLabel(E value, std::initializer_list<EnumLabelText<std::type_identity_t<E>>> texts,
                      std::string_view otherwise) {
    for (const auto& row : texts) {
        if (row.Value == value) return std::string(row.Text);
    }
    return std::string(otherwise);
}

// .NET HasFlag: every bit of `flag` is set in `value` (so a zero flag is always present).
template <class E>
requires std::is_enum_v<E>
constexpr bool HasFlag(E value, E flag) {
    using U = std::underlying_type_t<E>;
    return (static_cast<U>(value) & static_cast<U>(flag)) == static_cast<U>(flag);
}

// Composite formatting of enums: "G"/"g"/"" the name (flags text for flags), "F"/"f" the flags
// text even for plain enums, "D"/"d" the number, "X"/"x" the hexadecimal digits of the type's width.
template <DescribedEnum E>
std::string ToString(E value, std::string_view format = {},
                     [[maybe_unused]] const CultureInfo& culture = CultureInfo::CurrentCulture()) {
    const auto& table = EnumTableOf<E>();
    auto bits = detail::EnumBits(value);
    if (format.empty() || format == "G" || format == "g") return detail::EnumText(table, bits);
    if (format == "D" || format == "d") return detail::EnumNumberText(table, bits);
    if (format == "F" || format == "f") {
        auto flagsTable = table;
        flagsTable.IsFlags = true;
        return detail::EnumText(flagsTable, bits);
    }
    if (format == "X" || format == "x") {
        uint64_t masked = table.Size >= 8 ? bits : (bits & ((uint64_t{1} << (8 * table.Size)) - 1));
        auto text = fmt::format("{:0{}x}", masked, 2 * table.Size);
        if (format == "X") {
            for (auto& c : text)
                c = static_cast<char>(c >= 'a' && c <= 'f' ? c - 'a' + 'A' : c);
        }
        return text;
    }
    detail::ThrowBadEnumFormat(format);
}

} // namespace vt

#define VT_DETAIL_ENUM_UNPAREN(...) __VA_ARGS__

// Describes a plain enum: its members (declared order) and its .NET full name.
#define VT_ENUM(E, FullNameText, Members)                                                                    \
    BOOST_DESCRIBE_ENUM(E, VT_DETAIL_ENUM_UNPAREN Members)                                                   \
    [[maybe_unused]] inline std::string_view VtTypeFullName(::vt::detail::TypeTag<E>) {                      \
        return FullNameText;                                                                                 \
    }                                                                                                        \
    [[maybe_unused]] constexpr bool VtEnumIsFlags(::vt::detail::TypeTag<E>) {                                \
        return false;                                                                                        \
    }

// Describes a flags enum and gives it the bit operators.
#define VT_FLAGS(E, FullNameText, Members)                                                                   \
    BOOST_DESCRIBE_ENUM(E, VT_DETAIL_ENUM_UNPAREN Members)                                                   \
    [[maybe_unused]] inline std::string_view VtTypeFullName(::vt::detail::TypeTag<E>) {                      \
        return FullNameText;                                                                                 \
    }                                                                                                        \
    [[maybe_unused]] constexpr bool VtEnumIsFlags(::vt::detail::TypeTag<E>) {                                \
        return true;                                                                                         \
    }                                                                                                        \
    [[maybe_unused]] constexpr E operator|(E a, E b) {                                                       \
        return static_cast<E>(static_cast<std::underlying_type_t<E>>(a) |                                    \
                              static_cast<std::underlying_type_t<E>>(b));                                    \
    }                                                                                                        \
    [[maybe_unused]] constexpr E operator&(E a, E b) {                                                       \
        return static_cast<E>(static_cast<std::underlying_type_t<E>>(a) &                                    \
                              static_cast<std::underlying_type_t<E>>(b));                                    \
    }                                                                                                        \
    [[maybe_unused]] constexpr E operator^(E a, E b) {                                                       \
        return static_cast<E>(static_cast<std::underlying_type_t<E>>(a) ^                                    \
                              static_cast<std::underlying_type_t<E>>(b));                                    \
    }                                                                                                        \
    [[maybe_unused]] constexpr E operator~(E a) {                                                            \
        return static_cast<E>(~static_cast<std::underlying_type_t<E>>(a));                                   \
    }                                                                                                        \
    [[maybe_unused]] constexpr E& operator|=(E& a, E b) {                                                    \
        return a = a | b;                                                                                    \
    }                                                                                                        \
    [[maybe_unused]] constexpr E& operator&=(E& a, E b) {                                                    \
        return a = a & b;                                                                                    \
    }                                                                                                        \
    [[maybe_unused]] constexpr E& operator^=(E& a, E b) {                                                    \
        return a = a ^ b;                                                                                    \
    }

// Declares `enum class E : Underlying` with the members in the order listed, numbered 0, 1, 2, ...,
// and describes it as VT_ENUM does.
#define VT_DEFINE_ENUM(E, Underlying, FullNameText, Members)                                                 \
    enum class E : Underlying { VT_DETAIL_ENUM_UNPAREN Members };                                            \
    VT_ENUM(E, FullNameText, Members)

// The first member is 0 (no flag set), the next 1, then 2, 4, 8, ...
#define VT_DETAIL_FLAG_MEMBER(r, Underlying, i, Member)                                                      \
    Member = BOOST_PP_IF(i, static_cast<Underlying>(uint64_t{1} << BOOST_PP_DEC(i)), 0),

// Declares a flags `enum class E : Underlying`: the first member 0, each further one the next bit;
// describes it and gives it the bit operators as VT_FLAGS does.
#define VT_DEFINE_FLAGS(E, Underlying, FullNameText, Members)                                                \
    enum class E : Underlying {                                                                              \
        BOOST_PP_SEQ_FOR_EACH_I(VT_DETAIL_FLAG_MEMBER, Underlying, BOOST_PP_TUPLE_TO_SEQ(Members))           \
    };                                                                                                       \
    VT_FLAGS(E, FullNameText, Members)

// fmt prints described enums by name, as .NET's ToString() does.
template <class E>
requires vt::DescribedEnum<E>
struct fmt::formatter<E, char> : fmt::formatter<std::string_view, char> {
    template <class Context> auto format(E value, Context& context) const {
        return fmt::formatter<std::string_view, char>::format(vt::EnumName(value), context);
    }
};
