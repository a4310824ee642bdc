/*
 * Checks the booking rules and the JSON form of bookings, container lines, save commands and list
 * rows. The rule tests are tables of cases that compare the refusal text, where no value means
 * nothing is refused; several rows break two rules at once to fix which one is reported. The JSON
 * tests compare exact text for what is written, then read it back to check defaults, computed
 * members and the difference between a null list and an empty one. Lists compare by identity, so
 * their elements are compared separately.
 */
#include "WireForm.h"
#include "Ziverur/Application/Booking.h"
#include "Ziverur/Application/BookingContainer.h"
#include "Ziverur/Application/BookingRow.h"
#include "Ziverur/Application/BookingRules.h"
#include "Ziverur/Application/BookingSave.h"
#include "Ziverur/Application/Container.h"
#include "Ziverur/Application/ZiverurRelayJsonOptions.h"

#include "vt/exception.h"
#include "vt/json_bind.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using ziverur_tests::Read;
using ziverur_tests::Write;

using namespace Vantrel::Ziverur::Application;
using Line = BookingRules::SizeAndNumber;

// The expected texts are compared whole, so a change of wording in the rules has to be made here
// as well.
const std::string kNeedsSize = "Each container line needs a size.";
const std::string kBadNumber = "A container number is four letters and seven digits (ISO 6346).";

TEST(ZiverurBookings, ContainersRefusalChecksSizesThenNumbers) {
    // Sizes are checked on every line before the first number is looked at: a bad ABC1 on the
    // first line followed by a line without a size still gives the size message. Numbers are
    // normalised before the check, so "abcu 123456" with a tab and a 7 becomes ABCU1234567 and
    // passes, while a hyphen stays in and fails.
    const struct {
        const char* name;
        // Each line is a size followed by the number as typed. An empty number is allowed, since
        // it may not be known yet.
        std::vector<Line> lines;
        std::optional<std::string> refusal;
    } cases[] = {
        {"no lines", {}, std::nullopt},
        {"sized and numbered", {{"40HC", "ABCU1234567"}}, std::nullopt},
        {"number not known yet", {{"20GP", ""}}, std::nullopt},
        {"only white space is no number", {{"20GP", " \t "}}, std::nullopt},
        {"lower case with spaces and a tab", {{"40HC", "abcu 123456\t7"}}, std::nullopt},
        {"no-break space and line separator", {{"40HC", "ABCU\u00A0123\u20284567"}}, std::nullopt},
        {"missing size", {{"40HC", "ABCU1234567"}, {"", ""}}, kNeedsSize},
        {"missing size before a bad number", {{"", ""}, {"40HC", "ABC1"}}, kNeedsSize},
        {"missing size after a bad number", {{"40HC", "ABC1"}, {"", ""}}, kNeedsSize},
        {"six digits", {{"20GP", "ABCU123456"}}, kBadNumber},
        {"eight digits", {{"20GP", "ABCU12345678"}}, kBadNumber},
        {"three letters and eight digits", {{"20GP", "ABC12345678"}}, kBadNumber},
        {"hyphen kept by normalising", {{"20GP", "ABCU-1234567"}}, kBadNumber},
        {"accented letter", {{"20GP", "\u00C4BCU1234567"}}, kBadNumber},
        {"accented lower case", {{"20GP", "\u00E9bcu1234567"}}, kBadNumber},
        {"digits of another script", {{"20GP", "ABCU\u0661234567"}}, kBadNumber},
        {"one bad among good", {{"20GP", "ABCU1234567"}, {"40GP", "X"}, {"40GP", ""}}, kBadNumber},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BookingRules::ContainersRefusal(c.lines), c.refusal) << c.name;
}

TEST(ZiverurBookings, ContainersRefusalOfAListRefusesOnlyANullList) {
    // An empty list has nothing to refuse, while the default-constructed list further down is null
    // and throws.
    EXPECT_EQ(BookingRules::ContainersRefusal(vt::ReadOnlyList<Line>::Empty()), std::nullopt);
    EXPECT_EQ(BookingRules::ContainersRefusal(vt::ReadOnlyList<Line>{Line{"", "ABCU1234567"}}), kNeedsSize);
    try {
        BookingRules::ContainersRefusal(vt::ReadOnlyList<Line>());
        // Reached when nothing was thrown; without it the test would pass silently.
        FAIL() << "a null list was accepted";
    } catch (const vt::ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "lines");
    }
}

TEST(ZiverurBookings, DeleteRefusalTakesOpenOrdersThenQuoteThenInvoices) {
    // The two bookings differ in whether they came from a quote, which is the one property of the
    // booking that the expected refusals depend on here.
    const Booking direct{.Ref = "BK-1"};
    const Booking quoted{.Ref = "BK-2", .FromQuoteRef = "Q-1042"};
    const std::string open = "Its orders are open. A booking with orders cannot be deleted.";
    const std::string strands = "Raised from Q-1042. Delete would strand its quote.";
    const std::string invoiced =
        "Its charges are invoiced. A booking with invoiced charges cannot be deleted.";
    // The order is open orders, then quote, then invoices. The quoted booking with invoiced
    // charges and 2 open orders gets the open orders text; with 0 open orders the same booking
    // gets the quote text, and the invoice text appears just for the direct booking.
    const struct {
        const char* name;
        const Booking& booking;
        bool invoiced;
        // Counts above zero refuse the delete, so -1 behaves like 0.
        int32_t openOrders;
        std::optional<std::string> refusal;
    } cases[] = {
        {"nothing holds it", direct, false, 0, std::nullopt},
        {"open orders win over all", quoted, true, 2, open},
        {"one open order", direct, false, 1, open},
        {"quote wins over invoices", quoted, true, 0, strands},
        {"raised from a quote", quoted, false, 0, strands},
        {"invoiced charges", direct, true, 0, invoiced},
        {"a negative count is no open order", direct, false, -1, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BookingRules::DeleteRefusal(c.booking, c.invoiced, c.openOrders), c.refusal) << c.name;
}

TEST(ZiverurBookings, NormaliseMatchesTheContainerNumberForm) {
    // White space goes wherever it stands, the no-break space included, and letters turn to upper
    // case beyond ASCII too, so é becomes É. Punctuation stays, which is why "msc-u 12.34" becomes
    // MSC-U12.34 and not a tidier number. No input gives an empty string.
    const struct {
        std::optional<std::string_view> typed;
        const char* normalised;
    } cases[] = {
        {std::nullopt, ""},
        {"", ""},
        {" abcu 123\t4567 \r\n", "ABCU1234567"},
        {"msc-u 12.34", "MSC-U12.34"},
        {"\u00e9x\u00a0y", "\u00C9XY"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BookingRules::Normalise(c.typed), c.normalised) << c.typed.value_or("(null)");
        // Two entry points exist for the same rule; they have to agree, or a number could be
        // stored in one form and looked up in another.
        EXPECT_EQ(BookingRules::Normalise(c.typed), Container::Normalise(c.typed));
    }
}

TEST(ZiverurBookings, ContainerLineIdFallsBackToBookingAndSequence) {
    // Without a line id, the id is the booking ref, a colon and the sequence, so BK-7 with 3 gives
    // BK-7:3. The test is whether an id is present, not whether it has text.
    const struct {
        std::optional<std::string> lineId;
        int32_t seq;
        const char* id;
    } cases[] = {
        {std::nullopt, 3, "BK-7:3"},
        {std::nullopt, 0, "BK-7:0"},
        {std::nullopt, 12, "BK-7:12"},
        {"L-99", 3, "L-99"},
        // A stored id wins even when it is empty.
        {"", 3, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            (BookingContainer{.BookingRef = "BK-7", .Seq = c.seq, .Size = "40HC", .LineId = c.lineId}.Id()),
            c.id)
            << c.id;

    // Numbered follows from the Number alone; the line without one is still a valid line.
    EXPECT_FALSE((BookingContainer{.BookingRef = "BK-7", .Seq = 1, .Size = "40HC"}.Numbered()));
    EXPECT_TRUE((BookingContainer{.BookingRef = "BK-7", .Seq = 1, .Size = "40HC", .Number = "ABCU1234567"}
                     .Numbered()));
}

TEST(ZiverurBookings, PartyListIsNeverNullAndSavedIsStoredOnlyWithABooking) {
    Booking booking{.Ref = "BK-1"};
    EXPECT_TRUE(booking.PartyList().empty());
    // Parties is null at this point, yet PartyList gives an empty list, so callers can loop over
    // it without a null check.
    EXPECT_FALSE(booking.PartyList().IsNull());
    booking.Parties = vt::ReadOnlyList<RecordParty>{RecordParty{.Role = "customer", .OrganizationId = "O1"}};
    // This compares by identity: when Parties is set, PartyList returns that same list.
    EXPECT_EQ(booking.PartyList(), booking.Parties);

    EXPECT_FALSE(BookingSaved{}.Stored());
    EXPECT_FALSE(BookingSaved{.Refusal = "The booking has changed since you opened it."}.Stored());
    // A booking being present decides the answer, even with a refusal text beside it.
    EXPECT_TRUE((BookingSaved{.Booking = booking, .Refusal = "ignored"}.Stored()));
}

TEST(ZiverurBookings, BookingWireFormKeepsOrderDefaultsAndComputedMembers) {
    const Booking booking{.Ref = "BK-1",
                          .CustomerRef = "PO 77",
                          .CustomerOrganizationId = "O1",
                          .LaneCode = "USNYC-ZONE1",
                          .InvoiceWhen = InvoiceWhen::WhenAllOrdersDelivered,
                          .Vessel = "Maersk Essen",
                          .Eta = vt::DateOnly(2025, 3, 4),
                          .Status = BookingStatus::Confirmed,
                          .Parties = vt::ReadOnlyList<RecordParty>{
                              RecordParty{.Role = "ssl", .OrganizationId = "O9", .ContactId = "C1"}}};
    const std::string json = Write(booking);
    // Members come in declared order with the computed partyList last, repeating parties. Nulls
    // are written out instead of dropped, and enums appear as numbers.
    EXPECT_EQ(json, R"({"ref":"BK-1","customerRef":"PO 77","customerOrganizationId":"O1",)"
                    R"("laneCode":"USNYC-ZONE1","invoiceWhen":2,"fromQuoteRef":null,)"
                    R"("steamshipLineOrganizationId":"","vessel":"Maersk Essen","mbl":"","eta":"2025-03-04",)"
                    R"("status":1,"changedAt":null,)"
                    R"("parties":[{"role":"ssl","organizationId":"O9","contactId":"C1"}],)"
                    R"("ownerObjectId":null,)"
                    R"("partyList":[{"role":"ssl","organizationId":"O9","contactId":"C1"}]})");
    const auto back = Read<Booking>(json);
    // Fatal on purpose, since the next line indexes the first element.
    ASSERT_EQ(back.Parties.size(), 1u);
    EXPECT_EQ(back.Parties[0], booking.Parties[0]);
    // The lists are different objects, so only the scalar members can be compared whole.
    EXPECT_EQ(vt::With(back, [&](Booking& b) { b.Parties = booking.Parties; }), booking);

    // Missing members take their declared defaults; the computed list is never read back.
    const auto bare = Read<Booking>(R"({"ref":"BK-2","customerRef":"","customerOrganizationId":"",)"
                                    R"("partyList":[{"role":"customer"}]})");
    EXPECT_EQ(bare.InvoiceWhen, InvoiceWhen::OnEachOrderCompleted);
    EXPECT_EQ(bare.Status, BookingStatus::Booked);
    EXPECT_EQ(bare.LaneCode, std::nullopt);
    // The JSON did carry a partyList with one entry. Parties stays null and the computed list
    // empty, which shows that the entry was ignored.
    EXPECT_TRUE(bare.Parties.IsNull());
    EXPECT_TRUE(bare.PartyList().empty());

    // An enum given by name and a date without leading zeros are both refused, as they are for
    // appointments.
    EXPECT_THROW(Read<Booking>(R"({"ref":"BK-2","status":"Booked"})"), vt::JsonException);
    EXPECT_THROW(Read<Booking>(R"({"ref":"BK-2","eta":"2025-3-4"})"), vt::JsonException);
}

TEST(ZiverurBookings, ContainerLinesAndSaveCommandOnTheWire) {
    const BookingContainer line{.BookingRef = "BK-1", .Seq = 2, .Size = "40HC"};
    // Both id and numbered are computed when the line is written; lineId stays null, so the id is
    // built from the ref and the sequence.
    EXPECT_EQ(Write(line), R"({"bookingRef":"BK-1","seq":2,"size":"40HC","number":"","lineId":null,)"
                           R"("id":"BK-1:2","numbered":false})");
    // An id sent by the install is derived again rather than taken.
    EXPECT_EQ(Read<BookingContainer>(R"({"bookingRef":"BK-1","seq":2,"size":"40HC","id":"X"})"), line);
    EXPECT_EQ(Read<BookingContainer>(R"({"bookingRef":"BK-1","seq":2,"size":"40HC","id":"X"})").Id(),
              "BK-1:2");

    const BookingSave save{.Booking = Booking{.Ref = "BK-1"},
                           .Create = true,
                           .Containers =
                               vt::ReadOnlyList<BookingContainerLine>{BookingContainerLine{.Size = "20GP"}},
                           .Charges = vt::ReadOnlyList<ChargeLineInput>::Empty()};
    const std::string json = Write(save);
    // The new container line goes out with a null lineId, and the charges as an empty array.
    EXPECT_NE(
        json.find(R"(,"create":true,"containers":[{"lineId":null,"size":"20GP","number":""}],"charges":[]})"),
        std::string::npos)
        << json;
    const auto back = Read<BookingSave>(json);
    EXPECT_TRUE(back.Create);
    EXPECT_TRUE(back.Charges.empty());
    // Empty and null are different values for the charges, and the difference has to survive the
    // trip.
    EXPECT_FALSE(back.Charges.IsNull());
    ASSERT_EQ(back.Containers.size(), 1u);
    EXPECT_EQ(back.Containers[0], save.Containers[0]);
}

TEST(ZiverurBookings, RowsAndOrdersReadWhatTheInstallSends) {
    // openOrders is left out here, and the row must still read, with a count of 0.
    const auto row = Read<BookingRow>(R"({"booking":{"ref":"BK-1"},"customer":null,"steamshipLine":null,)"
                                      R"("lane":{"code":"L1","miles":12},"containerLines":3,"numbered":1,)"
                                      R"("chargeCount":4,"pendingCount":2,"invoicedCount":1,"value":1250.00,)"
                                      R"("notYetInvoiced":250.5,"sharesCustRef":true})");
    EXPECT_EQ(row.OpenOrders, 0);
    ASSERT_TRUE(row.Lane.has_value());
    EXPECT_EQ(row.Lane->Miles, 12);
    // Decimal equality ignores trailing zeros, so 1250.00 equals 1250. The scale is kept all the
    // same, and the text written below shows 1250.00 again.
    EXPECT_EQ(row.Value, vt::Decimal(1250));
    EXPECT_NE(
        Write(row).find(R"("value":1250.00,"notYetInvoiced":250.5,"sharesCustRef":true,"openOrders":0})"),
        std::string::npos);

    // An explicit null for status and current reads as no value. The next order leaves current out
    // altogether, which must be accepted too.
    const auto withoutContainer =
        Read<BookingOrder>(R"({"order":{"ref":"WO-1"},"current":null,"status":null,)"
                           R"("numbers":[]})");
    EXPECT_EQ(withoutContainer.Status, std::nullopt);
    EXPECT_EQ(withoutContainer.Current, std::nullopt);
    const auto held = Read<BookingOrder>(R"({"order":{"ref":"WO-1"},"status":8,"numbers":["ABCU1234567"]})");
    // The status arrives as the number 8, so the numeric value of Held is part of the wire format
    // and cannot be renumbered freely.
    EXPECT_EQ(held.Status, ContainerStatus::Held);
    ASSERT_EQ(held.Numbers.size(), 1u);
    EXPECT_EQ(held.Numbers[0], "ABCU1234567");
}

} // namespace
