/*
 * Covers bank reconciliation, financial reports and the JSON form of the book records. Small
 * builders make statements, bank lines and reports in which only the parts under test vary, and
 * the rules are called on them directly. The rules return new values and leave their input
 * unchanged, so an original can be compared with its result. The wire tests read JSON and write it
 * back, expecting the same text, with computed members worked out afresh.
 */
#include "AccountingWire.h"

#include "Accounting/Application/Books/BookSettings.h"
#include "Accounting/Application/Books/Reconciliation.h"
#include "Accounting/Application/Books/Report.h"

#include "vt/linq.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace accounting_tests;
using namespace Vantrel::Accounting::Application::Books;

// Leaving matched out gives an unmatched line. Empty text is something else: it counts as a match,
// and several cases below depend on that.
BankLine Line(std::string id, std::string_view amount, std::optional<std::string> matched = std::nullopt) {
    return BankLine{std::move(id), vt::DateOnly(2026, 8, 3), "Deposit", Money(amount), std::move(matched)};
}

Reconciliation Statement(std::string_view balance, std::vector<BankLine> lines) {
    return Reconciliation{"R1", "1200", "Aug 2026", Money(balance),
                          vt::ReadOnlyList<BankLine>(std::move(lines))};
}

// The difference is the statement balance less the sum of the matched lines. With 100.00 and
// matched lines of 60 and 40.00 it is 0, and the unmatched 7 plays no part. The label drops the
// sign and rounds to two places, so -12.5 reads "12.50 out". A line matched to empty text still
// counts, which gives 0 - 1234.5 = -1234.5.
TEST(Reconciliation, DifferenceAndFinishLabel) {
    struct Case {
        const char* balance;
        std::vector<BankLine> lines;
        const char* difference;
        const char* label;
    };
    const Case cases[] = {
        {"0", {}, "0", "Finish"},
        {"5", {}, "5", "Finish \u00B7 5.00 out"},
        {"100.00", {Line("a", "60", "J1"), Line("b", "40.00", "J2"), Line("c", "7")}, "0", "Finish"},
        {"100", {Line("a", "112.5", "J1")}, "-12.5", "Finish \u00B7 12.50 out"},
        {"0", {Line("a", "1234.5", "")}, "-1234.5", "Finish \u00B7 1,234.50 out"},
        // Four tenths of a cent out cannot finish, though it shows as 0.00.
        {"100.004", {Line("a", "100", "J1")}, "0.004", "Finish \u00B7 0.00 out"},
    };
    for (const auto& c : cases) {
        auto reconciliation = Statement(c.balance, c.lines);
        EXPECT_EQ(reconciliation.Difference(), Money(c.difference)) << c.label;
        // Finishing depends on the exact difference and not on the rounded label: 100.004 - 100
        // leaves 0.004, which is not zero.
        EXPECT_EQ(reconciliation.CanFinish(), Money(c.difference).IsZero()) << c.label;
        EXPECT_EQ(reconciliation.FinishLabel(), c.label);
    }
}

TEST(ReconcileRules, AcceptUndoAndMatches) {
    auto original = Statement("100", {Line("a", "60"), Line("b", "40"), Line("c", "5", "J0")});
    auto accepted =
        ReconcileRules::Accept(original, MatchProposal{"b", "J2", "Fuel", Money("40"), "Same amount"});
    // Accept returns a changed copy. The original must still show line b unmatched, because it
    // serves as the yardstick for the undo check below.
    EXPECT_EQ(accepted.Lines[1].MatchedEntryId, "J2");
    EXPECT_EQ(original.Lines[1].MatchedEntryId, std::nullopt);
    EXPECT_EQ(accepted.Id, original.Id);
    // A matched line is matched again to the new entry.
    auto rematched = ReconcileRules::Accept(accepted, MatchProposal{"b", "J3", "", Money("40"), ""});
    EXPECT_EQ(rematched.Lines[1].MatchedEntryId, "J3");

    // Undo starts from the accepted copy, not the rematched one. Line b loses its match, while
    // line c keeps the "J0" it had from the start, so every line equals the original again.
    auto undone = ReconcileRules::Undo(accepted, "b");
    ASSERT_EQ(undone.Lines.size(), original.Lines.size());
    for (size_t i = 0; i < undone.Lines.size(); ++i)
        EXPECT_EQ(undone.Lines[i], original.Lines[i]);

    // A proposal for a line that is not on the statement changes nothing and does not throw.
    auto unknown = ReconcileRules::Accept(original, MatchProposal{"zz", "J9", "", Money("1"), ""});
    EXPECT_TRUE(vt::SequenceEqual(unknown.Lines.Vector(), original.Lines.Vector()));

    auto matches =
        ReconcileRules::Matches(Statement("0", {Line("a", "1", "J1"), Line("b", "1"), Line("c", "1", "")}));
    // Line b has no match and is left out, while c is listed although its entry id is empty. The
    // test is whether a match is present, not whether it has text.
    ASSERT_EQ(matches.size(), 2u);
    EXPECT_EQ(matches[0], (BankLineMatch{"a", "J1"}));
    EXPECT_EQ(matches[1], (BankLineMatch{"c", ""}));
}

// The period is the whole of August 2026 on a cash basis, and the last member, the comparative, is
// left null. Tests vary only the statement and its lines.
Report Sample(ReportStatement statement, std::vector<ReportLine> lines) {
    return Report{statement,
                  "Aug 2026",
                  ReportBasis::Cash,
                  vt::DateOnly(2026, 8, 1),
                  vt::DateOnly(2026, 8, 31),
                  vt::ReadOnlyList<ReportLine>(std::move(lines)),
                  nullptr};
}

TEST(ReportRules, NamesBasisLineAndExport) {
    auto report =
        Sample(ReportStatement::ProfitAndLoss, {ReportLine{"Revenue", Money("0"), std::nullopt, 0, false},
                                                ReportLine{"Haulage", Money("-1234.5"), "4000", 2, false},
                                                ReportLine{"Total", Money("1234.565"), "4000", 1, true}});
    EXPECT_EQ(report.BasisLine(),
              "Profit and loss \u00B7 Aug 2026 \u00B7 Cash basis \u00B7 1 Aug 2026 to 31 Aug 2026");
    // The export begins with the basis line and then gives one row per report line: two spaces for
    // each level of depth, the label, a tab and the amount. Haulage at depth 2 is therefore
    // indented by four spaces.
    auto lines = ReportRules::Export(report);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], report.BasisLine());
    EXPECT_EQ(lines[1], "Revenue\t0.00");
    EXPECT_EQ(lines[2], "    Haulage\t-1,234.50");
    // The amount 1234.565 lies exactly halfway and is rounded away from zero to 1,234.57. Rounding
    // to the even digit would give 1,234.56.
    EXPECT_EQ(lines[3], "  Total\t1,234.57");
    // A report without lines still exports its basis line, so the result is never empty.
    EXPECT_EQ(ReportRules::Export(Sample(ReportStatement::BalanceSheet, {})).size(), 1u);

    EXPECT_EQ(Sample(ReportStatement::TrialBalance, {}).StatementName(), "Trial balance");
    EXPECT_EQ(Sample(ReportStatement::BalanceSheet, {}).StatementName(), "Balance sheet");
    // A number outside the enumeration is printed as that number instead of failing, and the basis
    // line carries it too.
    auto odd = Sample(static_cast<ReportStatement>(7), {});
    EXPECT_EQ(odd.StatementName(), "7");
    EXPECT_EQ(odd.BasisLine().rfind("7 \u00B7 ", 0), 0u);

    // A line can be opened only if it has an account code and is not a total. The total fails
    // despite its code, and the heading fails because it has none.
    EXPECT_FALSE((ReportLine{"Total", Money("1"), "4000", 0, true}).IsDrillable());
    EXPECT_FALSE((ReportLine{"Heading", Money("1"), std::nullopt, 0, false}).IsDrillable());
    EXPECT_TRUE((ReportLine{"Fuel", Money("1"), "5000", 1, false}).IsDrillable());
}

TEST(ReportRules, ComparativeState) {
    const std::string trial =
        "A trial balance is a point in time \u2014 there is no period to compare it with.";
    // The trial balance gets the same refusal whether the flag is true or false, so the kind of
    // statement is decided before the flag is looked at. For other statements false means there is
    // no earlier period, and that reason is given; true makes the offer without one.
    EXPECT_EQ(ReportRules::ComparativeState(ReportStatement::TrialBalance, true),
              (ComparativeOffer{trial, false}));
    EXPECT_EQ(ReportRules::ComparativeState(ReportStatement::TrialBalance, false),
              (ComparativeOffer{trial, false}));
    EXPECT_EQ(ReportRules::ComparativeState(ReportStatement::BalanceSheet, false),
              (ComparativeOffer{"This is the first period in the book.", false}));
    EXPECT_EQ(ReportRules::ComparativeState(ReportStatement::ProfitAndLoss, true),
              (ComparativeOffer{std::nullopt, true}));
}

TEST(BooksWire, RecordsRoundTripAndComputedMembersAreComputedAgain) {
    const std::string reconciliation =
        R"({"id":"R1","accountCode":"1200","period":"Aug 2026","statementBalance":100.00,"lines":[)"
        R"({"id":"a","date":"2026-08-03","description":"Deposit","amount":60,"matchedEntryId":"J1","isMatched":true},)"
        R"({"id":"b","date":"2026-08-04","description":"Fee","amount":-2.5,"matchedEntryId":null,"isMatched":false}],)"
        R"("isFinished":false,"matched":60,"difference":40.00,"canFinish":false,"finishLabel":"Finish \u00B7 40.00 out"})";
    EXPECT_EQ(RoundTrip<Reconciliation>(reconciliation), reconciliation);
    auto read =
        FromWire<Reconciliation>(R"({"statementBalance":10,"lines":[],"difference":3,"canFinish":false})");
    // The difference of 3 in the text is ignored and computed again as 10 less nothing matched.
    // Members left out of the JSON, such as the id, do not stop the read.
    EXPECT_EQ(read.Difference(), Money("10"));

    const std::string report =
        R"({"statement":0,"period":"Aug 2026","basis":1,"from":"2026-08-01","to":"2026-08-31","lines":[)"
        R"({"label":"Fuel","amount":-1234.5,"accountCode":"5000","depth":1,"isTotal":false,"isDrillable":true}],)"
        R"("comparative":null,"statementName":"Profit and loss",)"
        R"("basisLine":"Profit and loss \u00B7 Aug 2026 \u00B7 Cash basis \u00B7 1 Aug 2026 to 31 Aug 2026"})";
    // Enumerations are written as numbers, and a null comparative is written out instead of being
    // dropped. The order of members is part of the comparison.
    EXPECT_EQ(RoundTrip<Report>(report), report);

    const std::string texts[] = {
        R"({"name":"Carrowen","currency":"USD","fiscalYearStart":"1 April","country":"US","createdOn":"2024-01-02"})",
        R"({"action":"journal.post","description":"Post to the journal","granted":true})",
        R"({"id":"haulier","name":"Haulier","description":"A trucking chart","accountCount":48})",
        R"({"bankLineId":"a","entryId":"J1","entryDescription":"Fuel","amount":60,"why":"Same amount"})",
        R"({"bankLineId":"a","entryId":"J1"})",
    };
    // Each text is paired with its record type by index, so a new entry in the middle of the array
    // would shift the pairs below.
    EXPECT_EQ(RoundTrip<BookSettings>(texts[0]), texts[0]);
    EXPECT_EQ(FromWire<BookSettings>(texts[0]).FiscalYearStart, "1 April");
    EXPECT_EQ(RoundTrip<PermissionRow>(texts[1]), texts[1]);
    EXPECT_EQ(RoundTrip<SampleLedger>(texts[2]), texts[2]);
    EXPECT_EQ(RoundTrip<MatchProposal>(texts[3]), texts[3]);
    EXPECT_EQ(RoundTrip<BankLineMatch>(texts[4]), texts[4]);
    EXPECT_NE((PermissionRow{"journal.post", "Post", true}), (PermissionRow{"journal.post", "Post", false}));
}

} // namespace
