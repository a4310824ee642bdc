#pragma once

// vt::Object: the boxed value of a .NET `object` slot (catalogue entries, markup values). It holds
// null or one value of any named type (bool, integers, double, text, Decimal, dates, enums, records)
// and knows that type's .NET name, so casts fail with .NET's message. Copies share the boxed value,
// which never changes.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "vt/exception.h"
#include "vt/type_name.h"
#include "vt/value.h"

namespace vt {

class ILiveList;

namespace detail {

// One address per boxed type: identifies the type without RTTI.
template <class T> struct BoxTypeKey { static constexpr char Key = 0; };

// The .NET name of an object's run-time class, from its C++ name ("Vantrel::Button" →
// "Vantrel.Button"); computed once per class.
std::string_view DynamicTypeName(const std::type_info& type);

template <class T> struct BoxIsFunction : std::false_type {};
template <class F> struct BoxIsFunction<std::function<F>> : std::true_type {};

// What the box can ask of its value. A value without equality (a callback, a class with no
// operator==) equals only its own box; one without a hash code of its own hashes alike when equal; one
// without a text form prints its type name, as .NET's object.ToString() does.
template <class T>
concept BoxEquatable =
    !BoxIsFunction<T>::value && (std::is_floating_point_v<T> || ValueIsOptional<T>::value ||
                                 ValueIsSharedPtr<T>::value || ValueIsPair<T>::value || requires(const T& a) {
                                     { a == a } -> std::convertible_to<bool>;
                                 });
template <class T>
concept BoxHashable = StringLike<T> || std::is_arithmetic_v<T> || std::is_enum_v<T> ||
    ValueIsOptional<T>::value || ValueIsSharedPtr<T>::value || ValueIsPair<T>::value || requires(const T& v) {
    { v.GetHashCode() } -> std::convertible_to<size_t>;
} || requires(const T& v) {
    { GetHashCode(v) } -> std::convertible_to<size_t>;
} || requires(const T& v) {
    { std::hash<T>{}(v) } -> std::convertible_to<size_t>;
} || requires(const T& v) {
    v.begin() != v.end();
};
template <class T>
concept BoxPrintable = StringLike<T> || std::is_arithmetic_v<T> || DescribedEnum<T> ||
    ValueIsOptional<T>::value || ValueIsSharedPtr<T>::value || PrintsAsTypeName<T> || DescribedRecord<T> ||
    requires(const T& v) {
    { v.ToString() } -> std::convertible_to<std::string>;
} || requires(const T& v) {
    { ToString(v) } -> std::convertible_to<std::string>;
} || requires(const T& v, const CultureInfo& culture) {
    { ToString(v, std::string_view{}, culture) } -> std::convertible_to<std::string>;
};

class BoxBase {
public:
    virtual ~BoxBase() = default;
    virtual const void* TypeKey() const = 0;
    virtual std::string_view TypeFullName() const = 0;
    virtual std::string ToString() const = 0;
    virtual bool Equals(const BoxBase& other) const = 0;
    virtual size_t Hash() const = 0;
    // The value of a boxed enum stored as a 32-bit integer.
    virtual std::optional<int32_t> EnumValue() const { return std::nullopt; }
    virtual const ILiveList* LiveList() const { return nullptr; }
};

template <class T> class Box final : public BoxBase {
public:
    explicit Box(T value) : Value(std::move(value)) {}
    const void* TypeKey() const override { return &BoxTypeKey<T>::Key; }
    std::string_view TypeFullName() const override {
        // An object held through a pointer to its base is named by what it really is.
        if constexpr (ValueIsSharedPtr<T>::value) {
            if constexpr (std::is_polymorphic_v<typename T::element_type>) {
                if (Value) return DynamicTypeName(typeid(*Value));
            }
        }
        return TypeName<T>();
    }
    std::string ToString() const override {
        if constexpr (BoxPrintable<T>) {
            return ValueText(Value);
        } else {
            return std::string(TypeName<T>());
        }
    }
    bool Equals(const BoxBase& other) const override {
        if constexpr (BoxEquatable<T>) {
            return other.TypeKey() == TypeKey() && ValueEquals(Value, static_cast<const Box&>(other).Value);
        } else {
            return &other == this;
        }
    }
    size_t Hash() const override {
        if constexpr (!BoxEquatable<T>) {
            return std::hash<const void*>{}(this);
        } else if constexpr (BoxHashable<T>) {
            return ValueHash(Value);
        } else {
            return 0;
        }
    }
    std::optional<int32_t> EnumValue() const override {
        if constexpr (std::is_enum_v<T>) {
            if constexpr (std::is_same_v<std::underlying_type_t<T>, int32_t>)
                return static_cast<int32_t>(Value);
        }
        return std::nullopt;
    }
    const ILiveList* LiveList() const override {
        if constexpr (std::is_class_v<T> && std::is_base_of_v<ILiveList, T>) {
            return &Value;
        } else {
            return nullptr;
        }
    }
    const T Value;
};

// What a value is stored as: text of any spelling is a std::string.
template <class T>
using Boxed = std::conditional_t<std::is_convertible_v<const std::decay_t<T>&, std::string_view>, std::string,
                                 std::decay_t<T>>;

[[noreturn]] void ThrowInvalidCast(std::string_view from, std::string_view to);
[[noreturn]] void ThrowNullUnbox();

} // namespace detail

class Object {
public:
    // Null.
    Object() = default;
    Object(std::nullptr_t) {}
    template <class T>
    requires(!std::is_same_v<std::decay_t<T>, Object> && !std::is_same_v<std::decay_t<T>, std::nullptr_t> &&
             HasTypeName<detail::Boxed<T>>)
        Object(T&& value) // NOLINT(google-explicit-constructor): boxing is implicit in .NET
        : m_box(std::make_shared<const detail::Box<detail::Boxed<T>>>(
              detail::Boxed<T>(std::forward<T>(value)))) {}

    bool IsNull() const { return m_box == nullptr; }
    explicit operator bool() const { return m_box != nullptr; }

    // The .NET full name of the content ("System.Int32"); empty for null.
    std::string_view TypeFullName() const { return m_box ? m_box->TypeFullName() : std::string_view(); }

    template <class T> bool Is() const { return m_box && m_box->TypeKey() == &detail::BoxTypeKey<T>::Key; }

    // The content when it is a T, otherwise null.
    template <class T> const T* TryAs() const {
        if (!Is<T>()) return nullptr;
        return &static_cast<const detail::Box<T>&>(*m_box).Value;
    }

    // The cast `(T)obj`: a different type → InvalidCastException "Unable to cast object of type
    // 'System.String' to type 'System.Double'."; null → NullReferenceException, except for
    // As<std::optional<T>>(), which gives an empty optional.
    template <class T> T As() const {
        if constexpr (detail::ValueIsOptional<T>::value) {
            if (!m_box) return std::nullopt;
            return As<typename T::value_type>();
        } else {
            if (!m_box) detail::ThrowNullUnbox();
            if (const T* value = TryAs<T>()) return *value;
            detail::ThrowInvalidCast(m_box->TypeFullName(), TypeName<T>());
        }
    }

    // The value of a boxed enum whose values are 32-bit integers; nothing for any other content.
    std::optional<int32_t> EnumValue() const { return m_box ? m_box->EnumValue() : std::nullopt; }

    // The list behind a boxed vt::LiveList, whatever its item type; null for any other content.
    const ILiveList* AsLiveList() const { return m_box ? m_box->LiveList() : nullptr; }

    // Whether both hold the very same boxed value (copies of one object), not merely equal ones.
    bool SameBox(const Object& other) const { return m_box == other.m_box; }

    // The content's ToString() under the current culture; empty for null.
    std::string ToString() const { return m_box ? m_box->ToString() : std::string(); }

    // object.Equals: same type and equal values (a boxed 1 and a boxed 1L differ); null equals null.
    friend bool operator==(const Object& a, const Object& b) {
        if (!a.m_box || !b.m_box) return a.m_box == b.m_box;
        return a.m_box == b.m_box || a.m_box->Equals(*b.m_box);
    }
    size_t GetHashCode() const { return m_box ? m_box->Hash() : 0; }

private:
    std::shared_ptr<const detail::BoxBase> m_box;
};

} // namespace vt
