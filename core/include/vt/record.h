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
// A record may extend another one, whose members it then has before its own (in equality, hashing,
// printing and JSON alike), the way a view of a record adds what only the view carries:
//
//   struct CompanyView : CompanyBody { bool IsComplete = false; };
//   VT_RECORD_ON(CompanyView, CompanyBody, "Vantrel.Administration.CompanyView", (IsComplete), ())
//
// Stored members take part in equality, hashing, printing and JSON; computed members are printed
// and written to JSON after the stored ones, unless the record gives its members' declared order:
//
//   VT_RECORD_ORDER(DocumentLine, (Id, Description, Quantity, UnitPrice, Amount, ChargeCodeId))
//
// names every stored and computed member once, and printing and JSON then follow that order.

#include <boost/describe/class.hpp>
#include <boost/describe/members.hpp>
#include <boost/describe/modifiers.hpp>
#include <boost/mp11/algorithm.hpp>

#include <fmt/format.h>

#include <ostream>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vt/value.h"

namespace vt {

// A record's members, those of the record it is based on (VT_RECORD_ON) first.
template <class R>
using StoredMembers =
    boost::describe::describe_members<R, boost::describe::mod_public | boost::describe::mod_inherited>;
template <class R>
using ComputedMembers = boost::describe::describe_members<R, boost::describe::mod_public | boost::describe::mod_function |
                                                                 boost::describe::mod_inherited>;

// The last segment of the record's .NET name, without a generic arity ("SettlementOutcome`1" prints
// as "SettlementOutcome"): what its printed form starts with.
template <class R> std::string_view RecordShortName() {
    auto full = TypeName<R>();
    auto arity = full.find('`');
    if (arity != std::string_view::npos) full = full.substr(0, arity);
    auto cut = full.find_last_of(".+");
    return cut == std::string_view::npos ? full : full.substr(cut + 1);
}

template <class R>
concept HasRecordOrder = requires {
    { VtRecordOrder(detail::TypeTag<R>{}) } -> std::convertible_to<std::span<const std::string_view>>;
};

// One member in declared order: a stored member's index among the stored ones, or a computed one's
// among the computed ones.
struct RecordMemberSlot {
    bool Computed = false;
    size_t Index = 0;
};

// The record's members in declared order: the order VT_RECORD_ORDER gives, else the stored members
// followed by the computed ones. An order that misses or repeats a member, or names one the record does
// not have, is a defect of the record's declaration and throws std::logic_error on first use.
template <class R> const std::vector<RecordMemberSlot>& RecordMemberOrder() {
    static const std::vector<RecordMemberSlot> slots = [] {
        std::vector<std::string_view> stored;
        std::vector<std::string_view> computed;
        boost::mp11::mp_for_each<StoredMembers<R>>([&](auto member) { stored.emplace_back(member.name); });
        boost::mp11::mp_for_each<ComputedMembers<R>>(
            [&](auto member) { computed.emplace_back(member.name); });
        std::vector<RecordMemberSlot> order;
        if constexpr (HasRecordOrder<R>) {
            std::vector<bool> usedStored(stored.size()), usedComputed(computed.size());
            for (auto name : VtRecordOrder(detail::TypeTag<R>{})) {
                bool found = false;
                for (size_t i = 0; i < stored.size() && !found; ++i) {
                    if (stored[i] == name && !usedStored[i]) {
                        usedStored[i] = found = true;
                        order.push_back({false, i});
                    }
                }
                for (size_t i = 0; i < computed.size() && !found; ++i) {
                    if (computed[i] == name && !usedComputed[i]) {
                        usedComputed[i] = found = true;
                        order.push_back({true, i});
                    }
                }
                if (!found) throw std::logic_error("record order names an unknown or repeated member");
            }
            if (order.size() != stored.size() + computed.size())
                throw std::logic_error("record order leaves out a member");
        } else {
            for (size_t i = 0; i < stored.size(); ++i)
                order.push_back({false, i});
            for (size_t i = 0; i < computed.size(); ++i)
                order.push_back({true, i});
        }
        return order;
    }();
    return slots;
}

// Calls `visit(name, value)` with one member of the record: a stored member's value as it is stored,
// a computed member's as it reads now.
template <class R, class F> void VisitRecordMember(const R& record, RecordMemberSlot slot, F&& visit) {
    if (!slot.Computed) {
        constexpr size_t count = boost::mp11::mp_size<StoredMembers<R>>::value;
        if constexpr (count > 0) {
            boost::mp11::mp_with_index<count>(slot.Index, [&](auto position) {
                using Member = boost::mp11::mp_at_c<StoredMembers<R>, decltype(position)::value>;
                visit(Member::name, record.*Member::pointer);
            });
        }
    } else {
        constexpr size_t count = boost::mp11::mp_size<ComputedMembers<R>>::value;
        if constexpr (count > 0) {
            boost::mp11::mp_with_index<count>(slot.Index, [&](auto position) {
                using Member = boost::mp11::mp_at_c<ComputedMembers<R>, decltype(position)::value>;
                visit(Member::name, (record.*Member::pointer)());
            });
        }
    }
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

// "Name { A = 1, B = x }": stored then computed members (or the record's declared order), each in its
// .NET text; "Name { }" when the record has no members.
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
    if constexpr (HasRecordOrder<R>) {
        for (auto slot : RecordMemberOrder<R>())
            VisitRecordMember(record, slot,
                              [&](const char* name, const auto& value) { append(name, ValueText(value)); });
    } else {
        boost::mp11::mp_for_each<StoredMembers<R>>(
            [&](auto member) { append(member.name, ValueText(record.*member.pointer)); });
        boost::mp11::mp_for_each<ComputedMembers<R>>(
            [&](auto member) { append(member.name, ValueText((record.*member.pointer)())); });
    }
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
#define VT_DETAIL_RECORD_CORE(Type, FullNameText, Members) VT_DETAIL_RECORD_CORE_ON(Type, (), FullNameText, Members)
#define VT_DETAIL_RECORD_CORE_ON(Type, Bases, FullNameText, Members)                                         \
    BOOST_DESCRIBE_STRUCT(Type, Bases, Members)                                                              \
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

// Describes a record that extends the record `Base` (a public base, itself described with VT_RECORD or
// VT_RECORD_ON): Stored and Computed are the members it adds, which follow the base's.
#define VT_RECORD_ON(Type, Base, FullNameText, Stored, Computed)                                             \
    VT_DETAIL_RECORD_CORE_ON(Type, (Base), FullNameText,                                                     \
                             (VT_DETAIL_RECORD_UNPAREN Stored, VT_DETAIL_RECORD_UNPAREN Computed))           \
    [[maybe_unused]] inline std::string ToString(const Type& record) {                                       \
        return ::vt::RecordToString(record);                                                                 \
    }

// Gives a record's stored and computed members in their declared order, for records whose computed
// members sit among the stored ones. Printing and JSON writing follow it; equality and reading do not
// depend on order. Stands in the record's namespace, after VT_RECORD.
#define VT_RECORD_ORDER(Type, Members)                                                                       \
    [[maybe_unused]] inline std::span<const std::string_view> VtRecordOrder(::vt::detail::TypeTag<Type>) {   \
        static constexpr std::string_view names[] = {                                                        \
            BOOST_DESCRIBE_PP_FOR_EACH(VT_DETAIL_RECORD_ORDER_ENTRY, ~, VT_DETAIL_RECORD_UNPAREN Members)};  \
        return names;                                                                                        \
    }
#define VT_DETAIL_RECORD_ORDER_ENTRY(data, Member) std::string_view(#Member),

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
