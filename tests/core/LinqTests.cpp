/*
 * Checks the vt sequence helpers for picking, totalling, grouping, ordering and comparing elements
 * against small collections whose results can be worked out by hand. The tests build their own
 * data and share only the Item record, so they do not depend on running order. Errors are checked
 * by exception type and, where elements are picked or totalled from an unsuitable sequence, also
 * by exact message. Order of the output matters throughout: grouping follows first appearance and
 * sorting keeps ties in source order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ranges>
#include <string>

#include "vt/decimal.h"
#include "vt/linq.h"

namespace {
// The defaults let a test give only the leading fields: {"a", 2} leaves Weight at 0.
struct Item {
    std::string Name;
    int32_t Group = 0;
    double Weight = 0;
};
} // namespace

TEST(LinqTests, FirstLastSingleAndTheirMessages) {
    std::vector<int32_t> numbers{4, 7, 9, 12};
    std::vector<int32_t> none;
    EXPECT_EQ(vt::First(numbers), 4);
    EXPECT_EQ(vt::First(numbers, [](int32_t n) { return n > 5; }), 7);
    EXPECT_EQ(vt::Last(numbers, [](int32_t n) { return n < 10; }), 9);
    EXPECT_EQ(vt::Single(numbers, [](int32_t n) { return n == 12; }), 12);
    EXPECT_EQ(vt::FirstOrDefault(none), std::nullopt);
    // A filtered view is passed straight in, with no vector in between. Both 9 and 12 divide by 3,
    // and 9 comes first.
    EXPECT_EQ(vt::FirstOrDefault(numbers | std::views::filter([](int32_t n) { return n % 3 == 0; })), 9);

    struct Case {
        std::function<void()> call;
        const char* message;
    };
    // An empty source, too many elements, no match and too many matches have four different
    // messages. The lambdas capture the vectors by reference, which works because both outlive the
    // loop.
    const Case cases[] = {
        {[&] { (void)vt::First(none); }, "Sequence contains no elements."},
        {[&] { (void)vt::Last(none); }, "Sequence contains no elements."},
        {[&] { (void)vt::Max(none); }, "Sequence contains no elements."},
        {[&] { (void)vt::Average(none); }, "Sequence contains no elements."},
        {[&] { (void)vt::Single(numbers); }, "Sequence contains more than one element."},
        {[&] { (void)vt::First(numbers, [](int32_t n) { return n > 100; }); },
         "Sequence contains no matching element."},
        {[&] { (void)vt::Single(numbers, [](int32_t n) { return n > 5; }); },
         "Sequence contains more than one matching element."},
    };
    for (const auto& c : cases) {
        try {
            c.call();
            // Reached only when the call returns normally, so a missing exception fails the test
            // instead of passing unnoticed.
            ADD_FAILURE() << c.message;
        } catch (const vt::InvalidOperationException& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
}

TEST(LinqTests, MaxMinSumAverage) {
    std::vector<Item> items{{"a", 1, 2.5}, {"b", 2, 0.5}, {"c", 1, 4.0}};
    EXPECT_EQ(vt::Max(items, [](const Item& i) { return i.Weight; }), 4.0);
    EXPECT_EQ(vt::Min(items, [](const Item& i) { return i.Weight; }), 0.5);
    EXPECT_EQ(vt::Sum(items, [](const Item& i) { return i.Group; }), 4);
    EXPECT_DOUBLE_EQ(vt::Average(std::vector<int32_t>{1, 2}), 1.5);

    double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN stands first on purpose: a loop that starts from the first element and replaces it only
    // when a larger one comes would keep NaN, since comparisons with NaN are false.
    EXPECT_EQ(vt::Max(std::vector<double>{nan, 1.0, -2.0}), 1.0) << "NaN loses in Max";
    EXPECT_TRUE(std::isnan(vt::Min(std::vector<double>{1.0, nan}))) << "NaN wins in Min";
    EXPECT_TRUE(std::isnan(vt::Max(std::vector<double>{nan, nan})));

    // The total is kept in the element type, so INT32_MAX + 1 throws for int32_t while the same
    // numbers as int64_t give 2147483648.
    EXPECT_THROW(vt::Sum(std::vector<int32_t>{INT32_MAX, 1}), vt::OverflowException);
    EXPECT_EQ(vt::Sum(std::vector<int64_t>{INT32_MAX, 1}), int64_t{INT32_MAX} + 1);
    std::vector<vt::Decimal> amounts{vt::Decimal::Parse("0.10"), vt::Decimal::Parse("0.20")};
    EXPECT_EQ(vt::Sum(amounts).ToString(), "0.30");
    EXPECT_EQ(vt::Average(amounts).ToString(), "0.15");
}

TEST(LinqTests, DistinctGroupByAndToOrderedMapKeepFirstAppearance) {
    std::vector<int32_t> numbers{3, 1, 3, 2, 1};
    EXPECT_EQ(vt::Distinct(numbers), (std::vector<int32_t>{3, 1, 2}));
    std::vector<Item> items{{"a", 2}, {"b", 1}, {"c", 2}, {"d", 3}};
    EXPECT_EQ(vt::DistinctBy(items, [](const Item& i) { return i.Group; }).size(), 3u);

    // The keys arrive as 2, 1, 2, 3, so the first group is 2 with a and c, and the second is 1
    // with b. Sorting by key would put 1 first.
    auto groups = vt::GroupBy(items, [](const Item& i) { return i.Group; });
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].Key, 2);
    EXPECT_EQ(groups[0].Items.size(), 2u);
    EXPECT_EQ(groups[0].Items[1].Name, "c");
    EXPECT_EQ(groups[1].Key, 1);

    auto byName = vt::ToOrderedMap(
        items, [](const Item& i) { return i.Name; }, [](const Item& i) { return i.Group; });
    EXPECT_EQ(byName.Keys(), (std::vector<std::string>{"a", "b", "c", "d"}));
    // Items a and c both have Group 2; a duplicate key throws and does not overwrite the earlier
    // entry.
    EXPECT_THROW(vt::ToOrderedMap(items, [](const Item& i) { return i.Group; }), vt::ArgumentException);
}

TEST(LinqTests, OrderByIsStableAndChainsKeys) {
    std::vector<Item> items{{"a", 2, 1}, {"b", 1, 1}, {"c", 2, 0}, {"d", 1, 1}, {"e", 2, 1}};
    // Joins the names into one string, so a single comparison covers the whole order.
    auto names = [](const auto& sorted) {
        std::string text;
        for (const auto& item : sorted)
            text += item.Name;
        return text;
    };
    EXPECT_EQ(names(vt::OrderBy(items, [](const Item& i) { return i.Group; })), "bdace");
    // Descending order is not the ascending result reversed: ties still keep source order, giving
    // "acebd", where a reversal of "bdace" would give "ecadb".
    EXPECT_EQ(names(vt::OrderByDescending(items, [](const Item& i) { return i.Group; })), "acebd");
    // The second key decides only within equal Groups. In Group 2, a and e (Weight 1) move ahead
    // of c (Weight 0); b and d tie on both keys and stay put.
    EXPECT_EQ(names(vt::OrderBy(items, [](const Item& i) { return i.Group; })
                        .ThenByDescending([](const Item& i) { return i.Weight; })
                        .ToVector()),
              "bdaec");
    EXPECT_EQ(names(vt::OrderBy(
                  items, [](const Item& i) { return i.Name; }, std::greater<>{})),
              "edcba");

    std::vector<double> withNan{2.0, std::nan(""), -1.0};
    auto sorted = vt::OrderBy(withNan, [](double d) { return d; }).ToVector();
    EXPECT_TRUE(std::isnan(sorted[0])) << "NaN sorts first, as .NET";
    EXPECT_EQ(sorted[1], -1.0);

    std::vector<std::optional<int32_t>> maybe{3, std::nullopt, 1};
    auto sortedMaybe = vt::OrderBy(maybe, [](const auto& v) { return v; }).ToVector();
    EXPECT_EQ(sortedMaybe[0], std::nullopt);

    auto inPlace = items;
    // Sorts the copy itself, so items stays as it was. Only c has Weight 0; the other four tie and
    // keep their order.
    vt::SortBy(inPlace, [](const Item& i) { return i.Weight; });
    EXPECT_EQ(names(inPlace), "cabde");
}

TEST(LinqTests, SequenceEqualComparesContents) {
    vt::ReadOnlyList<double> a{1.0, std::nan("")};
    vt::ReadOnlyList<double> b{1.0, std::nan("")};
    // The operator finds the lists different although their contents match, while SequenceEqual
    // accepts them and so counts two NaN elements as equal.
    EXPECT_NE(a, b);
    EXPECT_TRUE(vt::SequenceEqual(a, b));
    EXPECT_FALSE(vt::SequenceEqual(a, std::vector<double>{1.0}));
    EXPECT_TRUE(vt::SequenceEqual(vt::ReadOnlyList<double>{}, std::vector<double>{}));
    EXPECT_EQ(vt::ToVector(std::views::iota(1, 4)), (std::vector<int>{1, 2, 3}));
}
