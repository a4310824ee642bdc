#pragma once

// Dictionaries and sets whose enumeration order is observable (JSON objects, shown lists, printed
// forms): insertion order, removal keeps the rest in order, re-adding a removed key appends it.
// Unlike .NET, a removal never frees a slot that a later addition would re-use, so the order is
// always plain insertion order.

#include <initializer_list>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "vt/exception.h"
#include "vt/value.h"

namespace vt {

namespace detail {
template <class Hash, class Eq>
concept TransparentLookup = requires {
    typename Hash::is_transparent;
    typename Eq::is_transparent;
};
[[noreturn]] void ThrowKeyNotFound(const std::string& keyText);
[[noreturn]] void ThrowDuplicateKey(const std::string& keyText);
} // namespace detail

template <class K, class V, class Hash = Hasher, class Eq = EqualTo> class OrderedMap {
public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<K, V>;
    using const_iterator = typename std::vector<value_type>::const_iterator;
    using iterator = const_iterator;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<value_type> items) {
        for (const auto& [key, value] : items)
            Add(key, value);
    }

    size_t size() const { return m_entries.size(); }
    int32_t Count() const { return static_cast<int32_t>(m_entries.size()); }
    bool empty() const { return m_entries.empty(); }
    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }

    // The indexer's get: KeyNotFoundException "The given key 'k' was not present in the dictionary.".
    template <class Q = K> const V& At(const Q& key) const {
        if (const V* value = TryGetValue(key)) return *value;
        detail::ThrowKeyNotFound(ValueText(key));
    }
    template <class Q = K> V& At(const Q& key) {
        if (V* value = TryGetValue(key)) return *value;
        detail::ThrowKeyNotFound(ValueText(key));
    }

    // Null when the key is absent.
    template <class Q = K> const V* TryGetValue(const Q& key) const {
        auto found = Find(key);
        return found == m_index.end() ? nullptr : &m_entries[found->second].second;
    }
    template <class Q = K> V* TryGetValue(const Q& key) {
        auto found = Find(key);
        return found == m_index.end() ? nullptr : &m_entries[found->second].second;
    }
    template <class Q = K> bool ContainsKey(const Q& key) const { return Find(key) != m_index.end(); }

    // A duplicate key → ArgumentException "An item with the same key has already been added. Key: k".
    void Add(K key, V value) {
        if (Find(key) != m_index.end()) detail::ThrowDuplicateKey(ValueText(key));
        Append(std::move(key), std::move(value));
    }
    bool TryAdd(K key, V value) {
        if (Find(key) != m_index.end()) return false;
        Append(std::move(key), std::move(value));
        return true;
    }
    // The indexer's set: replaces the value in place (keeping the first spelling of the key) or appends.
    void Set(K key, V value) {
        if (V* existing = TryGetValue(key)) {
            *existing = std::move(value);
            return;
        }
        Append(std::move(key), std::move(value));
    }
    template <class Q = K> bool Remove(const Q& key) {
        auto found = Find(key);
        if (found == m_index.end()) return false;
        size_t position = found->second;
        m_index.erase(found);
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(position));
        for (size_t i = position; i < m_entries.size(); ++i)
            m_index.find(m_entries[i].first)->second = i;
        return true;
    }
    void Clear() {
        m_entries.clear();
        m_index.clear();
    }

    std::vector<K> Keys() const {
        std::vector<K> keys;
        keys.reserve(m_entries.size());
        for (const auto& entry : m_entries)
            keys.push_back(entry.first);
        return keys;
    }
    std::vector<V> Values() const {
        std::vector<V> values;
        values.reserve(m_entries.size());
        for (const auto& entry : m_entries)
            values.push_back(entry.second);
        return values;
    }

    // Same entries in the same order.
    friend bool operator==(const OrderedMap& a, const OrderedMap& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.m_entries.size(); ++i) {
            if (!Eq{}(a.m_entries[i].first, b.m_entries[i].first) ||
                !ValueEquals(a.m_entries[i].second, b.m_entries[i].second)) {
                return false;
            }
        }
        return true;
    }

private:
    template <class Q> auto Find(const Q& key) const {
        if constexpr (std::is_same_v<Q, K> || detail::TransparentLookup<Hash, Eq>) {
            return m_index.find(key);
        } else {
            return m_index.find(K(key));
        }
    }
    void Append(K key, V value) {
        m_index.emplace(key, m_entries.size());
        m_entries.emplace_back(std::move(key), std::move(value));
    }

    std::vector<value_type> m_entries;
    std::unordered_map<K, size_t, Hash, Eq> m_index;
};

// A set in insertion order.
template <class T, class Hash = Hasher, class Eq = EqualTo> class OrderedSet {
public:
    using value_type = T;
    using const_iterator = typename std::vector<T>::const_iterator;
    using iterator = const_iterator;

    OrderedSet() = default;
    OrderedSet(std::initializer_list<T> items) {
        for (const auto& item : items)
            Add(item);
    }

    size_t size() const { return m_items.size(); }
    int32_t Count() const { return static_cast<int32_t>(m_items.size()); }
    bool empty() const { return m_items.empty(); }
    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }
    const std::vector<T>& Items() const { return m_items; }

    // False when the item was already present.
    bool Add(T item) {
        if (m_index.find(item) != m_index.end()) return false;
        m_index.emplace(item, m_items.size());
        m_items.push_back(std::move(item));
        return true;
    }
    bool Contains(const T& item) const { return m_index.find(item) != m_index.end(); }
    bool Remove(const T& item) {
        auto found = m_index.find(item);
        if (found == m_index.end()) return false;
        size_t position = found->second;
        m_index.erase(found);
        m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(position));
        for (size_t i = position; i < m_items.size(); ++i)
            m_index.find(m_items[i])->second = i;
        return true;
    }
    void Clear() {
        m_items.clear();
        m_index.clear();
    }

private:
    std::vector<T> m_items;
    std::unordered_map<T, size_t, Hash, Eq> m_index;
};

} // namespace vt
