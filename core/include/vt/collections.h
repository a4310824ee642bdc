/*
 * Wraps a vector or an OrderedMap in a shared_ptr to const, so copying a handle copies a pointer
 * and leaves the items where they are. Constructors take the container by value and move it into
 * one shared allocation. Iteration and map lookups go through Vector() or Entries(), which
 * substitute a static empty container when the pointer is null. Below the handles, TypeNameOf
 * specialisations build .NET-style names from the element type names, and PrintsAsTypeName is
 * switched on for the same containers.
 */
#pragma once

// Collections with .NET meaning. ReadOnlyList and ReadOnlyMap are the list and map members of
// records: shared immutable handles, null by default, equal only to the same list (as .NET compares
// list members of records by reference). Reading a null handle behaves as reading an empty one.

#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "vt/exception.h"
#include "vt/ordered_map.h"
#include "vt/type_name.h"
#include "vt/value.h"

namespace vt {

namespace detail {
[[noreturn]] void ThrowIndexOutOfRange();
}

template <class T> class ReadOnlyList {
public:
    using value_type = T;
    using const_iterator = typename std::vector<T>::const_iterator;
    using iterator = const_iterator;

    // Null.
    ReadOnlyList() = default;
    // Implicit, so nullptr can be passed or assigned where a list is expected; m_items stays null.
    ReadOnlyList(std::nullptr_t) {}
    // Passing an lvalue copies the vector, so later changes to the caller's own vector do not
    // reach the list. An empty vector still gives a non-null handle.
    ReadOnlyList(std::vector<T> items) : m_items(std::make_shared<const std::vector<T>>(std::move(items))) {}
    // Empty braces pick the default constructor instead, so ReadOnlyList<T>{} is null while
    // Empty() is not.
    ReadOnlyList(std::initializer_list<T> items) : m_items(std::make_shared<const std::vector<T>>(items)) {}

    // A new empty (not null) list.
    static ReadOnlyList Empty() { return ReadOnlyList(std::vector<T>{}); }

    bool IsNull() const { return m_items == nullptr; }
    size_t size() const { return m_items ? m_items->size() : 0; }
    int32_t Count() const { return static_cast<int32_t>(size()); }
    bool empty() const { return size() == 0; }
    const_iterator begin() const { return Vector().begin(); }
    const_iterator end() const { return Vector().end(); }
    const T& operator[](size_t index) const {
        // For a null handle size() is 0, so this throws before m_items is dereferenced. A negative
        // int such as -1 converts to a huge size_t and throws too.
        if (index >= size()) detail::ThrowIndexOutOfRange();
        return (*m_items)[index];
    }
    // The items; an empty vector for a null list.
    const std::vector<T>& Vector() const {
        // A static, because the returned reference must outlive the call. It also gives begin()
        // and end() of a null list the same vector, so the two compare equal and loops run zero
        // times.
        static const std::vector<T> none;
        return m_items ? *m_items : none;
    }

    // Identity: the same list object (or both null).
    friend bool operator==(const ReadOnlyList& a, const ReadOnlyList& b) { return a.m_items == b.m_items; }
    // Hashes the address to agree with operator==: two lists with the same items but separate
    // allocations are different keys, while null handles hash alike.
    size_t GetHashCode() const { return std::hash<const void*>{}(m_items.get()); }

private:
    // Copies of a handle share ownership; the vector is freed with the last one, which ends the
    // life of references and iterators taken from it.
    std::shared_ptr<const std::vector<T>> m_items;
};

template <class K, class V, class Hash = Hasher, class Eq = EqualTo> class ReadOnlyMap {
public:
    using Map = OrderedMap<K, V, Hash, Eq>;
    using value_type = typename Map::value_type;
    using const_iterator = typename Map::const_iterator;
    using iterator = const_iterator;

    // Null.
    ReadOnlyMap() = default;
    ReadOnlyMap(std::nullptr_t) {}
    ReadOnlyMap(Map entries) : m_map(std::make_shared<const Map>(std::move(entries))) {}
    ReadOnlyMap(std::initializer_list<value_type> entries) : m_map(std::make_shared<const Map>(entries)) {}

    // Each call allocates its own map, so Empty() == Empty() is false, and neither side equals a
    // null handle.
    static ReadOnlyMap Empty() { return ReadOnlyMap(Map{}); }

    bool IsNull() const { return m_map == nullptr; }
    size_t size() const { return m_map ? m_map->size() : 0; }
    int32_t Count() const { return static_cast<int32_t>(size()); }
    bool empty() const { return size() == 0; }
    const_iterator begin() const { return Entries().begin(); }
    const_iterator end() const { return Entries().end(); }
    // Q passes the caller's key type through unconverted, so Hash and Eq must accept it; the
    // default K covers arguments such as braces, from which nothing can be deduced. A null handle
    // looks the key up in the empty map.
    template <class Q = K> const V& At(const Q& key) const { return Entries().At(key); }
    template <class Q = K> const V* TryGetValue(const Q& key) const { return Entries().TryGetValue(key); }
    template <class Q = K> bool ContainsKey(const Q& key) const { return Entries().ContainsKey(key); }
    // The entries; an empty map for a null handle.
    const Map& Entries() const {
        static const Map none;
        return m_map ? *m_map : none;
    }

    friend bool operator==(const ReadOnlyMap& a, const ReadOnlyMap& b) { return a.m_map == b.m_map; }
    size_t GetHashCode() const { return std::hash<const void*>{}(m_map.get()); }

private:
    std::shared_ptr<const Map> m_map;
};

// Dictionaries and sets that are never enumerated for output.
template <class K, class V> using Dictionary = std::unordered_map<K, V, Hasher, EqualTo>;
template <class T> using HashSet = std::unordered_set<T, Hasher, EqualTo>;

// .NET names: lists are List`1, maps Dictionary`2, sets HashSet`1.
template <class T> struct TypeNameOf<ReadOnlyList<T>> {
    static std::string Get() {
        // With int32_t elements this gives "System.Collections.Generic.List`1[System.Int32]"; a
        // std::vector of the same T gets the same name.
        return "System.Collections.Generic.List`1[" + std::string(TypeName<T>()) + "]";
    }
};
template <class T, class A> struct TypeNameOf<std::vector<T, A>> {
    static std::string Get() {
        return "System.Collections.Generic.List`1[" + std::string(TypeName<T>()) + "]";
    }
};
namespace detail {
// Only K and V enter the name, joined by a comma without a space, so maps that differ only in
// hash, equality or allocator share one name.
template <class K, class V> std::string DictionaryName() {
    return "System.Collections.Generic.Dictionary`2[" + std::string(TypeName<K>()) + "," +
           std::string(TypeName<V>()) + "]";
}
} // namespace detail
template <class K, class V, class H, class E> struct TypeNameOf<ReadOnlyMap<K, V, H, E>> {
    static std::string Get() { return detail::DictionaryName<K, V>(); }
};
template <class K, class V, class H, class E> struct TypeNameOf<OrderedMap<K, V, H, E>> {
    static std::string Get() { return detail::DictionaryName<K, V>(); }
};
template <class K, class V, class H, class E, class A> struct TypeNameOf<std::unordered_map<K, V, H, E, A>> {
    static std::string Get() { return detail::DictionaryName<K, V>(); }
};
template <class T, class H, class E, class A> struct TypeNameOf<std::unordered_set<T, H, E, A>> {
    static std::string Get() {
        return "System.Collections.Generic.HashSet`1[" + std::string(TypeName<T>()) + "]";
    }
};

// Each container given a TypeNameOf above has a matching flag here; keep the two sets in step when
// adding a container.
template <class T> inline constexpr bool PrintsAsTypeName<ReadOnlyList<T>> = true;
template <class T, class A> inline constexpr bool PrintsAsTypeName<std::vector<T, A>> = true;
template <class K, class V, class H, class E>
inline constexpr bool PrintsAsTypeName<ReadOnlyMap<K, V, H, E>> = true;
template <class K, class V, class H, class E>
inline constexpr bool PrintsAsTypeName<OrderedMap<K, V, H, E>> = true;
template <class K, class V, class H, class E, class A>
inline constexpr bool PrintsAsTypeName<std::unordered_map<K, V, H, E, A>> = true;
template <class T, class H, class E, class A>
inline constexpr bool PrintsAsTypeName<std::unordered_set<T, H, E, A>> = true;

} // namespace vt
