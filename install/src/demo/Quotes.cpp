/*
 * Writes a handful of quotes in different states, each with its charges and, where a quantity is
 * given, one container line. Charges are worked out here from the lane, the quantity and the note,
 * and saved under the quote's reference. A converted quote is then tied to a booking already in
 * the session, and its charges move there, so the bookings must be added before this code runs.
 */
#include "demo/Demo.h"
#include "relay/ziverur/Charges.h"
#include "relay/ziverur/Field.h"

#include "Ziverur/Application/Booking.h"
#include "Ziverur/Application/Quote.h"
#include "Ziverur/Application/QuoteContainer.h"

#include <array>

namespace Vantrel::Install::Demo {

using namespace Vantrel::Ziverur::Application;
using namespace Relay;

// Validity is counted from today, so the quotes keep their relation to the current date whenever
// the demo is seeded.
void AddQuotes(Session& session, vt::DateOnly today, vt::DateTimeOffset made) {
    struct QuoteInfo {
        const char* Customer;
        const char* CustomerRef;
        QuoteKind Kind;
        // Empty for a price sheet, which covers several lanes; the quote then has no lane code at
        // all.
        const char* Lane;
        const char* Size;
        // Zero means no container line is written.
        int32_t Qty;
        // Not just text for the reader: the word "genset" in it adds a charge.
        const char* Note;
        QuoteStatus Status;
        // Days from today; a negative number puts the end of validity in the past. The status is
        // stored as given and not worked out from this, so a quote can be Sent with -1.
        int ValidDays;
    };
    static constexpr std::array<QuoteInfo, 7> Quotes{{
        {"org-cust-sunridge", "RFQ-2291", QuoteKind::Quote, "LGB-IE", "40HC", 6, "Weekly, Tuesdays", QuoteStatus::Sent, 10},
        {"org-cust-pacific", "PCF-Q-118", QuoteKind::Quote, "LGB-LA", "40HC", 4, "Reefer, genset required", QuoteStatus::Accepted, 20},
        {"org-cust-mesa", "MV-4410", QuoteKind::Quote, "LGB-IE", "40GP", 2, "", QuoteStatus::Draft, 30},
        {"org-cust-bayline", "2027 rate sheet", QuoteKind::PriceSheet, "", "", 0, "", QuoteStatus::Sent, 45},
        {"org-cust-golden", "GSA-771", QuoteKind::Quote, "LGB-LA", "20GP", 3, "Live unload", QuoteStatus::Expired, -6},
        {"org-cust-sunridge", "RFQ-2250", QuoteKind::Quote, "LGB-LA", "45HC", 1, "", QuoteStatus::Converted, 5},
        {"org-cust-pacific", "PCF-Q-121", QuoteKind::Quote, "LGB-IE", "40HC", 10, "Peak season programme", QuoteStatus::Sent, -1},
    }};
    const auto bookings = All<Booking>(session);
    for (const auto& info : Quotes) {
        // The number comes from the session's counter, so the order of the table decides which
        // quote gets which reference.
        const auto ref = "Q-" + std::to_string(4000 + session.Next("quote"));
        const std::string lane = info.Lane;
        const bool inland = lane == "LGB-IE";
        Quote quote{.Ref = ref,
                    .CustomerRef = info.CustomerRef,
                    .Kind = info.Kind,
                    .CustomerOrganizationId = info.Customer,
                    .ValidUntil = today.AddDays(info.ValidDays),
                    .LaneCode = lane.empty() ? std::nullopt : std::optional(lane),
                    .Equipment = info.Size,
                    .ContainersExpected = info.Qty,
                    .Status = info.Status,
                    .ChangedAt = made};
        if (info.Qty > 0)
            Keep(session, LineKey(ref, 1),
                 QuoteContainer{.QuoteRef = ref, .Seq = 1, .Size = info.Size, .Qty = info.Qty, .Note = info.Note});
        std::vector<ChargeLineInput> charges;
        // A price sheet lists prices per single move or day, so its quantities are 1 and it gets
        // no fuel surcharge.
        if (info.Kind == QuoteKind::PriceSheet) {
            charges.push_back(ChargeLineInput{.ChargeCodeId = "cc-dray", .Description = "Drayage, Long Beach → Los Angeles basin",
                                              .Qty = 1, .Unit = "move", .Rate = vt::Decimal(410)});
            charges.push_back(ChargeLineInput{.ChargeCodeId = "cc-dray", .Description = "Drayage, Long Beach → Inland Empire",
                                              .Qty = 1, .Unit = "move", .Rate = vt::Decimal(670)});
            charges.push_back(ChargeLineInput{.ChargeCodeId = "cc-stor", .Description = "Yard storage after 2 free days",
                                              .Qty = 1, .Unit = "day", .Rate = vt::Decimal(45)});
        } else {
            // The surcharge is taken from this base: 24% of 685 is 164.40, and of 425 it is
            // 102.00. The factor is parsed from text because 0.24 has no exact binary
            // floating-point value.
            const vt::Decimal base(inland ? 685 : 425);
            charges.push_back(ChargeLineInput{.ChargeCodeId = "cc-dray", .Description = "Drayage per container", .Qty = info.Qty,
                                              .Unit = "container", .Rate = base,
                                              .Provenance = std::string("Rated by ") + (inland ? "R-LGB-IE-DRAY" : "R-LGB-LA-DRAY")});
            charges.push_back(ChargeLineInput{.ChargeCodeId = "cc-fsc", .Description = "Fuel surcharge 24%", .Qty = info.Qty,
                                              .Unit = "container", .Rate = base * vt::Decimal::ParseInvariant("0.24")});
            // The search is case-sensitive. Two days are charged per container, so 4 containers
            // give 8 days at 95, which is 760.
            if (std::string_view(info.Note).find("genset") != std::string_view::npos)
                charges.push_back(ChargeLineInput{.ChargeCodeId = "cc-gen", .Description = "Genset per day", .Qty = info.Qty * 2,
                                                  .Unit = "day", .Rate = vt::Decimal(95)});
        }
        SaveCharges(session, ChargeOwnerKind::Quote, ref, vt::ReadOnlyList<ChargeLineInput>(std::move(charges)));
        // The booked quote: its charges went to the booking made from it.
        if (info.Status == QuoteStatus::Converted && bookings.size() > 5) {
            // Takes the sixth booking, which the size check above makes sure exists. With fewer,
            // the quote keeps its charges and has no booking reference.
            auto booking = bookings[5];
            quote.BookingRef = booking.Ref;
            // Set on both sides, so that the quote leads to the booking and the booking back to
            // the quote.
            booking.FromQuoteRef = ref;
            Keep(session, booking.Ref, booking);
            // Works on the charges saved a few lines above, so it must come after SaveCharges.
            MoveCharges(session, ChargeOwnerKind::Quote, ref, ChargeOwnerKind::Booking, booking.Ref);
        }
        // Stored last because the booking reference may have been filled in just before.
        Keep(session, ref, quote);
    }
}

} // namespace Vantrel::Install::Demo
