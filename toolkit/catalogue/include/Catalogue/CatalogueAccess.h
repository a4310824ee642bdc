#pragma once

// What the generated catalogue accessors are made of. An accessor checks its target's type, checks
// and unwraps the value, then reads or writes exactly one member; values cross as vt::Object with no
// conversion. Elements travel boxed as std::shared_ptr<UiElement> and unbox to a base or derived type
// by dynamic cast; lists an object owns travel as vt::LiveList handles on the owner's own list.

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Toolkit/Core/ColorTypeName.h"
#include "Gfx/Color.h"
#include "Gfx/Image.h"
#include "Gfx/Point.h"
#include "Gfx/Rect.h"
#include "Gfx/Size.h"
#include "Toolkit/Core/TypeDescriptor.h"
#include "Toolkit/Core/UiElement.h"
#include "Toolkit/Views/ViewItem.h"
#include "vt/collections.h"
#include "vt/exception.h"
#include "vt/live_list.h"
#include "vt/object.h"
#include "vt/value.h"

// Names of the drawing values that members hold, as they cross in objects.
VT_TYPE_NAME_AS(Vantrel::Gfx::Rect, "SkiaSharp.SKRect")
VT_TYPE_NAME_AS(Vantrel::Gfx::Size, "SkiaSharp.SKSize")
VT_TYPE_NAME_AS(Vantrel::Gfx::Point, "SkiaSharp.SKPoint")
namespace Vantrel {
class UiScene;
}

VT_TYPE_NAME(Vantrel::UiScene)
VT_TYPE_NAME_AS(vt::CultureInfo, "System.Globalization.CultureInfo")

// A set an element owns crosses as a pointer to the element's own set.
template <class T>
requires vt::HasTypeName<T>
struct vt::TypeNameOf<std::set<T>> {
    static std::string Get() {
        return "System.Collections.Generic.SortedSet`1[" + std::string(TypeName<T>()) + "]";
    }
};
VT_TYPE_NAME_AS(Vantrel::Gfx::Image, "SkiaSharp.SKImage")

// A map kept in key order (text keys compare ordinally) crosses as the dictionary it is.
namespace vt {
template <class K, class V, class C, class A>
requires HasTypeName<K> && HasTypeName<V>
struct TypeNameOf<std::map<K, V, C, A>> {
    static std::string Get() { return detail::DictionaryName<K, V>(); }
};
template <class K, class V, class C, class A> inline constexpr bool PrintsAsTypeName<std::map<K, V, C, A>> = true;
} // namespace vt

// A pair of values crosses as the value tuple it is.
template <class A, class B>
requires vt::HasTypeName<A> && vt::HasTypeName<B>
struct vt::TypeNameOf<std::pair<A, B>> {
    static std::string Get() {
        return "System.ValueTuple`2[" + std::string(TypeName<A>()) + "," + std::string(TypeName<B>()) + "]";
    }
};

// A template crosses as the shared, unchangeable recipe the views hold.
namespace Vantrel {
class ItemTemplate;
}
VT_TYPE_NAME(Vantrel::ItemTemplate)
VT_TYPE_NAME_AS(std::shared_ptr<const Vantrel::ItemTemplate>, "Vantrel.ItemTemplate")

namespace Vantrel::Gfx {
size_t GetHashCode(const Color& value);
size_t GetHashCode(const Rect& value);
size_t GetHashCode(const Size& value);
size_t GetHashCode(const Point& value);
std::string ToString(const Size& value);
std::string ToString(const Point& value);
} // namespace Vantrel::Gfx

namespace Vantrel::Catalogue {

using ElementRef = std::shared_ptr<UiElement>;

[[noreturn]] void ThrowInvalidCast(std::string_view from, TypeHandle to);
[[noreturn]] void ThrowNullReference();

template <class T> inline constexpr bool IsElementClass = std::is_base_of_v<UiElement, T>;

// ---- Targets ---------------------------------------------------------------------------------

// The element as a T: null stays null (the member access fails later); any other type fails with
// an invalid-cast error.
template <class T> std::shared_ptr<T> ElementAs(const ElementRef& element, TypeHandle type) {
    if constexpr (std::is_same_v<T, UiElement>) {
        return element;
    } else {
        if (!element) return nullptr;
        if (auto typed = std::dynamic_pointer_cast<T>(element)) return typed;
        // The element is read once, outside typeid, so the operand has no side effect to evaluate.
        const UiElement& actual = *element;
        ThrowInvalidCast(vt::detail::DynamicTypeName(typeid(actual)), type);
    }
}

// Any object as a T: an element (or a type derived from it) or an item of exactly that type.
template <class T> std::shared_ptr<T> TargetAs(const vt::Object& target, TypeHandle type) {
    if (target.IsNull()) return nullptr;
    if constexpr (IsElementClass<T>) {
        if (const auto* element = target.TryAs<ElementRef>()) return ElementAs<T>(*element, type);
    } else {
        if (const auto* item = target.TryAs<std::shared_ptr<T>>()) return *item;
    }
    ThrowInvalidCast(target.TypeFullName(), type);
}

template <class T> T& Present(const std::shared_ptr<T>& target) {
    if (!target) ThrowNullReference();
    return *target;
}

// ---- Boxing values out ---------------------------------------------------------------------------

template <class T> using IsOptional = vt::detail::ValueIsOptional<T>;
template <class T> using IsShared = vt::detail::ValueIsSharedPtr<T>;
template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T> struct IsReadOnlyList : std::false_type {};
template <class T> struct IsReadOnlyList<vt::ReadOnlyList<T>> : std::true_type {};
template <class T> struct IsSet : std::false_type {};
template <class T> struct IsSet<std::set<T>> : std::true_type {};
template <class T> struct IsArray : std::false_type {};
template <class T, size_t N> struct IsArray<std::array<T, N>> : std::true_type {};
template <class T> using IsFunction = vt::detail::BoxIsFunction<T>;

// A text the element hands out by pointer, as an optional text.
inline std::optional<std::string> Optional(const std::string* text) {
    return text ? std::optional<std::string>(*text) : std::nullopt;
}

// The view's own item holding an object equal to `item`, so that a view which tracks its items by
// identity finds the one it shows; `item` itself when the view holds none.
inline ViewItem OwnItem(const std::vector<ViewItem>& items, ViewItem item) {
    if (!item) return item;
    for (const ViewItem& own : items)
        if (own && *own == *item) return own;
    return item;
}

// The items of a read-only list; none for no list.
template <class T> std::vector<T> Items(const vt::ReadOnlyList<T>& list) {
    return list.IsNull() ? std::vector<T>() : list.Vector();
}

// A value of any member type as an object. A list the owner holds is handed out live.
template <class Owner, class V> vt::Object Out(const std::shared_ptr<Owner>& owner, V&& value) {
    using T = std::remove_cvref_t<V>;
    if constexpr (std::is_same_v<T, vt::Object>) {
        return value;
    } else if constexpr (std::is_same_v<T, ViewItem>) {
        return value ? *value : vt::Object();
    } else if constexpr (std::is_same_v<T, std::vector<ViewItem>> && !std::is_lvalue_reference_v<V>) {
        std::vector<vt::Object> objects;
        objects.reserve(value.size());
        for (const ViewItem& item : value)
            objects.push_back(item ? *item : vt::Object());
        return vt::Object(vt::ReadOnlyList<vt::Object>(std::move(objects)));
    } else if constexpr (IsVector<T>::value && std::is_lvalue_reference_v<V>) {
        return vt::Object(vt::LiveList<typename T::value_type>(owner, value));
    } else if constexpr (IsVector<T>::value) {
        return vt::Object(vt::ReadOnlyList<typename T::value_type>(std::forward<V>(value)));
    } else if constexpr (IsSet<T>::value && std::is_lvalue_reference_v<V>) {
        return vt::Object(std::shared_ptr<T>(owner, const_cast<T*>(&value)));
    } else if constexpr (IsArray<T>::value) {
        return vt::Object(vt::ReadOnlyList<typename T::value_type>(
            std::vector<typename T::value_type>(value.begin(), value.end())));
    } else if constexpr (IsOptional<T>::value) {
        if (!value.has_value()) return vt::Object();
        // A value the accessor made is boxed as it is; only the owner's own optional is handed out.
        return Out(owner, *std::forward<V>(value));
    } else if constexpr (IsShared<T>::value) {
        if (!value) return vt::Object();
        if constexpr (IsElementClass<typename T::element_type>) {
            return vt::Object(ElementRef(value));
        } else {
            return vt::Object(T(value));
        }
    } else if constexpr (IsFunction<T>::value) {
        if (!value) return vt::Object();
        return vt::Object(T(value));
    } else {
        return vt::Object(T(std::forward<V>(value)));
    }
}

// ---- Unboxing values in --------------------------------------------------------------------------

// The object as a value of the member's own type M: a value type needs exactly its type (an enum and
// a 32-bit integer pass for each other) and fails on null; optional values, text, references, lists
// and callbacks take null as no value.
template <class M> M In(const vt::Object& value) {
    if constexpr (std::is_same_v<M, vt::Object>) {
        return value;
    } else if constexpr (std::is_same_v<M, ViewItem>) {
        if (value.IsNull()) return nullptr;
        return std::make_shared<const vt::Object>(value);
    } else if constexpr (IsOptional<M>::value) {
        if (value.IsNull()) return std::nullopt;
        return M(In<typename M::value_type>(value));
    } else if constexpr (std::is_same_v<M, std::string>) {
        // A text member here cannot hold null: no text stores the empty text.
        if (value.IsNull()) return std::string();
        return value.As<std::string>();
    } else if constexpr (IsShared<M>::value) {
        using P = typename M::element_type;
        if (value.IsNull()) return nullptr;
        if constexpr (IsElementClass<P>) {
            if (const auto* element = value.TryAs<ElementRef>())
                if (auto typed = std::dynamic_pointer_cast<P>(*element)) return typed;
            vt::detail::ThrowInvalidCast(value.TypeFullName(), vt::TypeName<M>());
        } else {
            return value.As<M>();
        }
    } else if constexpr (IsVector<M>::value) {
        // A list read from an element arrives as a handle on that element's list; it is copied in.
        if (value.IsNull()) return M();
        if (const auto* live = value.TryAs<vt::LiveList<typename M::value_type>>()) return live->Items();
        if (const auto* shared = value.TryAs<vt::ReadOnlyList<typename M::value_type>>())
            return shared->IsNull() ? M() : shared->Vector();
        return value.As<M>();
    } else if constexpr (IsReadOnlyList<M>::value) {
        if (value.IsNull()) return M();
        if (const auto* live = value.TryAs<vt::LiveList<typename M::value_type>>()) return M(live->Items());
        return value.As<M>();
    } else if constexpr (IsSet<M>::value) {
        // A set read from another element arrives as that element's own set; it is copied in.
        if (value.IsNull()) return M();
        if (const auto* shared = value.TryAs<std::shared_ptr<M>>()) return *shared ? **shared : M();
        return value.As<M>();
    } else if constexpr (IsFunction<M>::value) {
        if (value.IsNull()) return M();
        return value.As<M>();
    } else if constexpr (std::is_enum_v<M>) {
        if (value.IsNull()) ThrowNullReference();
        if (const M* exact = value.TryAs<M>()) return *exact;
        if (const int32_t* number = value.TryAs<int32_t>()) return static_cast<M>(*number);
        return value.As<M>();
    } else if constexpr (std::is_same_v<M, int32_t>) {
        if (value.IsNull()) ThrowNullReference();
        if (auto number = value.EnumValue()) return *number;
        return value.As<int32_t>();
    } else {
        if (value.IsNull()) ThrowNullReference();
        return value.As<M>();
    }
}

// The texts of a list of elements that show one text each (a header bar's badges).
template <class E> std::vector<std::string> TextsOf(const std::vector<std::shared_ptr<E>>& elements) {
    std::vector<std::string> texts;
    texts.reserve(elements.size());
    for (const auto& element : elements)
        if (!element) {
            texts.emplace_back();
        } else if constexpr (IsOptional<std::remove_cvref_t<decltype(element->Text())>>::value) {
            texts.push_back(element->Text().value_or(std::string()));
        } else {
            texts.push_back(std::string(element->Text()));
        }
    return texts;
}

// A collection attribute reads the element's own mutable list, which markup fills in place.
template <class R>
inline constexpr bool IsLiveList =
    std::is_lvalue_reference_v<R> && !std::is_const_v<std::remove_reference_t<R>> &&
    IsVector<std::remove_cvref_t<R>>::value;

// ---- The type check on each accessor -------------------------------------------------------------

// Tags the generator writes for value types whose C++ form may vary.
template <class T> struct ListOf {};
template <class T> struct SetOf {};
template <class K, class V> struct MapOf {};
template <class T> struct Fn {};

template <class Expected, class Actual> struct FitsT : std::is_same<Expected, Actual> {};

template <class Expected, class Actual>
inline constexpr bool Fits = FitsT<Expected, std::remove_cvref_t<Actual>>::value;

// Text: a member that may hold no text is an optional string.
template <> struct FitsT<std::string, std::optional<std::string>> : std::true_type {};
template <> struct FitsT<std::string, std::string_view> : std::true_type {};
// A data view's item is an object held by pointer.
template <> struct FitsT<vt::Object, ViewItem> : std::true_type {};

// A record the member may leave unset is held optional.
template <class X, class Y>
requires vt::DescribedRecord<X>
struct FitsT<X, std::optional<Y>> : std::bool_constant<Fits<X, Y>> {
};
template <class X, class Y>
struct FitsT<std::optional<X>, std::optional<Y>> : std::bool_constant<Fits<X, Y>> {};
template <class X, class Y> struct FitsT<std::vector<X>, std::vector<Y>> : std::bool_constant<Fits<X, Y>> {};
template <class X, class Y> struct FitsT<ListOf<X>, std::vector<Y>> : std::bool_constant<Fits<X, Y>> {};
template <class X, class Y> struct FitsT<ListOf<X>, vt::ReadOnlyList<Y>> : std::bool_constant<Fits<X, Y>> {};
template <class X, class Y> struct FitsT<ListOf<X>, vt::LiveList<Y>> : std::bool_constant<Fits<X, Y>> {};
template <class X, class Y> struct FitsT<ListOf<X>, ListOf<Y>> : std::bool_constant<Fits<X, Y>> {};
template <class X, class Y> struct FitsT<SetOf<X>, std::set<Y>> : std::bool_constant<Fits<X, Y>> {};
// A set the member may leave unset is held optional, or shared by pointer.
template <class X, class Y>
struct FitsT<SetOf<X>, std::optional<Y>> : std::bool_constant<Fits<SetOf<X>, Y>> {};
template <class X, class Y>
struct FitsT<SetOf<X>, std::shared_ptr<Y>> : std::bool_constant<Fits<SetOf<X>, Y>> {};
template <class X, class Y, class... R>
struct FitsT<SetOf<X>, std::unordered_set<Y, R...>> : std::bool_constant<Fits<X, Y>> {};
// A dictionary is a map kept in key order (text keys compare ordinally).
template <class K, class V, class K2, class V2, class... R>
struct FitsT<MapOf<K, V>, std::map<K2, V2, R...>> : std::bool_constant<Fits<K, K2> && Fits<V, V2>> {};
template <class A, class B, class C, class D>
struct FitsT<std::pair<A, B>, std::pair<C, D>> : std::bool_constant<Fits<A, C> && Fits<B, D>> {};
// Elements and items by pointer; a member may hold a more derived element than the row names.
template <class X, class Y>
struct FitsT<std::shared_ptr<X>, std::shared_ptr<Y>>
    : std::bool_constant<std::is_base_of_v<X, Y> || std::is_same_v<X, Y>> {};
// A callback sees the elements it is given by reference.
template <class X>
requires IsElementClass<X>
struct FitsT<std::shared_ptr<X>, X> : std::true_type {
};
template <class X, class Y, size_t N>
struct FitsT<ListOf<X>, std::array<Y, N>> : std::bool_constant<Fits<X, Y>> {};
template <class R, class... A, class R2, class... A2>
struct FitsT<Fn<R(A...)>, std::function<R2(A2...)>>
    : std::bool_constant<sizeof...(A) == sizeof...(A2) &&
                         (std::is_void_v<R> ? std::is_void_v<R2> : Fits<R, R2>)&&(Fits<A, A2>&&...)> {};

} // namespace Vantrel::Catalogue

namespace Vantrel::Catalogue {

// The entry points a row names: the target's type is checked first, then the member's accessor runs.
template <class T, vt::Object (*Get)(const std::shared_ptr<T>&), const TypeDescriptor* Type>
vt::Object MarkupGet(const ElementRef& element) {
    return Get(ElementAs<T>(element, Type));
}
template <class T, void (*Set)(const std::shared_ptr<T>&, const vt::Object&), const TypeDescriptor* Type>
void MarkupSet(const ElementRef& element, const vt::Object& value) {
    Set(ElementAs<T>(element, Type), value);
}
template <class T, vt::Object (*Get)(const std::shared_ptr<T>&), const TypeDescriptor* Type>
vt::Object InspectGet(const vt::Object& target) {
    return Get(TargetAs<T>(target, Type));
}
template <class T, void (*Set)(const std::shared_ptr<T>&, const vt::Object&), const TypeDescriptor* Type>
void InspectSet(const vt::Object& target, const vt::Object& value) {
    Set(TargetAs<T>(target, Type), value);
}

} // namespace Vantrel::Catalogue
