#pragma once

// The .NET full type name of a C++ type. Type names travel on the relay, into fault records and
// logging categories, so they are spelled exactly as .NET's Type.ToString() spells them.
//
// Where a name comes from, in order:
//   - a specialisation of vt::TypeNameOf<T> (VT_TYPE_NAME / VT_TYPE_NAME_AS, the primitives below,
//     the collections of vt/collections.h);
//   - the type's own `static constexpr std::string_view FullName` (exceptions);
//   - the VT_RECORD and VT_ENUM macros, found through VtTypeFullName(vt::detail::TypeTag<T>).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace vt {

class Decimal;
class Guid;
class DateTime;
class DateTimeOffset;
class DateOnly;
class TimeOnly;
class TimeSpan;
class Object;

namespace detail {
// An argument whose associated namespaces are those of T: lets the record and enum macros answer
// questions about T through argument-dependent lookup without matching derived types.
template <class T> struct TypeTag {};
} // namespace detail

// Specialise with `static std::string Get()` to give a type its name.
template <class T> struct TypeNameOf;

namespace detail {

template <class T>
concept HasTypeNameOf = requires {
    { TypeNameOf<T>::Get() } -> std::convertible_to<std::string>;
};
template <class T>
concept HasStaticFullName = requires {
    { T::FullName } -> std::convertible_to<std::string_view>;
};
template <class T>
concept HasAdlFullName = requires {
    { VtTypeFullName(TypeTag<T>{}) } -> std::convertible_to<std::string_view>;
};

// "A::B::C" → "A.B.C", for names derived from the C++ spelling.
std::string DottedName(std::string_view qualified);

} // namespace detail

template <class T>
concept HasTypeName = detail::HasTypeNameOf<std::remove_cv_t<T>> ||
    detail::HasStaticFullName<std::remove_cv_t<T>> || detail::HasAdlFullName<std::remove_cv_t<T>>;

// The .NET full name of T ("System.Int32", "Vantrel.Ziverur.Application.Appointment",
// "System.Nullable`1[System.Int32]"). Computed once per type.
template <class T> std::string_view TypeName() {
    using U = std::remove_cv_t<T>;
    static_assert(HasTypeName<U>,
                  "this type has no .NET name: describe it with VT_RECORD or VT_ENUM, give it "
                  "`static constexpr std::string_view FullName`, or declare VT_TYPE_NAME(Type)");
    static const std::string name = [] {
        if constexpr (detail::HasTypeNameOf<U>) {
            return std::string(TypeNameOf<U>::Get());
        } else if constexpr (detail::HasStaticFullName<U>) {
            return std::string(U::FullName);
        } else {
            return std::string(VtTypeFullName(detail::TypeTag<U>{}));
        }
    }();
    return name;
}

// Whether .NET treats the type as a value type: its nullable form is System.Nullable`1[T].
template <class T> inline constexpr bool IsValueType = std::is_arithmetic_v<T> || std::is_enum_v<T>;
template <> inline constexpr bool IsValueType<Decimal> = true;
template <> inline constexpr bool IsValueType<Guid> = true;
template <> inline constexpr bool IsValueType<DateTime> = true;
template <> inline constexpr bool IsValueType<DateTimeOffset> = true;
template <> inline constexpr bool IsValueType<DateOnly> = true;
template <> inline constexpr bool IsValueType<TimeOnly> = true;
template <> inline constexpr bool IsValueType<TimeSpan> = true;

// Values of these types print as their type name (.NET collections have no ToString of their own).
template <class T> inline constexpr bool PrintsAsTypeName = false;

#define VT_DETAIL_PRIMITIVE_NAME(Type, Name)                                                                 \
    template <> struct TypeNameOf<Type> {                                                                    \
        static std::string Get() { return Name; }                                                            \
    };

VT_DETAIL_PRIMITIVE_NAME(std::string, "System.String")
VT_DETAIL_PRIMITIVE_NAME(std::string_view, "System.String")
VT_DETAIL_PRIMITIVE_NAME(bool, "System.Boolean")
VT_DETAIL_PRIMITIVE_NAME(char16_t, "System.Char")
VT_DETAIL_PRIMITIVE_NAME(int8_t, "System.SByte")
VT_DETAIL_PRIMITIVE_NAME(uint8_t, "System.Byte")
VT_DETAIL_PRIMITIVE_NAME(int16_t, "System.Int16")
VT_DETAIL_PRIMITIVE_NAME(uint16_t, "System.UInt16")
VT_DETAIL_PRIMITIVE_NAME(int32_t, "System.Int32")
VT_DETAIL_PRIMITIVE_NAME(uint32_t, "System.UInt32")
VT_DETAIL_PRIMITIVE_NAME(int64_t, "System.Int64")
VT_DETAIL_PRIMITIVE_NAME(uint64_t, "System.UInt64")
VT_DETAIL_PRIMITIVE_NAME(float, "System.Single")
VT_DETAIL_PRIMITIVE_NAME(double, "System.Double")
VT_DETAIL_PRIMITIVE_NAME(Decimal, "System.Decimal")
VT_DETAIL_PRIMITIVE_NAME(Guid, "System.Guid")
VT_DETAIL_PRIMITIVE_NAME(DateTime, "System.DateTime")
VT_DETAIL_PRIMITIVE_NAME(DateTimeOffset, "System.DateTimeOffset")
VT_DETAIL_PRIMITIVE_NAME(DateOnly, "System.DateOnly")
VT_DETAIL_PRIMITIVE_NAME(TimeOnly, "System.TimeOnly")
VT_DETAIL_PRIMITIVE_NAME(TimeSpan, "System.TimeSpan")
VT_DETAIL_PRIMITIVE_NAME(Object, "System.Object")
#undef VT_DETAIL_PRIMITIVE_NAME

// A nullable value type is System.Nullable`1[T]; a nullable reference (text, a record) keeps its
// own name, as .NET has no wrapper type for those.
template <class T>
requires HasTypeName<T>
struct TypeNameOf<std::optional<T>> {
    static std::string Get() {
        if constexpr (IsValueType<T>) {
            return "System.Nullable`1[" + std::string(TypeName<T>()) + "]";
        } else {
            return std::string(TypeName<T>());
        }
    }
};

// Objects held by pointer are named by what they point to.
template <class T>
requires HasTypeName<T>
struct TypeNameOf<std::shared_ptr<T>> {
    static std::string Get() { return std::string(TypeName<T>()); }
};

// Callbacks are named as .NET's delegates: System.Action`2[A,B], System.Func`2[A,R].
template <class R, class... Args>
requires(HasTypeName<std::remove_cvref_t<Args>>&&...) &&
    (std::is_void_v<R> || HasTypeName<R>)struct TypeNameOf<std::function<R(Args...)>> {
    static std::string Get() {
        std::string names;
        ((names += (names.empty() ? "" : ",") + std::string(TypeName<std::remove_cvref_t<Args>>())), ...);
        if constexpr (std::is_void_v<R>) {
            if constexpr (sizeof...(Args) == 0) return "System.Action";
            return "System.Action`" + std::to_string(sizeof...(Args)) + "[" + names + "]";
        } else {
            names += (names.empty() ? "" : ",") + std::string(TypeName<R>());
            return "System.Func`" + std::to_string(sizeof...(Args) + 1) + "[" + names + "]";
        }
    }
};

} // namespace vt

// Names a class from its C++ qualified name (`::` → `.`). Use at global namespace scope:
//   VT_TYPE_NAME(Vantrel::Ziverur::OrdersPage)
#define VT_TYPE_NAME(Type)                                                                                   \
    template <> struct vt::TypeNameOf<Type> {                                                                \
        static std::string Get() { return ::vt::detail::DottedName(#Type); }                                 \
    };

// Names a class whose .NET name is not its C++ spelling, such as a nested class:
//   VT_TYPE_NAME_AS(Vantrel::HostThread::PumpContext, "Vantrel.HostThread+PumpContext")
#define VT_TYPE_NAME_AS(Type, FullName)                                                                      \
    template <> struct vt::TypeNameOf<Type> {                                                                \
        static std::string Get() { return FullName; }                                                        \
    };
