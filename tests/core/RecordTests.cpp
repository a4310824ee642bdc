/*
 * Checks the value behaviour that VT_RECORD gives plain structs: printed form, equality, hashing,
 * changed copies and use as keys in hashed collections. Each sample type is registered right after
 * its definition, inside the same namespace, so the tests can call ToString, GetHashCode and == on
 * it without qualification. Expected texts follow .NET, such as True for a bool and System.String
 * for a string type. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "vt/collections.h"
#include "vt/date_only.h"
#include "vt/datetime.h"
#include "vt/decimal.h"
#include "vt/record.h"

namespace Vantrel::RecordSamples {

enum class Status : int32_t { Requested = 0, Confirmed = 1 };
VT_ENUM(Status, "Vantrel.RecordSamples.Status", (Requested, Confirmed))

struct Line {
    std::string Sku{};
    int32_t Quantity = 0;
};
VT_RECORD(Line, "Vantrel.RecordSamples.Line", (Sku, Quantity), ())

struct Order {
    std::string Ref{};
    bool Urgent = false;
    Status State = Status::Requested;
    std::optional<std::string> Note{};
    std::optional<int32_t> Slot{};
    Line First{};
    vt::ReadOnlyList<Line> Lines{};
    vt::ReadOnlyMap<std::string, int32_t> Counts{};
    // A default Lines is a null list, and its size counts as 0, so this works before any lines are
    // assigned.
    int32_t LineCount() const { return static_cast<int32_t>(Lines.size()); }
};
// LineCount is a method, so it goes in the second list; it is printed after the stored members and
// computed from Lines at that moment.
VT_RECORD(Order, "Vantrel.RecordSamples.Order", (Ref, Urgent, State, Note, Slot, First, Lines, Counts),
          (LineCount))

struct Empty {};
VT_RECORD(Empty, "Vantrel.RecordSamples.Empty", (), ())

struct Money {
    vt::Decimal Amount{};
    vt::DateOnly Day{};
    std::optional<vt::DateTimeOffset> At{};
    char16_t Mark = u'x';
};
VT_RECORD(Money, "Vantrel.RecordSamples.Money", (Amount, Day, At, Mark), ())

struct Node {
    std::string Name{};
    // Equality, hashing and printing follow this pointer into the next node, so their depth grows
    // with the length of the chain.
    std::shared_ptr<const Node> Next{};
};
VT_RECORD(Node, "Vantrel.RecordSamples.Node", (Name, Next), ())

} // namespace Vantrel::RecordSamples

using namespace Vantrel::RecordSamples;

TEST(RecordTests, PrintedForm) {
    Order order{.Ref = "A-17", .Urgent = true, .State = Status::Confirmed, .Slot = 3, .First = {"S1", 2}};
    // An unset optional and a null list both print as nothing, but the space after the equals sign
    // stays.
    EXPECT_EQ(vt::RecordToString(order),
              "Order { Ref = A-17, Urgent = True, State = Confirmed, Note = , Slot = 3, "
              "First = Line { Sku = S1, Quantity = 2 }, Lines = , Counts = , LineCount = 0 }");

    order.Note = "hi";
    order.Lines = {Line{"S1", 2}, Line{"S2", 1}};
    order.Counts = {{"a", 1}};
    auto text = ToString(order);
    EXPECT_NE(text.find("Note = hi, "), std::string::npos);
    // A list prints as its .NET type name, with the number of type arguments after the backtick,
    // just as ToString does on a .NET List.
    EXPECT_NE(text.find("Lines = System.Collections.Generic.List`1[Vantrel.RecordSamples.Line], "),
              std::string::npos);
    EXPECT_NE(text.find("Counts = System.Collections.Generic.Dictionary`2[System.String,System.Int32], "),
              std::string::npos);
    EXPECT_EQ(text.find("S2"), std::string::npos) << "list items are never printed";
    EXPECT_NE(text.find("LineCount = 2 }"), std::string::npos);

    EXPECT_EQ(ToString(Empty{}), "Empty { }");
    std::ostringstream stream;
    stream << Line{"Q", -4};
    EXPECT_EQ(stream.str(), "Line { Sku = Q, Quantity = -4 }");
    EXPECT_EQ(fmt::format("[{}]", Line{"Q", 1}), "[Line { Sku = Q, Quantity = 1 }]");
}

TEST(RecordTests, PrintedFormOfDecimalsDatesAndCharacters) {
    Money money{.Amount = vt::Decimal::Parse("1250.00"), .Day = vt::DateOnly(2025, 3, 4), .Mark = u'\u00e9'};
    // The decimal keeps the scale it was parsed with, so both zeros are printed. The date is month
    // first without leading zeros: 3/4/2025 is 4 March.
    EXPECT_EQ(ToString(money), "Money { Amount = 1250.00, Day = 3/4/2025, At = , Mark = \u00e9 }");
    money.At = vt::DateTimeOffset(2025, 3, 4, 8, 30, 0, vt::TimeSpan::FromHours(1));
    EXPECT_EQ(ToString(money),
              "Money { Amount = 1250.00, Day = 3/4/2025, At = 3/4/2025 8:30:00 AM +01:00, Mark = \u00e9 }");
}

TEST(RecordTests, EqualityAndHashAgree) {
    Line a{"S1", 2};
    // The extra parentheses are needed because the preprocessor would otherwise split the macro
    // argument at the comma inside the braces.
    EXPECT_EQ(a, (Line{"S1", 2}));
    EXPECT_NE(a, (Line{"S1", 3}));
    EXPECT_EQ(GetHashCode(a), GetHashCode(Line{"S1", 2}));

    // The two values differ in every stored detail yet count as equal: 1 and 1.00 have different
    // scales, and 8:30 at +01:00 is 7:30 at offset zero. Equal records must also hash alike, or
    // hashed lookups would miss them.
    Money m1{.Amount = vt::Decimal::Parse("1"),
             .At = vt::DateTimeOffset(2025, 1, 1, 8, 30, 0, vt::TimeSpan::FromHours(1))};
    Money m2{.Amount = vt::Decimal::Parse("1.00"),
             .At = vt::DateTimeOffset(2025, 1, 1, 7, 30, 0, vt::TimeSpan::Zero())};
    EXPECT_EQ(m1, m2) << "decimals by value, offsets by instant";
    EXPECT_EQ(GetHashCode(m1), GetHashCode(m2));
    m2.At.reset();
    EXPECT_NE(m1, m2);
}

TEST(RecordTests, ListAndMapMembersCompareByIdentity) {
    // Each brace list builds its own list object, so a and b differ although their items match one
    // by one.
    Order a{.Ref = "A", .Lines = {Line{"S1", 1}}};
    Order b{.Ref = "A", .Lines = {Line{"S1", 1}}};
    EXPECT_NE(a, b) << "equal items in different lists";
    EXPECT_TRUE(std::ranges::equal(a.Lines, b.Lines));

    // With applies the lambda to a copy and returns it, leaving the source as it was. Urgent is
    // already false, so this copy stays equal.
    Order copy = vt::With(a, [](auto& c) { c.Urgent = false; });
    EXPECT_EQ(a, copy) << "a copy shares its list";
    EXPECT_EQ(GetHashCode(a), GetHashCode(copy));
    auto changed = vt::With(a, [](auto& c) { c.Ref = "B"; });
    EXPECT_NE(a, changed);
    EXPECT_EQ(a.Ref, "A");

    EXPECT_EQ(Order{}, Order{}) << "null lists are equal";
    // An empty list is a real object without items, which is not the same as the null list of a
    // default Order.
    Order withEmpty{.Lines = vt::ReadOnlyList<Line>::Empty()};
    EXPECT_NE(Order{}, withEmpty);
}

TEST(RecordTests, DoubleMembersFollowDotNetEquality) {
    // Unlike the C++ == operator, .NET's Equals treats NaN as equal to itself. The hashes below
    // must therefore merge both zeros, and NaNs of either sign.
    EXPECT_TRUE(vt::ValueEquals(std::nan(""), std::nan("")));
    EXPECT_TRUE(vt::ValueEquals(0.0, -0.0));
    EXPECT_FALSE(vt::ValueEquals(1.0, std::nextafter(1.0, 2.0)));
    EXPECT_EQ(vt::ValueHash(0.0), vt::ValueHash(-0.0));
    EXPECT_EQ(vt::ValueHash(std::nan("")), vt::ValueHash(-std::numeric_limits<double>::quiet_NaN()));
    EXPECT_TRUE(vt::ValueEquals(std::optional<double>(), std::optional<double>()));
    EXPECT_FALSE(vt::ValueEquals(std::optional<double>(0.0), std::optional<double>()));
}

TEST(RecordTests, LinkedRecordsCompareByValueWithinALimit) {
    auto tail = std::make_shared<const Node>(Node{"b", nullptr});
    Node a{"a", tail};
    // The tail is a separate object with the same content, so the records are equal only if the
    // comparison looks behind the pointer.
    Node b{"a", std::make_shared<const Node>(Node{"b", nullptr})};
    EXPECT_EQ(a, b);
    EXPECT_EQ(GetHashCode(a), GetHashCode(b));
    EXPECT_EQ(ToString(a), "Node { Name = a, Next = Node { Name = b, Next =  } }");

    std::shared_ptr<const Node> chain;
    std::shared_ptr<const Node> twin;
    // The two chains hold 1000 distinct nodes with equal names, so a comparison finds no early
    // difference and must go down until the depth limit stops it with an exception.
    for (int i = 0; i < 1000; ++i) {
        chain = std::make_shared<const Node>(Node{"n", chain});
        twin = std::make_shared<const Node>(Node{"n", twin});
    }
    Node head{"h", chain};
    EXPECT_THROW((void)ToString(head), vt::InvalidOperationException);
    EXPECT_THROW((void)(head == Node{"h", twin}), vt::InvalidOperationException);
    EXPECT_THROW((void)GetHashCode(head), vt::InvalidOperationException);
    EXPECT_TRUE(head == (Node{"h", chain})) << "the same chain is equal without walking it";
}

TEST(RecordTests, HasherAndEqualToServeHashedCollections) {
    vt::HashSet<Line> lines{{"S1", 1}, {"S1", 1}, {"S2", 1}};
    EXPECT_EQ(lines.size(), 2u);
    vt::Dictionary<std::string, int32_t> byName{{"a", 1}};
    // The key is looked up by string_view although the dictionary stores std::string.
    EXPECT_EQ(byName.find(std::string_view("a"))->second, 1);
    vt::HashSet<Status> states{Status::Confirmed, Status::Confirmed};
    EXPECT_EQ(states.size(), 1u);
    vt::HashSet<vt::Decimal> amounts{vt::Decimal::Parse("1"), vt::Decimal::Parse("1.0")};
    EXPECT_EQ(amounts.size(), 1u);
    EXPECT_EQ(vt::TypeName<Order>(), "Vantrel.RecordSamples.Order");
    // An optional reports the name of the type it wraps.
    EXPECT_EQ(vt::TypeName<std::optional<Line>>(), "Vantrel.RecordSamples.Line");
}
