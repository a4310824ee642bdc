#pragma once

// Records: immutable values with member-wise equality, a hash code that agrees with it and the
// .NET printed form. A record is an aggregate struct plus one macro line after it, in its namespace:
//
//   struct Appointment {
//       std::string Ref;
//       AppointmentKind Kind = AppointmentKind::ImportPickup;
//       std::optional<vt::DateTimeOffset> ChangedAt;
//       std::string Note() const;                  // computed member
//   };
//   VT_RECORD(Appointment, "Vantrel.Ziverur.Application.Appointment", (Ref, Kind, ChangedAt), (Note))
//
// Stored members take part in equality, hashing, printing and JSON; computed members are printed
// and written to JSON after the stored ones.

#include <boost/describe/class.hpp>
#include <boost/describe/members.hpp>
#include <boost/describe/modifiers.hpp>
#include <boost/mp11/algorithm.hpp>

#include <fmt/format.h>

#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "vt/value.h"

namespace vt {

template <class R> using StoredMembers = boost::describe::describe_members<R, boost::describe::mod_public>;
template <class R>
using ComputedMembers =
    boost::describe::describe_members<R, boost::describe::mod_public | boost::describe::mod_function>;

// The last segment of the record's .NET name: what its printed form starts with.
template <class R> std::string_view RecordShortName() {
    auto full = TypeName<R>();
    auto cut = full.find_last_of(".+");
    return cut == std::string_view::npos ? full : full.substr(cut + 1);
}

template <DescribedRecord R> bool RecordEquals(const R& a, const R& b) {
    bool equal = true;
    boost::mp11::mp_for_each<StoredMembers<R>>([&](auto member) {
        if (equal && !ValueEquals(a.*member.pointer, b.*member.pointer)) equal = false;
    });
    return equal;
}

template <DescribedRecord R> size_t RecordHash(const R& record) {
    size_t seed = 0;
    boost::mp11::mp_for_each<StoredMembers<R>>(
        [&](auto member) { seed = detail::HashCombine(seed, ValueHash(record.*member.pointer)); });
    return seed;
}

// "Name { A = 1, B = x }": stored then computed members, each in its .NET text; "Name { }" when
// the record has no members.
template <DescribedRecord R> std::string RecordToString(const R& record) {
    std::string text(RecordShortName<R>());
    text += " {";
    bool first = true;
    auto append = [&](const char* name, std::string value) {
        text += first ? " " : ", ";
        first = false;
        text += name;
        text += " = ";
        text += value;
    };
    boost::mp11::mp_for_each<StoredMembers<R>>(
        [&](auto member) { append(member.name, ValueText(record.*member.pointer)); });
    boost::mp11::mp_for_each<ComputedMembers<R>>(
        [&](auto member) { append(member.name, ValueText((record.*member.pointer)())); });
    text += " }";
    return text;
}

// The `with` expression: a copy of the record changed by `change`.
//   auto later = vt::With(appointment, [](auto& c) { c.Status = AppointmentStatus::Confirmed; });
template <class R, class F> R With(const R& record, F&& change) {
    R copy = record;
    std::forward<F>(change)(copy);
    return copy;
}

} // namespace vt

#define VT_DETAIL_RECORD_UNPAREN(...) __VA_ARGS__

// What every described record has: the description, the .NET full name, ==, GetHashCode and
// operator<< over its ToString.
#define VT_DETAIL_RECORD_CORE(Type, FullNameText, Members)                                                   \
    BOOST_DESCRIBE_STRUCT(Type, (), Members)                                                                 \
    [[maybe_unused]] inline std::string_view VtTypeFullName(::vt::detail::TypeTag<Type>) {                   \
        return FullNameText;                                                                                 \
    }                                                                                                        \
    [[maybe_unused]] constexpr bool VtRecordMarker(::vt::detail::TypeTag<Type>) {                            \
        return true;                                                                                         \
    }                                                                                                        \
    [[maybe_unused]] inline bool operator==(const Type& a, const Type& b) {                                  \
        return ::vt::RecordEquals(a, b);                                                                     \
    }                                                                                                        \
    [[maybe_unused]] inline std::size_t GetHashCode(const Type& record) {                                    \
        return ::vt::RecordHash(record);                                                                     \
    }                                                                                                        \
    std::string ToString(const Type& record);                                                                \
    [[maybe_unused]] inline std::ostream& operator<<(std::ostream& stream, const Type& record) {             \
        return stream << ToString(record);                                                                   \
    }

// Describes a record: its stored members, its computed members (const member functions taking no
// arguments) and its .NET full name. Gives it ==, GetHashCode, ToString and operator<<.
#define VT_RECORD(Type, FullNameText, Stored, Computed)                                                      \
    VT_DETAIL_RECORD_CORE(Type, FullNameText,                                                                \
                          (VT_DETAIL_RECORD_UNPAREN Stored, VT_DETAIL_RECORD_UNPAREN Computed))              \
    [[maybe_unused]] inline std::string ToString(const Type& record) {                                       \
        return ::vt::RecordToString(record);                                                                 \
    }

// A record whose printed form is its own: the record's code defines
// `std::string ToString(const Type&)` in the record's namespace (as a record that leaves a credential
// out does); operator<< and fmt use it.
#define VT_RECORD_OWN_TEXT(Type, FullNameText, Stored, Computed)                                             \
    VT_DETAIL_RECORD_CORE(Type, FullNameText,                                                                \
                          (VT_DETAIL_RECORD_UNPAREN Stored, VT_DETAIL_RECORD_UNPAREN Computed))

// fmt prints records in their printed form.
template <class R>
requires vt::DescribedRecord<R>
struct fmt::formatter<R, char> : fmt::formatter<std::string_view, char> {
    template <class Context> auto format(const R& record, Context& context) const {
        return fmt::formatter<std::string_view, char>::format(ToString(record), context);
    }
};

// Records as keys of standard unordered containers.
template <class R>
requires vt::DescribedRecord<R>
struct std::hash<R> {
    size_t operator()(const R& record) const { return vt::RecordHash(record); }
};
