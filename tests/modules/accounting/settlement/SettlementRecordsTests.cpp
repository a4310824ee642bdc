/*
 * Pins down the settlement records: the sums they derive, their equality, their printed form and
 * their JSON. Amounts such as a line's total or a document's remainder follow from the stored
 * quantities, prices and allocations, and the wire tests check that they are written out as well.
 * Text is compared exactly, so member order and the number of decimals matter there, while amounts
 * themselves compare by value. Line and Against supply the sample lines and allocations.
 */
#include "SettlementSamples.h"

#include "Accounting/Application/Settlement/SettlementRecords.h"
#include "Accounting/Application/Settlement/SettlementRules.h"

#include "vt/format.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace accounting_tests;
using namespace Vantrel::Accounting::Application::Settlement;

TEST(SettlementRecords, ALineKeepsEveryDecimalOfItsAmount) {
    auto line = Line("L1", "3", "12.345");
    // 3 x 12.345 is kept as 37.035; rounding happens in the "N2" format, not in the amount.
    EXPECT_EQ(line.Amount().ToString(), "37.035");
    EXPECT_EQ(vt::ToString(line.Amount(), "N2"), "37.04");
    // Amounts compare by value, whatever their number of decimals.
    EXPECT_EQ(Line("L1", "2", "1.5"), Line("L1", "2", "1.50"));
    EXPECT_NE(Line("L1", "2", "1.5"), Line("L1", "2", "1.51"));
}

TEST(SettlementRecords, AThirdOfACentStaysOpenAndKeepsTheDocumentOpen) {
    // Shown as 37.04, paid 37.03: half a cent is still owed, so the document stays open.
    auto line = Line("L1", "3", "12.345");
    // 37.035 - 37.03 leaves 0.005. IsOpen has to test this exact remainder, since a comparison of
    // rounded amounts could call a document settled too early.
    SettleableDocument document{"INV-1", "ORG-1", {line}, {Against("L1", "37.03")}};
    EXPECT_EQ(document.Remaining(), Money("0.005"));
    EXPECT_TRUE(document.IsOpen());
    ASSERT_EQ(document.OpenLines().size(), 1u);
    EXPECT_EQ(document.OpenLines()[0].Amount, Money("0.005"));
    // Half a cent rounds away from zero here; rounding to the even digit would print 0.00 for a
    // document that is still open.
    EXPECT_EQ(vt::ToString(document.Remaining(), "N2"), "0.01");
}

TEST(SettlementRecords, ADocumentLevelAllocationHasNoLine) {
    EXPECT_TRUE(Against(std::nullopt, "1").IsDocumentLevel());
    // A missing line id is what makes an allocation document-level. An empty one still counts as a
    // line id.
    EXPECT_FALSE(Against("", "1").IsDocumentLevel());
}

TEST(SettlementRecords, OffsettablePairRefusesInOrder) {
    struct Case {
        const char* receivable;
        const char* payable;
        const char* offsettable;
        std::optional<std::string> refusal;
    };
    // The check on both sides comes first: -1 and -3 would fail either single check too, but get
    // the "Neither" text. Offsettable is the plain smaller side and is not raised to zero, so -50
    // against 200 gives -50; code that adds up pairs must leave out those that cannot offset.
    const Case cases[] = {
        {"0", "0", "0", "Neither role has anything open."},
        {"-50", "200", "-50", "Nothing is owed to you \u2014 an offset needs both sides."},
        {"200", "0", "0", "Nothing is owed by you \u2014 an offset needs both sides."},
        {"200", "-3", "-3", "Nothing is owed by you \u2014 an offset needs both sides."},
        {"-1", "-3", "-3", "Neither role has anything open."},
        {"120", "80", "80", std::nullopt},
        {"75.5", "75.50", "75.5", std::nullopt},
    };
    for (const auto& c : cases) {
        OffsettablePair pair{"ORG-1", "Acme", Money(c.receivable), Money(c.payable)};
        EXPECT_EQ(pair.Offsettable(), Money(c.offsettable)) << c.receivable << "/" << c.payable;
        EXPECT_EQ(pair.CanOffset(), !c.refusal.has_value()) << c.receivable << "/" << c.payable;
        EXPECT_EQ(pair.Refusal(), c.refusal) << c.receivable << "/" << c.payable;
    }
}

TEST(SettlementRecords, ReceiptAndOffsetSums) {
    Receipt receipt{"R-1",
                    "ORG-1",
                    Money("100"),
                    "1200",
                    vt::DateOnly(2025, 3, 4),
                    {Against("L1", "60"), Against(std::nullopt, "55")}};
    // Line and document-level allocations both count: 60 + 55 = 115. OnAccount is 100 - 115 and
    // goes below zero instead of stopping there.
    EXPECT_EQ(receipt.Allocated(), Money("115"));
    EXPECT_EQ(receipt.OnAccount(), Money("-15"));

    Offset empty{"O-1", "ORG-1", vt::DateOnly(2025, 3, 4), {}, {}};
    EXPECT_TRUE(empty.Available().IsZero());
    EXPECT_TRUE(empty.Spent().IsZero());
    EXPECT_TRUE(empty.Unapplied().IsZero());
}

TEST(SettlementRecords, AReceiptNeverEqualsAPaymentAndListsCompareByIdentity) {
    // The document a and the one it is compared with hold this same list, so they are equal. The
    // document b holds an equal line in a list of its own and therefore differs.
    auto lines = vt::ReadOnlyList<DocumentLine>{Line("L1", "1", "10")};
    SettleableDocument a{"INV-1", "ORG-1", lines, {}};
    SettleableDocument b{"INV-1", "ORG-1", vt::ReadOnlyList<DocumentLine>{Line("L1", "1", "10")}, {}};
    EXPECT_EQ(a, (SettleableDocument{"INV-1", "ORG-1", lines, {}}));
    EXPECT_NE(a, b);
    static_assert(!std::is_same_v<Receipt, Payment>);
    // Even two default records print differently, which keeps a receipt and a payment apart in
    // logs and messages.
    EXPECT_NE(vt::RecordToString(Receipt{}), vt::RecordToString(Payment{}));
}

TEST(SettlementRecords, PrintedFormsFollowTheDeclaredOrder) {
    auto line = Line("L1", "3", "12.345");
    line.ChargeCodeId = "FSC";
    // The derived Amount is printed right after the fields it comes from, and missing texts print
    // as nothing.
    EXPECT_EQ(vt::RecordToString(line),
              "DocumentLine { Id = L1, Description = Haulage, Quantity = 3, "
              "UnitPrice = 12.345, Amount = 37.035, ChargeCodeId = FSC, AccountCode = , ChargeCode =  }");
    // Posted is derived as well: with nothing saved and a refusal given, it is False.
    SettlementOutcome<Offset> refused{std::nullopt, "Locked period."};
    EXPECT_EQ(vt::RecordToString(refused),
              "SettlementOutcome { Saved = , Refusal = Locked period., Posted = False }");
}

TEST(SettlementRecordsWire, DerivedMembersTravelAtTheirPlaceAndAreComputedAgainOnReading) {
    auto line = Line("L1", "3", "12.345");
    // Missing optional members are written as null, not left out.
    const std::string text = R"({"id":"L1","description":"Haulage","quantity":3,"unitPrice":12.345,)"
                             R"("amount":37.035,"chargeCodeId":null,"accountCode":null,"chargeCode":null})";
    EXPECT_EQ(ToWire(line), text);
    EXPECT_EQ(RoundTrip<DocumentLine>(text), text);
    // The text claims an amount of 99, but 3 x 12.345 = 37.035 is what counts: a derived value on
    // the wire does not override its sources.
    auto read = FromWire<DocumentLine>(
        R"({"id":"L1","description":"Haulage","quantity":3,"unitPrice":12.345,"amount":99,"chargeCodeId":"FSC"})");
    EXPECT_EQ(read.Amount(), Money("37.035"));
    EXPECT_EQ(read.ChargeCodeId, "FSC");
    // A record written before lines carried their code's own code still reads.
    EXPECT_EQ(read.ChargeCode, std::nullopt);
    // Names match exactly: "Id" is not "id".
    EXPECT_EQ(FromWire<DocumentLine>(R"({"Id":"L1"})").Id, "");
}

TEST(SettlementRecordsWire, SettlementRecordsRoundTripByteForByte) {
    // 60.00 must keep its two decimals through reading and writing, and isDocumentLevel is true
    // because lineId is null.
    const std::string allocation =
        R"({"id":"A1","settlementId":"R-1","kind":0,"documentId":"INV-1","lineId":null,"amount":60.00,)"
        R"("at":"2025-03-04","isDocumentLevel":true})";
    EXPECT_EQ(RoundTrip<Allocation>(allocation), allocation);

    // 100 - 60.00 is written as 40.00: the result takes over the longer number of decimals.
    const std::string receipt =
        R"({"id":"R-1","organizationId":"ORG-1","amount":100,"bankAccountCode":"1200",)"
        R"("at":"2025-03-04","allocations":[)" +
        allocation + R"(],"allocated":60.00,"onAccount":40.00,"isReversed":false,"organizationName":"Acme"})";
    EXPECT_EQ(RoundTrip<Receipt>(receipt), receipt);
    // A null list of allocations stays null when written again, and sums to 0, so the full 5.5 is
    // on account.
    const std::string payment =
        R"({"id":"P-1","organizationId":"ORG-2","amount":5.5,"bankAccountCode":"1200",)"
        R"("at":"2025-03-04","allocations":null,"allocated":0,"onAccount":5.5,"isReversed":true,)"
        R"("organizationName":null})";
    EXPECT_EQ(RoundTrip<Payment>(payment), payment);
    // A receipt written before receipts carried the organisation's name reads, and is labelled by its id.
    const auto older = FromWire<Receipt>(R"({"id":"R-2","organizationId":"ORG-1","amount":1,"bankAccountCode":"1200",)"
                                         R"("at":"2025-03-04","allocations":[],"isReversed":false})");
    EXPECT_EQ(older.OrganizationName, std::nullopt);
    EXPECT_EQ(older.PartyLabel(), "ORG-1");
    EXPECT_EQ(FromWire<Receipt>(receipt).PartyLabel(), "Acme");

    const std::string offset =
        R"({"id":"O-1","organizationId":"ORG-1","at":"2025-03-04","funding":[)" + allocation +
        R"(],"applied":[],"available":60.00,"spent":0,"unapplied":60.00,"isReversed":false})";
    EXPECT_EQ(RoundTrip<Offset>(offset), offset);

    const std::string pair = R"({"organizationId":"ORG-1","name":"Acme","receivable":200,"payable":0,)"
                             R"("offsettable":0,"canOffset":false,)"
                             R"("refusal":"Nothing is owed by you \u2014 an offset needs both sides."})";
    EXPECT_EQ(RoundTrip<OffsettablePair>(pair), pair);

    const std::string outcome = R"({"saved":null,"refusal":"The period is locked.","posted":false})";
    EXPECT_EQ(RoundTrip<SettlementOutcome<Offset>>(outcome), outcome);
    EXPECT_FALSE(FromWire<SettlementOutcome<Offset>>(outcome).Posted());
    const std::string posted = R"({"saved":)" + offset + R"(,"refusal":null,"posted":true})";
    EXPECT_EQ(RoundTrip<SettlementOutcome<Offset>>(posted), posted);
}

TEST(SettlementRecordsWire, OpenLinesTravelAsEmptyObjects) {
    auto first = Line("L1", "1", "100");
    auto second = Line("L2", "2", "25");
    SettleableDocument document{"INV-1", "ORG-1", {first, second}, {Against("L1", "100")}};
    const std::string text = ToWire(document);
    // The face is 100 + 2 x 25 = 150 and 100 is paid, so 50 remains. One line is open, and its
    // empty object tells a reader how many lines are open but not which.
    EXPECT_NE(text.find(R"("face":150,"remaining":50,"isOpen":true,"openLines":[{}]})"), std::string::npos)
        << text;
    EXPECT_EQ(RoundTrip<SettleableDocument>(text), text);

    SettleableDocument settled{"INV-2", "ORG-1", {first}, {Against("L1", "100")}};
    EXPECT_TRUE(settled.OpenLines().empty());
    EXPECT_TRUE(settled.Remaining().IsZero());
    EXPECT_FALSE(settled.IsOpen());
    EXPECT_NE(ToWire(settled).find(R"("openLines":[]})"), std::string::npos);
    EXPECT_EQ(FromWire<vt::ReadOnlyList<LineAmount>>("[{},{}]").size(), 2u);
    // Empty objects are accepted as entries, but an entry that is no object is an error.
    EXPECT_THROW(FromWire<vt::ReadOnlyList<LineAmount>>("[1]"), vt::JsonException);
}

} // namespace
