#pragma once

// vt::Object: the boxed value of a .NET `object` slot (catalogue entries, markup values). It holds
// null or one value of any named type (bool, integers, double, text, Decimal, dates, enums, records)
// and knows that type's .NET name, so casts fail with .NET's message. Copies share the boxed value,
// which never changes.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "vt/exception.h"
#include "vt/type_name.h"
#include "vt/value.h"

namespace vt {

namespace detail {

// One address per boxed type: identifies the type without RTTI.
template <class T> struct BoxTypeKey { static constexpr char Key = 0; };

class BoxBase {
public:
    virtual ~BoxBase() = default;
    virtual const void* TypeKey() const = 0;
    virtual std::string_view TypeFullName() const = 0;
    virtual std::string ToString() const = 0;
    virtual bool Equals(const BoxBase& other) const = 0;
    virtual size_t Hash() const = 0;
};

template <class T> class Box final : public BoxBase {
public:
    explicit Box(T value) : Value(std::move(value)) {}
    const void* TypeKey() const override { return &BoxTypeKey<T>::Key; }
    std::string_view TypeFullName() const override { return TypeName<T>(); }
    std::string ToString() const override { return ValueText(Value); }
    bool Equals(const BoxBase& other) const override {
        return other.TypeKey() == TypeKey() && ValueEquals(Value, static_cast<const Box&>(other).Value);
    }
    size_t Hash() const override { return ValueHash(Value); }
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
