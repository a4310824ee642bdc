/*
 * Guards one unordered_map with a shared_mutex: lookups and counts take the lock shared, so
 * readers run together, while changes take it exclusively. Values are handed out as copies or
 * moved out, not by reference, because an entry may change or vanish once the lock is released.
 * The factory form of GetOrAdd and AddOrUpdate are built from the smaller locked calls and hold no
 * lock between them, so they must cope with other threads acting in the gaps.
 */
#pragma once

// A map shared between threads. Each call is atomic on its own; factories run outside the lock, so a
// GetOrAdd factory may run more than once for one key (only one result is kept), as in .NET.

#include "vt/exception.h"

#include <fmt/format.h>

#include <functional>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vt {

template <class K, class V, class Hash = std::hash<K>, class Equal = std::equal_to<K>>
class ConcurrentDictionary {
public:
    ConcurrentDictionary() = default;
    ConcurrentDictionary(const ConcurrentDictionary&) = delete;
    ConcurrentDictionary& operator=(const ConcurrentDictionary&) = delete;

    // A key already present keeps its value and the result is false. Search and insertion share
    // one exclusive lock, so threads racing to add the same key cannot both succeed.
    bool TryAdd(const K& key, V value) {
        std::unique_lock lock(m_mutex);
        return m_map.try_emplace(key, std::move(value)).second;
    }
    // On a miss, value keeps whatever the caller had in it.
    bool TryGetValue(const K& key, V& value) const {
        std::shared_lock lock(m_mutex);
        auto it = m_map.find(key);
        if (it == m_map.end()) return false;
        value = it->second;
        return true;
    }
    std::optional<V> TryGetValue(const K& key) const {
        std::shared_lock lock(m_mutex);
        auto it = m_map.find(key);
        if (it == m_map.end()) return std::nullopt;
        return it->second;
    }
    bool TryRemove(const K& key, V& removed) {
        std::unique_lock lock(m_mutex);
        auto it = m_map.find(key);
        if (it == m_map.end()) return false;
        // The value must be moved out before erase destroys the entry.
        removed = std::move(it->second);
        m_map.erase(it);
        return true;
    }
    bool TryRemove(const K& key) {
        std::unique_lock lock(m_mutex);
        return m_map.erase(key) > 0;
    }
    // Replaces the value only when it still equals comparison.
    bool TryUpdate(const K& key, V newValue, const V& comparison) {
        std::unique_lock lock(m_mutex);
        auto it = m_map.find(key);
        // Comparing and replacing under one exclusive lock is what AddOrUpdate relies on to detect
        // a change made since its read.
        if (it == m_map.end() || !(it->second == comparison)) return false;
        it->second = std::move(newValue);
        return true;
    }

    V GetOrAdd(const K& key, V value) {
        std::unique_lock lock(m_mutex);
        // try_emplace yields the entry whether old or new; the returned copy is made before the
        // lock is released.
        return m_map.try_emplace(key, std::move(value)).first->second;
    }
    V GetOrAdd(const K& key, const std::function<V(const K&)>& factory) {
        if (auto existing = TryGetValue(key)) return *existing;
        auto made = factory(key);
        // Checks again under the lock: if two threads make 1 and 2 and the 1 is stored first, the
        // 2 is dropped and both return 1.
        return GetOrAdd(key, std::move(made));
    }
    // Optimistic retry. If the value is 5 and update adds 1, but another thread stores 7
    // meanwhile, TryUpdate fails and the next round stores 8. So update may run several times and
    // should have no side effects. addValue is copied rather than moved, since a lost TryAdd may
    // need it again.
    V AddOrUpdate(const K& key, V addValue, const std::function<V(const K&, const V&)>& update) {
        for (;;) {
            if (auto existing = TryGetValue(key)) {
                auto updated = update(key, *existing);
                if (TryUpdate(key, updated, *existing)) return updated;
            } else if (TryAdd(key, addValue)) {
                return addValue;
            }
        }
    }

    // The indexer: reading a missing key throws KeyNotFoundException; Set adds or replaces.
    V Get(const K& key) const {
        if (auto value = TryGetValue(key)) return *value;
        // The message names the key only when fmt can format K; other key types still compile and
        // get the default message.
        if constexpr (fmt::is_formattable<K>::value)
            throw KeyNotFoundException(
                fmt::format("The given key '{}' was not present in the dictionary.", key));
        else
            throw KeyNotFoundException();
    }
    void Set(const K& key, V value) {
        std::unique_lock lock(m_mutex);
        m_map.insert_or_assign(key, std::move(value));
    }

    bool ContainsKey(const K& key) const {
        std::shared_lock lock(m_mutex);
        return m_map.contains(key);
    }
    size_t Count() const {
        std::shared_lock lock(m_mutex);
        return m_map.size();
    }
    bool IsEmpty() const { return Count() == 0; }
    void Clear() {
        std::unique_lock lock(m_mutex);
        m_map.clear();
    }
    // A copy of every entry at one moment, in no particular order.
    std::vector<std::pair<K, V>> Snapshot() const {
        // Writers wait until the whole copy is built.
        std::shared_lock lock(m_mutex);
        return {m_map.begin(), m_map.end()};
    }

private:
    // Mutable so that const readers can lock it.
    mutable std::shared_mutex m_mutex;
    std::unordered_map<K, V, Hash, Equal> m_map;
};

} // namespace vt
