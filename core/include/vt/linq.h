/*
 * Makes a single forward pass over a range and returns a value, an optional or a newly built
 * container holding copies of the elements. Searches take an optional predicate and reductions an
 * optional selector; default function objects in detail stand in for a call without one, and
 * First, Last and Single also test for that default type to choose which error to throw. Failures
 * go through helpers that never return. Removing duplicates and grouping pair a hash container,
 * used for lookup, with a vector that keeps the order.
 */
#pragma once

// The sequence helpers std::ranges lacks, with .NET's semantics and messages. Filtering, mapping and
// the like stay std::views; these materialise or reduce. Sorting is always stable.

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <optional>
#include <ranges>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "vt/collections.h"
#include "vt/exception.h"
#include "vt/value.h"

namespace vt {

namespace detail {
// Being noreturn lets First, Last and Single end on one of these calls without a return value
// after it.
[[noreturn]] void ThrowNoElements();
[[noreturn]] void ThrowMoreThanOneElement();
[[noreturn]] void ThrowNoMatch();
[[noreturn]] void ThrowMoreThanOneMatch();
[[noreturn]] void ThrowSumOverflow();

// Strips the reference and const, so a range yielding const std::string& gives std::string and
// results do not point into the range.
template <class R> using Element = std::remove_cvref_t<std::ranges::range_reference_t<R>>;
// Hands back a reference to its argument, so callers copy the result while the item is still
// alive.
struct Identity {
    template <class T> const T& operator()(const T& value) const { return value; }
};
// Doubles as a marker: finding this exact type as P means the caller gave no predicate.
struct AnyItem {
    template <class T> bool operator()(const T&) const { return true; }
};
} // namespace detail

template <std::ranges::input_range R> auto ToVector(R&& range) {
    std::vector<detail::Element<R>> items;
    // Allocates once when the length is known up front; a filtered view has no size, so there the
    // vector grows as it goes.
    if constexpr (std::ranges::sized_range<R>) items.reserve(std::ranges::size(range));
    for (auto&& item : range)
        items.push_back(item);
    return items;
}

// Empty → InvalidOperationException "Sequence contains no elements."; with a predicate and no match
// → "Sequence contains no matching element.".
template <std::ranges::input_range R, class P = detail::AnyItem>
detail::Element<R> First(R&& range, P predicate = {}) {
    bool any = false;
    for (auto&& item : range) {
        any = true;
        if (predicate(item)) return item;
    }
    // Without a predicate the first item always matches, so getting here means the range was
    // empty.
    if constexpr (std::is_same_v<P, detail::AnyItem>) detail::ThrowNoElements();
    if (!any) detail::ThrowNoElements();
    detail::ThrowNoMatch();
}

// Nothing found is nullopt rather than a default T, so a found 0 stays distinct from no result.
template <std::ranges::input_range R, class P = detail::AnyItem>
std::optional<detail::Element<R>> FirstOrDefault(R&& range, P predicate = {}) {
    for (auto&& item : range) {
        if (predicate(item)) return item;
    }
    return std::nullopt;
}

template <std::ranges::input_range R, class P = detail::AnyItem>
detail::Element<R> Last(R&& range, P predicate = {}) {
    std::optional<detail::Element<R>> last;
    bool any = false;
    // An input range cannot be read backwards, so the whole range is walked and each match
    // replaces the one before.
    for (auto&& item : range) {
        any = true;
        if (predicate(item)) last = item;
    }
    if (last) return std::move(*last);
    if (!any || std::is_same_v<P, detail::AnyItem>) detail::ThrowNoElements();
    detail::ThrowNoMatch();
}

template <std::ranges::input_range R, class P = detail::AnyItem>
std::optional<detail::Element<R>> LastOrDefault(R&& range, P predicate = {}) {
    std::optional<detail::Element<R>> last;
    for (auto&& item : range) {
        if (predicate(item)) last = item;
    }
    return last;
}

// Exactly one (matching) element; several → "Sequence contains more than one element.".
template <std::ranges::input_range R, class P = detail::AnyItem>
detail::Element<R> Single(R&& range, P predicate = {}) {
    constexpr bool plain = std::is_same_v<P, detail::AnyItem>;
    std::optional<detail::Element<R>> found;
    bool any = false;
    for (auto&& item : range) {
        any = true;
        if (!predicate(item)) continue;
        // Throws at the second match without reading the rest: {1, 2, 3} with x > 1 keeps 2, then
        // throws on 3.
        if (found) plain ? detail::ThrowMoreThanOneElement() : detail::ThrowMoreThanOneMatch();
        found = item;
    }
    if (found) return std::move(*found);
    if (!any || plain) detail::ThrowNoElements();
    detail::ThrowNoMatch();
}

namespace detail {
// .NET's Max: NaN loses to every number; Min: NaN wins.
template <class T> bool Greater(const T& a, const T& b) {
    // Only floating types can hold NaN; other types need nothing more than operator<.
    if constexpr (std::is_floating_point_v<T>) {
        if (std::isnan(b)) return !std::isnan(a);
    }
    return b < a;
}
template <class T> bool Less(const T& a, const T& b) {
    if constexpr (std::is_floating_point_v<T>) {
        // A NaN candidate replaces a number but not another NaN, and below no number is less than
        // NaN, so once found it stays.
        if (std::isnan(a)) return !std::isnan(b);
    }
    return a < b;
}
} // namespace detail

template <std::ranges::input_range R, class F = detail::Identity> auto Max(R&& range, F selector = {}) {
    using V = std::remove_cvref_t<std::invoke_result_t<F, std::ranges::range_reference_t<R>>>;
    std::optional<V> best;
    for (auto&& item : range) {
        V value = selector(item);
        // The comparison is strict, so among equal values the first one is kept.
        if (!best || detail::Greater(value, *best)) best = std::move(value);
    }
    if (!best) detail::ThrowNoElements();
    return std::move(*best);
}

template <std::ranges::input_range R, class F = detail::Identity> auto Min(R&& range, F selector = {}) {
    using V = std::remove_cvref_t<std::invoke_result_t<F, std::ranges::range_reference_t<R>>>;
    std::optional<V> best;
    for (auto&& item : range) {
        V value = selector(item);
        if (!best || detail::Less(value, *best)) best = std::move(value);
    }
    if (!best) detail::ThrowNoElements();
    return std::move(*best);
}

// Integer sums are checked (OverflowException); floating sums are plain; decimal sums are exact
// (the Decimal type throws on overflow itself).
template <std::ranges::input_range R, class F = detail::Identity> auto Sum(R&& range, F selector = {}) {
    using V = std::remove_cvref_t<std::invoke_result_t<F, std::ranges::range_reference_t<R>>>;
    // The total has the selector's own type and starts at zero, so an empty range sums to zero,
    // and int items overflow at the int limit even where a 64-bit total would fit.
    V total{};
    for (auto&& item : range) {
        V value = selector(item);
        if constexpr (std::is_integral_v<V>) {
            if (__builtin_add_overflow(total, value, &total)) detail::ThrowSumOverflow();
        } else {
            total = total + value;
        }
    }
    return total;
}

// Integers and doubles average as double; other types (Decimal) in their own arithmetic.
template <std::ranges::input_range R, class F = detail::Identity> auto Average(R&& range, F selector = {}) {
    using V = std::remove_cvref_t<std::invoke_result_t<F, std::ranges::range_reference_t<R>>>;
    int64_t count = 0;
    if constexpr (std::is_arithmetic_v<V>) {
        using Acc = std::conditional_t<std::is_integral_v<V>, int64_t, double>;
        // Integers add up in 64 bits, so averaging the ints 2147483647 and 1 gives 1073741824,
        // where Sum would throw.
        Acc total{};
        for (auto&& item : range) {
            Acc value = static_cast<Acc>(selector(item));
            if constexpr (std::is_integral_v<Acc>) {
                if (__builtin_add_overflow(total, value, &total)) detail::ThrowSumOverflow();
            } else {
                total += value;
            }
            ++count;
        }
        if (count == 0) detail::ThrowNoElements();
        // Both sides become double before dividing, so {1, 2} gives 1.5 and not 1.
        return static_cast<double>(total) / static_cast<double>(count);
    } else {
        V total{};
        for (auto&& item : range) {
            total = total + selector(item);
            ++count;
        }
        // Must come before the division, which would otherwise divide by zero.
        if (count == 0) detail::ThrowNoElements();
        return total / V(count);
    }
}

// Keeps the first occurrence of each key, in order.
template <std::ranges::input_range R, class F = detail::Identity> auto DistinctBy(R&& range, F keySelector) {
    using K = std::remove_cvref_t<std::invoke_result_t<F, std::ranges::range_reference_t<R>>>;
    std::vector<detail::Element<R>> items;
    HashSet<K> seen;
    for (auto&& item : range) {
        // insert reports true only for a key not seen before: {1, 2, 1, 3} keeps 1, 2, 3.
        if (seen.insert(keySelector(item)).second) items.push_back(item);
    }
    return items;
}
template <std::ranges::input_range R> auto Distinct(R&& range) {
    return DistinctBy(std::forward<R>(range), detail::Identity{});
}

template <class K, class T> struct Grouping {
    K Key;
    std::vector<T> Items;
};

// Groups in order of first appearance, items in their order.
template <std::ranges::input_range R, class F> auto GroupBy(R&& range, F keySelector) {
    using K = std::remove_cvref_t<std::invoke_result_t<F, std::ranges::range_reference_t<R>>>;
    using T = detail::Element<R>;
    std::vector<Grouping<K, T>> groups;
    // Maps a key to its position in groups; a position stays valid when the vector reallocates, a
    // pointer would not.
    Dictionary<K, size_t> index;
    for (auto&& item : range) {
        K key = keySelector(item);
        auto found = index.find(key);
        if (found == index.end()) {
            // Runs before the push_back, so size() is the position the new group is about to take.
            // The key is copied here because the next line moves it away.
            index.emplace(key, groups.size());
            groups.push_back({std::move(key), {item}});
        } else {
            groups[found->second].Items.push_back(item);
        }
    }
    return groups;
}

// A duplicate key → ArgumentException "An item with the same key has already been added. Key: k".
template <std::ranges::input_range R, class FK, class FV = detail::Identity>
auto ToOrderedMap(R&& range, FK keySelector, FV valueSelector = {}) {
    using K = std::remove_cvref_t<std::invoke_result_t<FK, std::ranges::range_reference_t<R>>>;
    using V = std::remove_cvref_t<std::invoke_result_t<FV, std::ranges::range_reference_t<R>>>;
    OrderedMap<K, V> map;
    // C++ leaves the order of the two selector calls open, so neither may rely on the other having
    // run.
    for (auto&& item : range)
        map.Add(keySelector(item), valueSelector(item));
    return map;
}

// Same length and pairwise equal under .NET equality (what list members of records do not do).
template <std::ranges::input_range A, std::ranges::input_range B> bool SequenceEqual(const A& a, const B& b) {
    auto ia = std::ranges::begin(a);
    auto ib = std::ranges::begin(b);
    for (; ia != std::ranges::end(a) && ib != std::ranges::end(b); ++ia, ++ib) {
        if (!EqualTo{}(*ia, *ib)) return false;
    }
    // The loop stops at the shorter range, so both must be at their end: {1, 2} against {1, 2, 3}
    // is false, two empty ranges are equal.
    return ia == std::ranges::end(a) && ib == std::ranges::end(b);
}

} // namespace vt

#include "vt/order_by.h"
