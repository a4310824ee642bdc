// Quotes: the quotes list with its figures, a quote's lines and charges, saving, deleting and moving
// a quote, and booking an accepted quote.

#include "relay/Charges.h"
#include "relay/Field.h"
#include "relay/Ports.h"

#include "Ziverur/Application/Booking.h"
#include "Ziverur/Application/BookingContainer.h"
#include "Ziverur/Application/ChargeRules.h"
#include "Ziverur/Application/Lane.h"
#include "Ziverur/Application/OrganizationSummary.h"
#include "Ziverur/Application/Quote.h"
#include "Ziverur/Application/QuoteContainer.h"
#include "Ziverur/Application/QuoteRow.h"
#include "Ziverur/Application/QuoteRules.h"

#include <algorithm>

namespace Carrowen::Install::Relay {

using namespace Vantrel::Ziverur::Application;

namespace {

// Finds the lines by the quote's reference as their owner. The container query, the removal below
// and the booking of a quote all read lines through here.
std::vector<QuoteContainer> LinesOf(const Session& session, std::string_view ref) {
    return AllUnder<QuoteContainer>(session, QuoteLineRecords, ref);
}

// Rebuilds each key from the line's own Seq, so a line must be stored under the key LineKey gives
// for that Seq; SaveAsync keeps to this by using one counter for both. The lines are read into a
// vector first, so removing them does not disturb the loop.
void RemoveLines(Session& session, std::string_view ref) {
    for (const auto& line : LinesOf(session, ref))
        session.Remove(QuoteLineRecords, LineKey(ref, line.Seq));
}

// The words are chosen to follow "is" or "is already" in a refusal, as in "Quote Q-4007 is a
// draft". A value outside the enumerators falls through to its number, so the sentence can still
// be written.
std::string StatusWord(QuoteStatus status) {
    switch (status) {
    case QuoteStatus::Draft: return "a draft";
    case QuoteStatus::Sent: return "sent";
    case QuoteStatus::Accepted: return "accepted";
    case QuoteStatus::Expired: return "expired";
    case QuoteStatus::Converted: return "converted";
    }
    return "in status " + std::to_string(static_cast<int32_t>(status));
}

// The moves a person may make; a quote becomes converted only by booking it.
bool MayMove(QuoteStatus from, QuoteStatus to) {
    // Steps back are allowed one at a time: an accepted quote returns to sent, and from there to
    // draft. An expired quote can only restart as a draft. Staying in the same status also gives
    // false, which TransitionAsync answers earlier with its own sentence.
    switch (from) {
    case QuoteStatus::Draft: return to == QuoteStatus::Sent || to == QuoteStatus::Expired;
    case QuoteStatus::Sent: return to == QuoteStatus::Accepted || to == QuoteStatus::Expired || to == QuoteStatus::Draft;
    case QuoteStatus::Accepted: return to == QuoteStatus::Expired || to == QuoteStatus::Sent;
    case QuoteStatus::Expired: return to == QuoteStatus::Draft;
    case QuoteStatus::Converted: return false;
    }
    return false;
}

// Nets only the charges still pending, where the list's Value nets all of the quote's own charges.
vt::Decimal Pending(const std::vector<Charge>& charges) {
    std::vector<Charge> pending;
    std::ranges::copy_if(charges, std::back_inserter(pending), [](const Charge& c) { return c.State == ChargeState::Pending; });
    return Charge::Net(pending);
}

} // namespace

// The handlers hold the relay, its store and its clock by reference, so these must live as long as
// the handlers can be called.
void AddQuotePorts(ZiverurRelay& relay) {
    auto& store = relay.Store();
    const auto& clock = relay.TheClock();
    auto today = [&relay] { return relay.Today(); };

    relay.Add("IQuoteQueries", "ListAsync", "73a8b4776d8265a2", relay.Cached("quotes", [&store, today](const vt::json::Value&) {
        // The day is asked for when the list is built, not at registration, because PastValid
        // depends on it as well as on the records.
        const auto day = today();
        return store.Read([&](Session& session) {
            const auto organizations = ById<OrganizationSummary>(session, "organization");
            const auto lanes = ById<Lane>(session, "lane");
            std::map<std::string, std::vector<Charge>, std::less<>> charges;
            // Grouped by quote in one pass, so the loop over quotes need not search all charges
            // each time. Charges with another kind of owner are left out, since their references
            // are not quote references.
            for (auto& charge : All<Charge>(session, ChargeRecords))
                if (charge.OwnerKind == ChargeOwnerKind::Quote) charges[charge.OwnerRef].push_back(std::move(charge));
            std::map<std::string, int32_t, std::less<>> lines;
            // Counts line records, not containers: a single line with Qty 3 adds 1. A reference
            // seen for the first time starts from zero.
            for (const auto& line : All<QuoteContainer>(session, QuoteLineRecords))
                ++lines[line.QuoteRef];
            std::vector<QuoteRow> rows;
            for (const auto& quote : All<Quote>(session, QuoteRecords)) {
                // Indexing adds an empty list for a quote without charges, so its counts come out
                // as 0. The reference stays valid while the map grows, because map entries do not
                // move.
                const auto& own = charges[quote.Ref];
                // PastValid needs a date strictly before today: a quote valid until the 10th is
                // not past on the 10th, but is on the 11th. A quote without an end date is never
                // past, and one without a lane code gets no lane.
                rows.push_back(QuoteRow{
                    .Quote = quote,
                    .Customer = Find(organizations, quote.CustomerOrganizationId),
                    .Lane = quote.LaneCode ? Find(lanes, *quote.LaneCode) : std::nullopt,
                    .ChargeCount = static_cast<int32_t>(own.size()),
                    .PendingCount = static_cast<int32_t>(
                        std::ranges::count_if(own, [](const Charge& c) { return c.State == ChargeState::Pending; })),
                    .Value = Charge::Net(own),
                    .NotYetInvoiced = Pending(own),
                    .ContainerLines = lines[quote.Ref],
                    .PastValid = quote.ValidUntil && *quote.ValidUntil < day});
            }
            return Out(vt::ReadOnlyList<QuoteRow>(std::move(rows)));
        });
    }));
    relay.Add("IQuoteQueries", "CustomerChoicesAsync", "c572e70ae93f38c4", [&store](const vt::json::Value&) {
        return store.Read([](Session& session) { return Out(vt::ReadOnlyList<OrganizationSummary>(Customers(session))); });
    });
    relay.Add("IQuoteQueries", "LaneChoicesAsync", "e1f051c14667dba2", [&store](const vt::json::Value&) {
        return store.Read([](Session& session) { return Out(vt::ReadOnlyList<Lane>(All<Lane>(session, "lane"))); });
    });
    // The quote itself is not looked up, so a reference with no lines gives an empty list rather
    // than a refusal.
    relay.Add("IQuoteQueries", "ContainersAsync", "6b1e398b00c05824", [&store](const vt::json::Value& args) {
        const auto ref = Arg<std::string>(args, "reference");
        return store.Read([&](Session& session) { return Out(vt::ReadOnlyList<QuoteContainer>(LinesOf(session, ref))); });
    });
    relay.Add("IQuoteQueries", "ChargesAsync", "ae21f52092d28107", [&store](const vt::json::Value& args) {
        const auto ref = Arg<std::string>(args, "reference");
        return store.Read([&](Session& session) {
            // Booking a quote hands its charges to the booking, so the charges that moved away are
            // listed beside those the quote still owns.
            return Out(QuoteCharges{.Own = ChargesOwnedBy(session, ChargeOwnerKind::Quote, ref),
                                    .MovedAway = ChargesMovedFrom(session, ref)});
        });
    });

    relay.Add("IQuoteCommands", "SaveAsync", "b4a52bf5bea05b65", [&store, &clock](const vt::json::Value& args) {
        auto save = Arg<QuoteSave>(args, "save");
        // Both rule checks need nothing but the request, so they run before the store is opened
        // for writing. When containers and charges both break a rule, the container refusal is the
        // one returned.
        if (auto refusal = QuoteRules::ContainersRefusal(save.Quote.Kind, save.Containers))
            return Out(QuoteSaved{.Refusal = refusal});
        if (auto refusal = ChargeRules::Refusal(save.Charges)) return Out(QuoteSaved{.Refusal = refusal});
        return store.Write([&](Session& session) {
            auto quote = save.Quote;
            std::optional<Quote> stored;
            if (save.Create) {
                // The reference, status and booking sent by the caller are overwritten for a new
                // quote. If the counter gives 7, the reference is Q-4007.
                quote.Ref = "Q-" + std::to_string(4000 + session.Next("quote"));
                quote.Status = QuoteStatus::Draft;
                quote.BookingRef = std::nullopt;
            } else {
                stored = One<Quote>(session, QuoteRecords, quote.Ref);
                if (!stored) return Out(QuoteSaved{.Refusal = "Quote " + quote.Ref + " no longer exists."});
                // The caller must send back the ChangedAt it read; any difference means another
                // change came in between. This also catches a quote booked since it was opened, as
                // booking stamps it anew, so the converted refusal below is for callers holding
                // the current stamp.
                if (quote.ChangedAt != stored->ChangedAt) return Out(QuoteSaved{.Refusal = Stale("quote")});
                if (stored->Status == QuoteStatus::Converted)
                    return Out(QuoteSaved{.Refusal = "Quote " + quote.Ref + " was booked as " + stored->BookingRef.value_or("a booking") +
                                                     "; a converted quote no longer changes."});
                // Status, booking and owner come from the stored quote, so an ordinary save cannot
                // change them whatever the caller sends. Status moves go through TransitionAsync
                // and ConvertAsync.
                quote.Status = stored->Status;
                quote.BookingRef = stored->BookingRef;
                quote.OwnerObjectId = stored->OwnerObjectId;
            }
            // The new stamp is later than the stored one even if the clock has stood still or gone
            // back, when it becomes the old stamp plus one tick. Without that, two quick saves
            // could share a stamp and the stale check would miss the second.
            quote.ChangedAt = Stamp(clock, stored ? stored->ChangedAt : std::nullopt);
            RemoveLines(session, quote.Ref);
            // Lines are renumbered from 1 in the order sent, whatever Seq they carried. The second
            // line of Q-4007 is kept under Q-4007:0002.
            int32_t seq = 0;
            for (const auto& line : save.Containers) {
                ++seq;
                Keep(session, QuoteLineRecords, LineKey(quote.Ref, seq),
                     QuoteContainer{.QuoteRef = quote.Ref, .Seq = seq, .Size = line.Size, .Qty = line.Qty, .Note = line.Note});
            }
            SaveCharges(session, ChargeOwnerKind::Quote, quote.Ref, save.Charges);
            Keep(session, QuoteRecords, quote.Ref, quote);
            // The answer carries the new reference and ChangedAt, which the caller needs for its
            // next save.
            return Out(QuoteSaved{.Quote = quote});
        });
    });
    relay.Add("IQuoteCommands", "DeleteAsync", "3bda2c15cf7f0ae4", [&store](const vt::json::Value& args) {
        const auto ref = Arg<std::string>(args, "reference");
        return store.Write([&](Session& session) {
            auto quote = One<Quote>(session, QuoteRecords, ref);
            // This command answers with a sentence alone: a text is the refusal, and none means
            // the quote was deleted.
            if (!quote) return Sentence("Quote " + ref + " no longer exists.");
            if (quote->Status == QuoteStatus::Converted)
                return Sentence("Quote " + ref + " was booked as " + quote->BookingRef.value_or("a booking") +
                                "; a converted quote stays on record.");
            // One invoiced charge is enough to keep the quote. The check comes before the first
            // removal, so a refused delete leaves everything in place.
            const auto charges = ChargesOwnedBy(session, ChargeOwnerKind::Quote, ref);
            if (std::ranges::any_of(charges, [](const Charge& c) { return c.State == ChargeState::Invoiced; }))
                return Sentence("Quote " + ref + " has invoiced charges; it stays on record.");
            // Charges and lines are records of their own, so they have to be removed along with
            // the quote or they would stay behind under its reference.
            RemoveCharges(session, ChargeOwnerKind::Quote, ref);
            RemoveLines(session, ref);
            session.Remove(QuoteRecords, ref);
            return Sentence(std::nullopt);
        });
    });
    relay.Add("IQuoteTransitions", "TransitionAsync", "0f46e6a7e24e67a4", [&store, &clock](const vt::json::Value& args) {
        const auto ref = Arg<std::string>(args, "reference");
        const auto target = Arg<QuoteStatus>(args, "target");
        return store.Write([&](Session& session) {
            auto quote = One<Quote>(session, QuoteRecords, ref);
            if (!quote) return Out(QuoteSaved{.Refusal = "Quote " + ref + " no longer exists."});
            // Tested ahead of the move table, which would refuse the same status with a less
            // fitting sentence.
            if (quote->Status == target) return Out(QuoteSaved{.Refusal = "Quote " + ref + " is already " + StatusWord(target) + "."});
            // The table allows no move to converted either; this earlier test points the caller to
            // booking instead.
            if (target == QuoteStatus::Converted)
                return Out(QuoteSaved{.Refusal = "A quote is converted by booking it; book quote " + ref + " instead."});
            if (!MayMove(quote->Status, target))
                return Out(QuoteSaved{.Refusal = "Quote " + ref + " is " + StatusWord(quote->Status) + "; it cannot become " +
                                                 StatusWord(target) + "."});
            quote->Status = target;
            quote->ChangedAt = Stamp(clock, quote->ChangedAt);
            Keep(session, QuoteRecords, ref, *quote);
            return Out(QuoteSaved{.Quote = quote});
        });
    });
    relay.Add("IQuoteConversion", "ConvertAsync", "a1c6485a286ed148", [&store, &clock](const vt::json::Value& args) {
        const auto ref = Arg<std::string>(args, "quoteRef");
        return store.Write([&](Session& session) {
            auto quote = One<Quote>(session, QuoteRecords, ref);
            // All refusals come before the booking counter is advanced or a record is kept, so a
            // refused call uses up no booking number.
            if (!quote) return Out(BookingSaved{.Refusal = "Quote " + ref + " no longer exists."});
            if (quote->Status == QuoteStatus::Converted)
                return Out(BookingSaved{.Refusal = "Quote " + ref + " is already booked as " + quote->BookingRef.value_or("a booking") + "."});
            if (quote->Status != QuoteStatus::Accepted)
                return Out(BookingSaved{.Refusal = "Only an accepted quote can be booked; quote " + ref + " is " +
                                                   StatusWord(quote->Status) + "."});
            if (quote->Kind == QuoteKind::PriceSheet)
                return Out(BookingSaved{.Refusal = "Quote " + ref + " is a price sheet; it prices moves but books none."});
            if (quote->CustomerOrganizationId.empty())
                return Out(BookingSaved{.Refusal = "Quote " + ref + " names no customer to book for."});
            // If the counter gives 12, the booking is B-20012. It has no earlier ChangedAt, so its
            // stamp is simply the clock's time.
            Booking booking{.Ref = "B-" + std::to_string(20000 + session.Next("booking")),
                            .CustomerRef = quote->CustomerRef,
                            .CustomerOrganizationId = quote->CustomerOrganizationId,
                            .LaneCode = quote->LaneCode,
                            .FromQuoteRef = ref,
                            .Status = BookingStatus::Booked,
                            .ChangedAt = Stamp(clock, std::nullopt),
                            .Parties = quote->Parties,
                            .OwnerObjectId = quote->OwnerObjectId};
            int32_t seq = 0;
            // A quote line with a quantity becomes that many booking lines of one container each,
            // and a quantity below 1 still gives one. Lines with Qty 3 and Qty 0 give four booking
            // lines, numbered 1 to 4 across both.
            for (const auto& line : LinesOf(session, ref))
                for (int32_t n = 0; n < std::max(line.Qty, 1); ++n) {
                    ++seq;
                    // The key uses the position within this booking, while LineId takes its number
                    // from the store's "line" counter, so the two numbers need not match.
                    Keep(session, "bookingLine", LineKey(booking.Ref, seq),
                         BookingContainer{.BookingRef = booking.Ref, .Seq = seq, .Size = line.Size,
                                          .LineId = booking.Ref + ":L" + std::to_string(session.Next("line"))});
                }
            Keep(session, "booking", booking.Ref, booking);
            // Moved rather than copied, so that a charge is not owned by the quote and the booking
            // at once.
            MoveCharges(session, ChargeOwnerKind::Quote, ref, ChargeOwnerKind::Booking, booking.Ref);
            // Status and BookingRef are set together because later refusals to save, delete or
            // book this quote test the one and quote the other. The fresh stamp makes copies
            // opened before the booking stale.
            quote->Status = QuoteStatus::Converted;
            quote->BookingRef = booking.Ref;
            quote->ChangedAt = Stamp(clock, quote->ChangedAt);
            Keep(session, QuoteRecords, ref, *quote);
            return Out(BookingSaved{.Booking = booking});
        });
    });
}

} // namespace Carrowen::Install::Relay
