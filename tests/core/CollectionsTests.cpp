/*
 * These tests pin down the value and ordering rules of the vt collections. The read-only list and
 * map have a null state that behaves like an empty collection when measured, iterated or searched.
 * They compare by shared storage, not by contents. The mutable map and set keep insertion order
 * through removals and re-adds, and the tests read the whole order back after a run of edits. One
 * case swaps in its own hash and equality pair to show that key identity follows the comparer.
 */
#include <gtest/gtest.h>

#include <string>

#include "vt/collections.h"
#include "vt/exception.h"

TEST(CollectionsTests, ReadOnlyListNullEmptyAndIdentity) {
    vt::ReadOnlyList<int32_t> null;
    EXPECT_TRUE(null.IsNull());
    EXPECT_EQ(null.size(), 0u);
    EXPECT_TRUE(null.empty());
    EXPECT_EQ(null.begin(), null.end());
    int32_t sum = 0;
    for (int32_t v : null)
        sum += v;
    EXPECT_EQ(sum, 0);

    // An empty list is a different state from a null one: both have no items, but they do not
    // compare equal.
    auto empty = vt::ReadOnlyList<int32_t>::Empty();
    EXPECT_FALSE(empty.IsNull());
    EXPECT_NE(null, empty);
    EXPECT_EQ(null, vt::ReadOnlyList<int32_t>{});

    vt::ReadOnlyList<int32_t> a{1, 2, 3};
    vt::ReadOnlyList<int32_t> b{1, 2, 3};
    auto shared = a;
    // Equal contents are not enough: a and b were built separately and differ, while the copy
    // shares with a and so equals it and hashes alike.
    EXPECT_NE(a, b);
    EXPECT_EQ(a, shared);
    EXPECT_EQ(a.GetHashCode(), shared.GetHashCode());
    EXPECT_EQ(a[2], 3);
    EXPECT_EQ(a.Count(), 3);
    try {
        (void)a[3];
        FAIL();
    } catch (const vt::ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "index");
    }
    // Indexing a null list fails as an ordinary range error, so callers need to catch one
    // exception type only.
    EXPECT_THROW((void)null[0], vt::ArgumentOutOfRangeException);
    EXPECT_EQ(vt::TypeName<vt::ReadOnlyList<std::string>>(),
              "System.Collections.Generic.List`1[System.String]");
}

TEST(CollectionsTests, OrderedMapKeepsInsertionOrderWithoutSlotReuse) {
    vt::OrderedMap<std::string, int32_t> map;
    map.Add("c", 1);
    map.Add("a", 2);
    map.Add("b", 3);
    EXPECT_TRUE(map.Remove("a"));
    EXPECT_FALSE(map.Remove("a"));
    // Adding after a removal appends. The freed place of "a" is not reused, so "d" and the
    // re-added "a" follow "b", while Set on the existing "c" changes its value in place.
    map.Add("d", 4);
    map.Add("a", 5);
    map.Set("c", 10);
    map.Set("e", 6);
    EXPECT_EQ(map.Keys(), (std::vector<std::string>{"c", "b", "d", "a", "e"}));
    EXPECT_EQ(map.Values(), (std::vector<int32_t>{10, 3, 4, 5, 6}));
    EXPECT_EQ(map.At("b"), 3);
    EXPECT_EQ(map.At(std::string_view("d")), 4);
    EXPECT_TRUE(map.ContainsKey("e"));
    EXPECT_EQ(map.TryGetValue("zz"), nullptr);
    *map.TryGetValue("e") = 7;
    EXPECT_EQ(map.At("e"), 7);
    EXPECT_FALSE(map.TryAdd("e", 1));
    EXPECT_EQ(map.size(), 5u);
}

TEST(CollectionsTests, OrderedMapMessages) {
    vt::OrderedMap<std::string, int32_t> map{{"k", 1}};
    try {
        (void)map.At("missing");
        FAIL();
    } catch (const vt::KeyNotFoundException& e) {
        EXPECT_EQ(e.Message(), "The given key 'missing' was not present in the dictionary.");
    }
    try {
        map.Add("k", 2);
        FAIL();
    } catch (const vt::ArgumentException& e) {
        EXPECT_EQ(e.Message(), "An item with the same key has already been added. Key: k");
    }
    vt::OrderedMap<int32_t, std::string> byNumber;
    EXPECT_THROW(byNumber.At(42), vt::KeyNotFoundException);
    EXPECT_EQ(map.At("k"), 1) << "a failed Add leaves the map as it was";
}

namespace {
// A case-insensitive comparer pair without heterogeneous lookup, as a module might write.
struct AsciiNoCaseHash {
    size_t operator()(const std::string& s) const {
        std::string lower;
        for (char c : s)
            lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        return std::hash<std::string>{}(lower);
    }
};
struct AsciiNoCaseEqual {
    bool operator()(const std::string& a, const std::string& b) const {
        return AsciiNoCaseHash{}(a) == AsciiNoCaseHash{}(b) && a.size() == b.size();
    }
};
} // namespace

TEST(CollectionsTests, OrderedMapWithCustomComparerKeepsFirstSpelling) {
    vt::OrderedMap<std::string, int32_t, AsciiNoCaseHash, AsciiNoCaseEqual> map;
    map.Add("Content-Type", 1);
    map.Set("content-type", 2);
    // Set found the existing entry through the comparer and replaced only the value; the spelling
    // from the first Add stays.
    EXPECT_EQ(map.Keys(), std::vector<std::string>{"Content-Type"});
    EXPECT_EQ(map.At("CONTENT-TYPE"), 2);
    EXPECT_THROW(map.Add("CONTENT-type", 3), vt::ArgumentException);
}

TEST(CollectionsTests, ReadOnlyMapAndSets) {
    vt::ReadOnlyMap<std::string, int32_t> null;
    EXPECT_TRUE(null.IsNull());
    EXPECT_EQ(null.size(), 0u);
    EXPECT_EQ(null.TryGetValue("a"), nullptr);
    EXPECT_THROW((void)null.At("a"), vt::KeyNotFoundException);

    vt::ReadOnlyMap<std::string, int32_t> map{{"x", 1}, {"y", 2}};
    auto copy = map;
    EXPECT_EQ(map, copy);
    // A second map with the same pairs is unequal, as with the lists.
    EXPECT_NE(map, (vt::ReadOnlyMap<std::string, int32_t>{{"x", 1}, {"y", 2}}));
    EXPECT_EQ(map.At("y"), 2);
    EXPECT_EQ(vt::TypeName<decltype(map)>(),
              "System.Collections.Generic.Dictionary`2[System.String,System.Int32]");

    vt::OrderedSet<std::string> set{"b", "a", "b"};
    EXPECT_EQ(set.Items(), (std::vector<std::string>{"b", "a"}));
    EXPECT_FALSE(set.Add("a"));
    EXPECT_TRUE(set.Remove("b"));
    // Once removed, "b" counts as new and goes to the end, behind "a".
    EXPECT_TRUE(set.Add("b"));
    EXPECT_EQ(set.Items(), (std::vector<std::string>{"a", "b"}));

    vt::HashSet<std::string> hashed{"q"};
    EXPECT_TRUE(hashed.contains(std::string_view("q")));
}
