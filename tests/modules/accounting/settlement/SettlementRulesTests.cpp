/*
 * Checks the settlement arithmetic: what is open on lines and documents, how an amount is spread
 * over open lines, and when an offset may post. Outstanding turns lines and allocations into open
 * amounts, Spread::Down hands an amount out over such line-and-amount pairs, and OffsetPool judges
 * a whole offset by its funded and applied sums. Most cases sit in tables run by one loop, with
 * the case's name or numbers added to the failure message.
 */
#include "SettlementSamples.h"

#include "Accounting/Application/Settlement/SettlementRules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace accounting_tests;
using namespace Vantrel::Accounting::Application::Settlement;

TEST(Outstanding, LinesAndDocuments) {
    // Of these, 30 and 50 count for L1, so 100 - 80 = 20 is open. The document-level 40 belongs to
    // no line, and "l1" is another id, as ids are case-sensitive.
    const std::vector<Allocation> allocations{Against("L1", "30"), Against("L1", "50"),
                                              Against(std::nullopt, "40"), Against("l1", "7")};
    EXPECT_EQ(Outstanding::OfLine(Line("L1", "1", "100"), allocations), Money("20"));
    // An overpaid line goes negative; it does not stop at zero.
    EXPECT_EQ(Outstanding::OfLine(Line("L1", "1", "100"), std::vector{Against("L1", "120")}), Money("-20"));

    const std::vector<DocumentLine> lines{Line("L1", "1", "100"), Line("L2", "1", "50")};
    // The 20 overpaid on L1 reduces what the document owes: 150 - 120 - 10 = 20. Raising L1 to
    // zero first would give 40.
    EXPECT_EQ(Outstanding::OfDocument(lines, std::vector{Against("L1", "120"), Against(std::nullopt, "10")}),
              Money("20"));
    // A document, unlike a line, stops at zero: 150 - 400 gives 0.
    EXPECT_EQ(Outstanding::OfDocument(lines, std::vector{Against(std::nullopt, "400")}), Money("0"));
    EXPECT_EQ(Outstanding::Face(lines), Money("150"));
    EXPECT_TRUE(Outstanding::Face({}).IsZero());
}

TEST(Outstanding, AllLinesAtOnceAgreeWithOneLineAtATime) {
    // Two lines share an id, one allocation names no line, one names a line the document lacks.
    const std::vector<DocumentLine> lines{Line("L1", "3", "12.345"), Line("L2", "1", "50"),
                                          Line("L1", "1", "5")};
    // Both lines named L1 are charged the full 30.035, giving 7.000 and -25.035; the sum is not
    // shared out between them.
    const std::vector<Allocation> allocations{Against("L1", "30.0"), Against("L9", "4"),
                                              Against(std::nullopt, "1"), Against("L2", "50.00"),
                                              Against("L1", "0.035")};
    auto all = Outstanding::OfLines(lines, allocations);
    ASSERT_EQ(all.size(), lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(all[i].Line, lines[i]);
        EXPECT_EQ(all[i].Amount, Outstanding::OfLine(lines[i], allocations)) << i;
        // Equality ignores trailing zeros, so the texts are compared too: both ways must also
        // yield the same number of decimals.
        EXPECT_EQ(all[i].Amount.ToString(), Outstanding::OfLine(lines[i], allocations).ToString()) << i;
    }
}

TEST(Spread, DownTheLinesInOrder) {
    struct Case {
        const char* name;
        std::vector<const char*> open;
        const char* amount;
        std::vector<std::pair<std::string, const char*>> expected;
    };
    // In the first case L0 takes 40 of the 60, L1 has nothing open, L2 takes the last 20 of its
    // 30, and L4 is not reached. With 500 against 70 the surplus is simply not handed out. A line
    // at -5 adds nothing to the amount, so the next line gets 8, not 13.
    const Case cases[] = {
        {"skips nothing open and stops when nothing remains",
         {"40", "0", "30", "-5", "25"},
         "60",
         {{"L0", "40"}, {"L2", "20"}}},
        {"nothing to spread", {"40", "30"}, "0", {}},
        {"a negative amount", {"40"}, "-1", {}},
        {"more than the lines take", {"40", "30"}, "500", {{"L0", "40"}, {"L1", "30"}}},
        {"a negative line before an open one", {"-5", "10"}, "8", {{"L1", "8"}}},
    };
    for (const auto& c : cases) {
        std::vector<LineAmount> pairs;
        for (size_t i = 0; i < c.open.size(); ++i)
            pairs.push_back({Line("L" + std::to_string(i), "1", "1"), Money(c.open[i])});
        auto spread = Spread::Down(pairs, Money(c.amount));
        // The sizes must match before the loop below uses the same index in both lists.
        ASSERT_EQ(spread.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < spread.size(); ++i) {
            EXPECT_EQ(spread[i].Line.Id, c.expected[i].first) << c.name;
            EXPECT_EQ(spread[i].Amount, Money(c.expected[i].second)) << c.name;
        }
    }
}

TEST(OffsetPool, RefusesTheFirstFailingCheck) {
    auto offset = [](std::vector<const char*> funding, std::vector<const char*> applied) {
        std::vector<Allocation> f, a;
        for (auto amount : funding)
            f.push_back(Against("L", amount));
        for (auto amount : applied)
            a.push_back(Against("C", amount));
        return Offset{"O-1", "ORG-1", {}, vt::ReadOnlyList<Allocation>(f), vt::ReadOnlyList<Allocation>(a)};
    };
    struct Case {
        Offset offset;
        std::optional<std::string> refusal;
    };
    // Missing funding is checked first, so 10 applied against nothing reports no funding instead
    // of an excess. Next comes too much applied, then a remainder: 1000 + 250 - 75 is told as
    // 1,175.00. Funding is judged by whether entries exist, not by their sum.
    const Case cases[] = {
        {offset({}, {}), "Nothing funds this offset \u2014 tick the invoice lines that pay for it."},
        {offset({}, {"10"}), "Nothing funds this offset \u2014 tick the invoice lines that pay for it."},
        {offset({"100"}, {"120"}),
         "The cost side takes 120.00 but only 100.00 is funded. A cost line can never "
         "take more than the invoices provide."},
        {offset({"1000", "250"}, {"75"}),
         "1,175.00 is funded and unapplied. An offset posts at nil unapplied "
         "\u2014 either apply it or fund less."},
        {offset({"100"}, {"75"}),
         "25.00 is funded and unapplied. An offset posts at nil unapplied \u2014 either "
         "apply it or fund less."},
        {offset({"100"}, {"60", "40.00"}), std::nullopt},
        // Funding that sums to nothing still funds; the sums balance.
        {offset({"0"}, {}), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OffsetPool::Refuse(c.offset), c.refusal) << vt::RecordToString(c.offset);
}

// The smaller of the two is taken and then raised to zero if negative, so a wish of 50 with room
// of -10 takes 0.
TEST(OffsetPool, TakeIsTheSmallerAndNeverNegative) {
    const std::tuple<const char*, const char*, const char*> cases[] = {{"50", "30", "30"},
                                                                       {"30", "50", "30"},
                                                                       {"50", "-10", "0"},
                                                                       {"-5", "10", "0"},
                                                                       {"12.345", "12.345", "12.345"}};
    for (const auto& [wanted, room, expected] : cases)
        EXPECT_EQ(OffsetPool::Take(Money(wanted), Money(room)), Money(expected)) << wanted << " " << room;
}

} // namespace
