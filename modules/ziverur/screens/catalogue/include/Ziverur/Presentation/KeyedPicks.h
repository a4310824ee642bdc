#pragma once

// The entries ticked in a catalogue dialog, each under its key (ordinal) at most once, in pick order:
// what Add sends, whatever page or filter shows now.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::Ziverur::Presentation {

template <class T> class KeyedPicks final {
public:
    using KeyFunction = std::function<std::string(const T&)>;

    explicit KeyedPicks(KeyFunction key) : m_key(std::move(key)) {}

    bool Has(const std::string& key) const { return Find(key) != m_entries.end(); }
    // Picks the entry, last; an entry already picked keeps its place.
    void Add(const T& entry) {
        if (!Has(m_key(entry))) m_entries.push_back(entry);
    }
    void Remove(const std::string& key) {
        if (auto found = Find(key); found != m_entries.end()) m_entries.erase(found);
    }
    void Set(const T& entry, bool picked) {
        if (picked)
            Add(entry);
        else
            Remove(m_key(entry));
    }
    void Clear() { m_entries.clear(); }
    const std::vector<T>& Entries() const { return m_entries; }
    int32_t Count() const { return static_cast<int32_t>(m_entries.size()); }
    std::string KeyOf(const T& entry) const { return m_key(entry); }

private:
    typename std::vector<T>::const_iterator Find(const std::string& key) const {
        return std::find_if(m_entries.begin(), m_entries.end(), [&](const T& e) { return m_key(e) == key; });
    }

    KeyFunction m_key;
    std::vector<T> m_entries;
};

} // namespace Vantrel::Ziverur::Presentation
