#pragma once

// OrderBy / ThenBy: stable sorts by keys, as LINQ's.
//   auto sorted = vt::OrderBy(orders, [](const Order& o) { return o.Day; })
//                     .ThenByDescending([](const Order& o) { return o.Amount; })
//                     .ToVector();
// Numbers, dates and decimals order by value, enums by number, false before true, null first,
// NaN first. Text keys must name their comparer (culture order for shown lists, ordinal where the
// order is a protocol's): the default for text differs between .NET and C++, so it is never implied.
// A comparer is a less-than predicate, a three-way function returning int, or an object with Compare.

#include <algorithm>
#include <cmath>
#include <functional>
#include <ranges>
#include <type_traits>
#include <utility>
#include <vector>

#include "vt/value.h"

namespace vt {

namespace detail {

template <class C, class K> int CompareKeys(const C& comparer, const K& a, const K& b) {
    if constexpr (requires {
                      { comparer(a, b) } -> std::same_as<bool>;
                  }) {
        return comparer(a, b) ? -1 : (comparer(b, a) ? 1 : 0);
    } else if constexpr (requires {
                             { comparer(a, b) } -> std::convertible_to<int>;
                         }) {
        return static_cast<int>(comparer(a, b));
    } else {
        return static_cast<int>(comparer.Compare(a, b));
    }
}

struct DefaultKeyOrder {
    template <class K> int operator()(const K& a, const K& b) const {
        static_assert(!StringLike<K>,
                      "text keys need an explicit comparer: vt::text::CultureComparer for shown "
                      "order, or an ordinal one");
        if constexpr (std::is_floating_point_v<K>) {
            if (std::isnan(a) || std::isnan(b)) return std::isnan(a) ? (std::isnan(b) ? 0 : -1) : 1;
        }
        if (a < b) return -1;
        if (b < a) return 1;
        return 0;
    }
};

} // namespace detail

template <class T> class OrderedSequence {
public:
    using value_type = T;
    using const_iterator = typename std::vector<T>::const_iterator;

    template <class F, class C>
    OrderedSequence(std::vector<T> items, F key, C comparer, bool descending) : m_items(std::move(items)) {
        AddKey(std::move(key), std::move(comparer), descending);
    }

    template <class F, class C = detail::DefaultKeyOrder> OrderedSequence ThenBy(F key, C comparer = {}) && {
        AddKey(std::move(key), std::move(comparer), false);
        return std::move(*this);
    }
    template <class F, class C = detail::DefaultKeyOrder>
    OrderedSequence ThenByDescending(F key, C comparer = {}) && {
        AddKey(std::move(key), std::move(comparer), true);
        return std::move(*this);
    }

    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }
    size_t size() const { return m_items.size(); }
    const std::vector<T>& Items() const& { return m_items; }
    std::vector<T> ToVector() && { return std::move(m_items); }
    std::vector<T> ToVector() const& { return m_items; }

private:
    template <class F, class C> void AddKey(F key, C comparer, bool descending) {
        m_keys.push_back(
            [key = std::move(key), comparer = std::move(comparer), descending](const T& a, const T& b) {
                int order = detail::CompareKeys(comparer, key(a), key(b));
                return descending ? -order : order;
            });
        // Sorting by every key so far; stability keeps equal items in their original order.
        std::ranges::stable_sort(m_items, [this](const T& a, const T& b) {
            for (const auto& compare : m_keys) {
                int order = compare(a, b);
                if (order != 0) return order < 0;
            }
            return false;
        });
    }

    std::vector<T> m_items;
    std::vector<std::function<int(const T&, const T&)>> m_keys;
};

template <std::ranges::input_range R, class F, class C = detail::DefaultKeyOrder>
auto OrderBy(R&& range, F key, C comparer = {}) {
    using T = std::remove_cvref_t<std::ranges::range_reference_t<R>>;
    std::vector<T> items;
    for (auto&& item : range)
        items.push_back(item);
    return OrderedSequence<T>(std::move(items), std::move(key), std::move(comparer), false);
}

template <std::ranges::input_range R, class F, class C = detail::DefaultKeyOrder>
auto OrderByDescending(R&& range, F key, C comparer = {}) {
    using T = std::remove_cvref_t<std::ranges::range_reference_t<R>>;
    std::vector<T> items;
    for (auto&& item : range)
        items.push_back(item);
    return OrderedSequence<T>(std::move(items), std::move(key), std::move(comparer), true);
}

// List.Sort / Array.Sort, made stable: sorts the vector in place by a key.
template <class T, class F, class C = detail::DefaultKeyOrder>
void SortBy(std::vector<T>& items, F key, C comparer = {}) {
    std::ranges::stable_sort(
        items, [&](const T& a, const T& b) { return detail::CompareKeys(comparer, key(a), key(b)) < 0; });
}

} // namespace vt
