/*
 * Pins down the quote records: the rule that refuses container lines, their JSON form, their
 * equality and their printed text. Write and Read carry the records to JSON and back, and where a
 * whole string is compared, member order and explicit nulls are part of the expectation. Computed
 * members such as partyList, id and stored are written after the stored ones and worked out afresh
 * after reading. Lists need care throughout, because a null list differs from an empty one and two
 * lists are equal only when they are the same object.
 */
#include "WireForm.h"
#include "Ziverur/Application/Quote.h"
#include "Ziverur/Application/QuoteContainer.h"
#include "Ziverur/Application/QuoteRow.h"
#include "Ziverur/Application/QuoteRules.h"
#include "Ziverur/Application/ZiverurRelayJsonOptions.h"

#include "vt/exception.h"
#include "vt/json_bind.h"
#include "vt/linq.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using ziverur_tests::Read;
using ziverur_tests::Write;

using namespace Vantrel::Ziverur::Application;

// The refusals are compared word for word, so a change of wording in QuoteRules has to be made
// here as well.
constexpr const char* PriceSheetHoldsNone = "A price sheet holds no containers.";
constexpr const char* NeedsSizeAndQty = "Each container line needs a size and a quantity of one or more.";

QuoteContainerLine Line(std::string size, int32_t qty, std::string note = "") {
    return QuoteContainerLine{.Size = std::move(size), .Qty = qty, .Note = std::move(note)};
}

// Status, BookingRef, ChangedAt, Parties and OwnerObjectId are left at their defaults, and tests
// below rely on that. With Parties null in both, two separate samples compare equal; a list built
// here would make them differ.
Quote SampleQuote() {
    return Quote{.Ref = "Q-1001",
                 .CustomerRef = "PO-77",
                 .Kind = QuoteKind::Quote,
                 .CustomerOrganizationId = "ORG-9",
                 .ValidUntil = vt::DateOnly(2025, 3, 31),
                 .LaneCode = "LAX-IE",
                 .Equipment = "40HC",
                 .ContainersExpected = 12};
}

TEST(ZiverurQuoteRules, ContainersRefusalChecksTheKindFirstThenEachLine) {
    const struct {
        const char* name;
        QuoteKind kind;
        std::vector<QuoteContainerLine> lines;
        std::optional<std::string> refusal;
    } cases[] = {
        {"price sheet, no lines", QuoteKind::PriceSheet, {}, std::nullopt},
        {"price sheet, good line", QuoteKind::PriceSheet, {Line("40HC", 2)}, PriceSheetHoldsNone},
        // The kind wins over a bad line.
        {"price sheet, qty 0", QuoteKind::PriceSheet, {Line("40HC", 0)}, PriceSheetHoldsNone},
        {"quote, no lines", QuoteKind::Quote, {}, std::nullopt},
        {"quote, good lines", QuoteKind::Quote, {Line("20GP", 1), Line("40HC", 3, "hazmat")}, std::nullopt},
        {"quote, qty 0", QuoteKind::Quote, {Line("40HC", 0)}, NeedsSizeAndQty},
        {"quote, qty -1", QuoteKind::Quote, {Line("40HC", -1)}, NeedsSizeAndQty},
        {"quote, empty size", QuoteKind::Quote, {Line("", 1)}, NeedsSizeAndQty},
        // A size of blanks is still a size.
        {"quote, blank size", QuoteKind::Quote, {Line(" ", 1)}, std::nullopt},
        {"quote, bad second line", QuoteKind::Quote, {Line("20GP", 1), Line("", 0)}, NeedsSizeAndQty},
        // The note is never examined.
        {"quote, empty note", QuoteKind::Quote, {Line("20GP", 1, "")}, std::nullopt},
        // A kind outside the enum is not a price sheet.
        {"undefined kind", static_cast<QuoteKind>(7), {Line("20GP", 1)}, std::nullopt},
    };
    // Each case goes through the rule twice, as a plain vector and as the record list type. An
    // empty vector gives an empty list, not a null one, which is why the cases without lines get
    // an answer and do not throw.
    for (const auto& c : cases) {
        EXPECT_EQ(QuoteRules::ContainersRefusal(c.kind, c.lines), c.refusal) << c.name;
        EXPECT_EQ(QuoteRules::ContainersRefusal(
                      c.kind, vt::ReadOnlyList<QuoteContainerLine>(std::vector<QuoteContainerLine>(c.lines))),
                  c.refusal)
            << c.name << " (record list)";
    }
}

// A default-constructed list is null. It throws for both kinds, so the null check comes before the
// kind has any say, even for a price sheet, where an empty list is fine.
TEST(ZiverurQuoteRules, ANullListIsAnArgumentError) {
    for (const auto kind : {QuoteKind::PriceSheet, QuoteKind::Quote}) {
        try {
            QuoteRules::ContainersRefusal(kind, vt::ReadOnlyList<QuoteContainerLine>());
            // FAIL records the failure and returns from the test, so the handler below sees only
            // what the rule throws.
            FAIL() << "a null list was accepted";
        } catch (const vt::ArgumentNullException& e) {
            EXPECT_EQ(e.ParamName(), "lines");
        }
    }
    EXPECT_EQ(
        QuoteRules::ContainersRefusal(QuoteKind::PriceSheet, vt::ReadOnlyList<QuoteContainerLine>::Empty()),
        std::nullopt);
}

TEST(ZiverurQuote, PartyListIsNeverNullAndIsWrittenButNotRead) {
    const auto quote = SampleQuote();
    EXPECT_TRUE(quote.Parties.IsNull());
    EXPECT_FALSE(quote.PartyList().IsNull());
    EXPECT_TRUE(quote.PartyList().empty());

    const auto json = Write(quote);
    // The stored list is written as null while the computed one beside it is an empty array. The
    // enums go out as numbers: kind 1 is Quote and status 0 is Draft.
    EXPECT_EQ(json,
              R"({"ref":"Q-1001","customerRef":"PO-77","kind":1,"customerOrganizationId":"ORG-9",)"
              R"("validUntil":"2025-03-31","laneCode":"LAX-IE","equipment":"40HC","containersExpected":12,)"
              R"("status":0,"bookingRef":null,"changedAt":null,"parties":null,"ownerObjectId":null,)"
              R"("partyList":[]})");
    const auto back = Read<Quote>(json);
    // This holds only because both stored lists are null. Had partyList been read into Parties,
    // the new list object would have made the quotes unequal.
    EXPECT_EQ(back, quote);
    EXPECT_TRUE(back.Parties.IsNull()); // the computed list did not leak into the stored one

    auto withParties = quote;
    withParties.Parties = vt::ReadOnlyList<RecordParty>{
        RecordParty{.Role = "customer", .OrganizationId = "ORG-9", .ContactId = "C-1"}};
    EXPECT_EQ(withParties.PartyList(), withParties.Parties); // the same list object, not a copy
    EXPECT_NE(Write(withParties)
                  .find(R"("partyList":[{"role":"customer","organizationId":"ORG-9",)"
                        R"("contactId":"C-1"}])"),
              std::string::npos);
}

TEST(ZiverurQuote, MissingMembersReadAsTheirDefaults) {
    const auto quote = Read<Quote>(R"({"ref":"Q-7","kind":0})");
    EXPECT_EQ(quote.Kind, QuoteKind::PriceSheet);
    EXPECT_EQ(quote.Status, QuoteStatus::Draft);
    EXPECT_EQ(quote.CustomerOrganizationId, "");
    EXPECT_EQ(quote.ValidUntil, std::nullopt);
    EXPECT_EQ(quote.LaneCode, std::nullopt);
    EXPECT_EQ(quote.BookingRef, std::nullopt);
    EXPECT_EQ(quote.ChangedAt, std::nullopt);
    EXPECT_TRUE(quote.Parties.IsNull());
    EXPECT_EQ(quote.OwnerObjectId, std::nullopt);
    EXPECT_EQ(quote.ContainersExpected, 0);

    EXPECT_EQ(Read<Quote>(R"({"status":4})").Status, QuoteStatus::Converted);
    // Enum names are refused, so Sent has to arrive as its number. In the next check the month
    // must have two digits: 2025-3-31 is an error, not a lenient read.
    EXPECT_THROW(Read<Quote>(R"({"status":"Sent"})"), vt::JsonException);
    EXPECT_THROW(Read<Quote>(R"({"validUntil":"2025-3-31"})"), vt::JsonException);
}

TEST(ZiverurQuote, EqualityIsMemberWiseWithListsByIdentity) {
    auto a = SampleQuote();
    auto b = SampleQuote();
    EXPECT_EQ(a, b);
    b.Status = QuoteStatus::Sent;
    EXPECT_NE(a, b);

    const RecordParty party{.Role = "billTo", .OrganizationId = "ORG-2"};
    a.Parties = vt::ReadOnlyList<RecordParty>{party};
    // Copying a also undoes the Sent status set on b above, so the last inequality can come only
    // from the list.
    b = a;
    EXPECT_EQ(a, b); // a copy shares its list
    b.Parties = vt::ReadOnlyList<RecordParty>{party};
    EXPECT_NE(a, b); // equal items in another list object
}

TEST(ZiverurQuoteContainer, IdJoinsTheQuoteRefAndTheSequence) {
    const QuoteContainer line{.QuoteRef = "R", .Seq = 2, .Size = "40HC"};
    EXPECT_EQ(line.Id(), "R:2");
    // The id is a plain join with no checks: an empty reference and sequence -3 give a colon
    // followed by -3.
    EXPECT_EQ((QuoteContainer{.Seq = -3}).Id(), ":-3");

    const auto read = Read<QuoteContainer>(R"({"quoteRef":"Q-1","seq":4,"size":"20GP"})");
    // A missing quantity reads as 1, which the line rule would accept, and not as 0.
    EXPECT_EQ(read.Qty, 1);
    EXPECT_EQ(read.Note, "");
    EXPECT_EQ(Write(read), R"({"quoteRef":"Q-1","seq":4,"size":"20GP","qty":1,"note":"","id":"Q-1:4"})");
    // The id is derived, never taken from the wire.
    EXPECT_EQ(Read<QuoteContainer>(R"({"quoteRef":"Q-1","seq":4,"id":"X:9"})").Id(), "Q-1:4");
}

// Stored asks only whether a quote is present. A refusal text beside a quote does not change the
// answer, and neither does a stored flag on the wire.
TEST(ZiverurQuoteSaved, StoredFollowsTheQuoteAlone) {
    const QuoteSaved refused{.Quote = std::nullopt, .Refusal = "The quote was converted already."};
    EXPECT_FALSE(refused.Stored());
    const QuoteSaved stored{.Quote = SampleQuote(), .Refusal = "ignored"};
    EXPECT_TRUE(stored.Stored());
    EXPECT_TRUE((QuoteSaved{.Quote = SampleQuote()}).Stored());

    EXPECT_EQ(Write(refused),
              R"({"quote":null,"refusal":"The quote was converted already.","stored":false})");
    // The JSON says stored is false but carries a quote, so the record read from it still answers
    // true.
    const auto back = Read<QuoteSaved>(R"({"quote":{"ref":"Q-1"},"stored":false})");
    EXPECT_TRUE(back.Stored());
    EXPECT_EQ(back.Refusal, std::nullopt);
}

TEST(ZiverurQuoteSave, CarriesTheEditorsLinesInOrder) {
    const QuoteSave save{.Quote = SampleQuote(),
                         .Create = true,
                         .Containers =
                             vt::ReadOnlyList<QuoteContainerLine>{Line("40HC", 2, "a"), Line("20GP", 1)},
                         .Charges = vt::ReadOnlyList<ChargeLineInput>::Empty()};
    const auto json = Write(save);
    EXPECT_NE(json.find(R"("create":true,"containers":[{"size":"40HC","qty":2,"note":"a"},)"
                        R"({"size":"20GP","qty":1,"note":""}],"charges":[]})"),
              std::string::npos);
    const auto back = Read<QuoteSave>(json);
    EXPECT_EQ(back.Quote, save.Quote);
    // Reading builds new list objects, so comparing the lists with plain equality would fail even
    // with equal items; SequenceEqual goes item by item. The quote above can be compared directly
    // because its party list is null on both sides.
    EXPECT_TRUE(vt::SequenceEqual(back.Containers, save.Containers));
    EXPECT_TRUE(back.Charges.empty());
    // An empty array must come back as an empty list, since null would be a different value to
    // these records.
    EXPECT_FALSE(back.Charges.IsNull());
}

// The unknown member extra is skipped without an error, so the install can send members this
// record does not have.
TEST(ZiverurQuoteRow, ReadsTheInstallsFiguresAsTheyStand) {
    const auto row = Read<QuoteRow>(
        R"({"quote":{"ref":"Q-1","kind":1},"customer":null,"lane":{"code":"LAX-IE","destinationKind":1},)"
        R"("chargeCount":3,"pendingCount":2,"value":1250.00,"notYetInvoiced":800.5,"containerLines":2,)"
        R"("pastValid":true,"extra":[1,2]})");
    EXPECT_EQ(row.Quote.Ref, "Q-1");
    EXPECT_EQ(row.Customer, std::nullopt);
    ASSERT_TRUE(row.Lane.has_value());
    // The JSON holds no service type; the lane works it out from its own members.
    EXPECT_EQ(row.Lane->ServiceType(), "SD");
    EXPECT_EQ(row.ChargeCount, 3);
    EXPECT_EQ(row.PendingCount, 2);
    // Decimals compare by value, so 1250.00 equals 1250, while the text in the next check keeps
    // both decimal places.
    EXPECT_EQ(row.Value, vt::Decimal::ParseInvariant("1250"));
    EXPECT_EQ(row.Value.ToString(), "1250.00"); // the scale survives for display
    EXPECT_EQ(row.NotYetInvoiced, vt::Decimal::ParseInvariant("800.50"));
    EXPECT_EQ(row.ContainerLines, 2);
    EXPECT_TRUE(row.PastValid);

    // Empty and null are kept apart in both directions: own stays an empty array and movedAway
    // stays null.
    const auto charges = Read<QuoteCharges>(R"({"own":[],"movedAway":null})");
    EXPECT_TRUE(charges.Own.empty());
    EXPECT_FALSE(charges.Own.IsNull());
    EXPECT_TRUE(charges.MovedAway.IsNull());
    EXPECT_EQ(Write(charges), R"({"own":[],"movedAway":null})");
}

TEST(ZiverurQuote, PrintedFormsShowStoredThenComputedMembers) {
    EXPECT_EQ(ToString(QuoteContainer{.QuoteRef = "R", .Seq = 2, .Size = "40HC"}),
              "QuoteContainer { QuoteRef = R, Seq = 2, Size = 40HC, Qty = 1, Note = , Id = R:2 }");
    // An absent value prints as nothing after the equals sign, and a boolean prints with a capital
    // letter.
    EXPECT_EQ(ToString(QuoteSaved{.Refusal = "No."}),
              "QuoteSaved { Quote = , Refusal = No., Stored = False }");
    // A list member prints as its type, never its items.
    const auto quote = ToString(SampleQuote());
    // The printed date is month/day/year without padding, 3/31/2025, unlike the 2025-03-31 of the
    // JSON. Enums print by name here but travel as numbers.
    EXPECT_NE(quote.find("ValidUntil = 3/31/2025, LaneCode = LAX-IE"), std::string::npos) << quote;
    EXPECT_NE(quote.find("Status = Draft"), std::string::npos) << quote;
    EXPECT_EQ(quote.find("customer"), std::string::npos) << quote;
}

TEST(ZiverurQuoteEnums, NamesAndNumbersMatchTheWire) {
    EXPECT_EQ(vt::EnumName(QuoteKind::PriceSheet), "PriceSheet");
    EXPECT_EQ(static_cast<int>(QuoteKind::Quote), 1);
    EXPECT_EQ(vt::EnumName(QuoteStatus::Converted), "Converted");
    EXPECT_EQ(static_cast<int>(QuoteStatus::Expired), 3);
    // A value without a name gives its digits, so an unknown status still prints and does not
    // fail.
    EXPECT_EQ(vt::EnumName(static_cast<QuoteStatus>(9)), "9");
}

} // namespace
