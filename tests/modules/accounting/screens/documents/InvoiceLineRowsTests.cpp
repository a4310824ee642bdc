/*
 * Checks how typed invoice rows, each a map from field key to text, become document lines. Number
 * parses one text under a culture; Read applies such parsing to a list and gives either the lines,
 * or the indexes of the bad rows with a hint and field key for the first of them. Amount and Total
 * work from the same rows and leave out what cannot be counted, so the tests put the same rows
 * through them and Read. The last test covers LatestLookup, which tells a newer lookup from one it
 * has overtaken.
 */
#include "Accounting/Presentation/InvoiceLineRows.h"
#include "Accounting/Presentation/LatestLookup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vantrel::Accounting::Presentation {
namespace {

// The separators are set by hand: with a comma for decimals and a point for groups, "1.500,25" is
// 1500.25, while "1.5" has a misplaced group and is refused.
vt::CultureInfo German() {
    vt::NumberFormatInfo number;
    number.NumberDecimalSeparator = ",";
    number.NumberGroupSeparator = ".";
    return vt::CultureInfo("de-DE", number, vt::DateTimeFormatInfo{});
}

TEST(InvoiceLineRowsTests, NumbersReadInTheCultureOrNotAtAll) {
    const auto& english = vt::CultureInfo::CurrentCulture();
    const auto german = German();
    struct Case {
        // Points at the cultures declared above, which must outlive the table.
        const vt::CultureInfo* Culture;
        const char* Text;
        // Invariant text of the expected value; nullopt means the input must be refused.
        std::optional<const char*> Reads;
    };
    const std::vector<Case> cases = {
        {&english, "1.5", "1.5"},
        {&english, " 1,500.25 ", "1500.25"},
        {&english, "-2", "-2"},
        {&english, "3-", "-3"},
        {&english, ".5", "0.5"},
        {&english, "12", "12"},
        // A comma that is not between groups of three never makes the quantity tenfold.
        {&english, "1,5", std::nullopt},
        {&english, "1,50,000", std::nullopt},
        {&english, "abc", std::nullopt},
        {&english, "", std::nullopt},
        {&english, "1.2.3", std::nullopt},
        {&english, "1e3", std::nullopt},
        {&german, "1,5", "1.5"},
        {&german, "1.500,25", "1500.25"},
        {&german, "1.5", std::nullopt}};
    for (const auto& c : cases) {
        const auto read = InvoiceLineRows::Number(c.Text, *c.Culture);
        if (c.Reads) {
            ASSERT_TRUE(read) << c.Text;
            // Compared as decimals, not as text.
            EXPECT_EQ(*read, vt::Decimal::ParseInvariant(*c.Reads)) << c.Text;
        } else {
            EXPECT_FALSE(read) << c.Text;
        }
    }
}

TEST(InvoiceLineRowsTests, UnreadableRowsAreMarkedAndGiveNoLines) {
    const auto& culture = vt::CultureInfo::CurrentCulture();
    const std::vector<InvoiceLineRows::Row> rows = {
        {{"id", "l1"},
         {"description", "Drayage"},
         {"quantity", "3"},
         {"unitPrice", "598"},
         {"chargeCode", "dray"}},
        {{"description", "Fuel"}, {"quantity", "1,5"}, {"unitPrice", "10"}},
        {{"description", "Chassis"}, {"quantity", "1"}}};
    const auto reading = InvoiceLineRows::Read(rows, culture);
    EXPECT_EQ(reading.Invalid, (std::vector<size_t>{1, 2}));
    EXPECT_EQ(reading.Hint, "Line 2: the quantity \u201c1,5\u201d is not a number.");
    EXPECT_EQ(reading.InvalidKey, "quantity");
    // Without the bad quantity ahead of it, the row lacking a unit price is the first fault, so
    // the key moves.
    EXPECT_EQ(InvoiceLineRows::Read({rows[0], rows[2]}, culture).InvalidKey, "unitPrice");
    // One bad row withholds every line, even that of the readable rows[0].
    EXPECT_TRUE(reading.Lines.empty());
    EXPECT_EQ(InvoiceLineRows::Amount(rows[1], culture), "");
    // Amount looks at its own row only: 3 x 598 = 1,794.00, whatever the other rows hold.
    EXPECT_EQ(InvoiceLineRows::Amount(rows[0], culture), "1,794.00");

    const auto good = InvoiceLineRows::Read({rows[0]}, culture);
    ASSERT_EQ(good.Lines.size(), 1u);
    EXPECT_FALSE(good.Hint);
    EXPECT_EQ(good.Lines[0].ChargeCodeId, "dray");
    EXPECT_EQ(good.Lines[0].Quantity, vt::Decimal::ParseInvariant("3"));
    // A line written out reads back as itself.
    EXPECT_EQ(InvoiceLineRows::Read({InvoiceLineRows::ToRow(good.Lines[0], culture)}, culture).Lines[0],
              good.Lines[0]);
}

// The book keeps whole cents: a finer unit price is refused naming its line, and its amount is blank.
// While typing, a line with nothing in it yet says nothing; a half-typed one asks for the rest.
TEST(InvoiceLineRowsTests, APriceFinerThanACentIsRefusedAndAnUntypedLineWaitsWhileTyping) {
    const auto& culture = vt::CultureInfo::CurrentCulture();
    const std::vector<InvoiceLineRows::Row> rows = {{{"quantity", "2"}, {"unitPrice", "100"}},
                                                    {{"quantity", "2"}, {"unitPrice", "123.456"}}};
    const auto fine = InvoiceLineRows::Read(rows, culture);
    EXPECT_EQ(fine.Invalid, std::vector<size_t>{1});
    EXPECT_EQ(fine.Hint, "Line 2: the unit price 123.456 has more than the 2 decimals of the book's currency; "
                         "enter it in whole cents.");
    EXPECT_EQ(fine.InvalidKey, "unitPrice");
    EXPECT_EQ(InvoiceLineRows::Amount(rows[1], culture), "");
    // Total skips the refused row where Read would give no lines: 2 x 100 = 200.00.
    EXPECT_EQ(InvoiceLineRows::Total(rows, culture), "Total 200.00") << "the refused price counts nowhere";
    // Keyed by line id; this line is worth 2 x 50 = 100.
    const InvoiceLineRows::Stored stored = {
        {"l2", DocumentLine{"l2", "Fuel", vt::Decimal::ParseInvariant("2"), vt::Decimal::ParseInvariant("50"),
                            std::nullopt, std::nullopt}}};
    // The text still says 123.456; only the id ties the row to its stored line, whose price then
    // counts instead.
    auto storedRow = rows[1];
    storedRow["id"] = "l2";
    EXPECT_EQ(InvoiceLineRows::Amount(storedRow, culture, stored), "100.00") << "a stored line counts as stored";
    EXPECT_EQ(InvoiceLineRows::Total({rows[0], storedRow}, culture, stored), "Total 300.00");
    EXPECT_FALSE(InvoiceLineRows::Read({{{"quantity", "2"}, {"unitPrice", "123.450"}}}, culture).Hint)
        << "trailing zeros are still whole cents";

    struct Case {
        InvoiceLineRows::Row Row;
        // The hint expected with Read's third argument true, then with it left at its default.
        std::optional<std::string> Typing, Saving;
    };
    // Quantity is checked before unit price, so a row lacking both names the quantity. A
    // description alone still counts as untyped.
    for (const auto& [row, typing, saving] : std::vector<Case>{
             {{}, std::nullopt, "Line 1: the quantity is empty."},
             {{{"description", "Fuel"}}, std::nullopt, "Line 1: the quantity is empty."},
             {{{"quantity", "1"}}, "Line 1: the unit price is empty.", "Line 1: the unit price is empty."},
             {{{"unitPrice", "5"}}, "Line 1: the quantity is empty.", "Line 1: the quantity is empty."}}) {
        EXPECT_EQ(InvoiceLineRows::Read({row}, culture, true).Hint, typing);
        EXPECT_EQ(InvoiceLineRows::Read({row}, culture).Hint, saving);
    }
    // The empty row is passed over rather than marked invalid, so it does not withhold the line of
    // rows[0].
    EXPECT_TRUE(InvoiceLineRows::Read({rows[0], {}}, culture, true).Lines.size() == 1u)
        << "an untyped line is no line yet";
}

TEST(InvoiceLineRowsTests, OnlyTheLatestRecipientLookupCounts) {
    LatestLookup lookups;
    const auto first = lookups.Begin();
    // Beginning a second lookup makes the first stale at once, without either having finished, so
    // a late answer to the first can be told apart.
    const auto second = lookups.Begin();
    EXPECT_FALSE(lookups.IsLatest(first));
    EXPECT_TRUE(lookups.IsLatest(second));
}

} // namespace
} // namespace Vantrel::Accounting::Presentation
