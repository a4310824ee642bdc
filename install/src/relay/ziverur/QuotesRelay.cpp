// Quotes: the quotes list with its figures, a quote's lines and charges, saving, deleting and moving
// a quote, and booking an accepted quote.

#include "Install/Serving/Ziverur/Application/QuoteCommandsHandler.h"
#include "Install/Serving/Ziverur/Application/QuoteConversionHandler.h"
#include "Install/Serving/Ziverur/Application/QuoteQueriesHandler.h"
#include "Install/Serving/Ziverur/Application/QuoteTransitionsHandler.h"
#include "relay/FreshIds.h"
#include "relay/ziverur/BookingLines.h"
#include "relay/ziverur/Charges.h"
#include "relay/ziverur/Mirror.h"
#include "relay/ziverur/Field.h"
#include "relay/ziverur/Ports.h"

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
#include <unordered_set>

namespace Vantrel::Install::Relay {

using namespace Vantrel::Ziverur::Application;

namespace {

// Container lines are stored apart from the quote, each under a key made from the quote's ref and
// the line's Seq. The read, save, delete and conversion paths below all reach them through this
// one lookup by ref.
std::vector<QuoteContainer> LinesOf(const Session& session, std::string_view ref) {
    return AllUnder<QuoteContainer>(session, ref);
}

// The keys are rebuilt from each record's own Seq, so a line is found again only if its Seq
// matches the number in its key; SaveAsync keeps that true by writing both from one counter. The
// lines are read in full before the first removal.
void RemoveLines(Session& session, std::string_view ref) {
    for (const auto& line : LinesOf(session, ref))
        Remove<Z::QuoteContainer>(session, LineKey(ref, line.Seq));
}

// The words are made to follow "is" in a refusal, which is why Draft carries its article: "Quote Q
// is already a draft."
std::string StatusWord(QuoteStatus status) {
    switch (status) {
    case QuoteStatus::Draft:
        return "a draft";
    case QuoteStatus::Sent:
        return "sent";
    case QuoteStatus::Accepted:
        return "accepted";
    case QuoteStatus::Expired:
        return "expired";
    case QuoteStatus::Converted:
        return "converted";
    }
    // A stored value outside the named statuses still gives a readable refusal, for example "in
    // status 9".
    return "in status " + std::to_string(static_cast<int32_t>(status));
}

// The moves a person may make; a quote becomes converted only by booking it.
bool MayMove(QuoteStatus from, QuoteStatus to) {
    // A move to the same status is refused in every case. An expired quote goes back only to
    // Draft, so it has to pass through Sent and Accepted again before it can be booked.
    switch (from) {
    case QuoteStatus::Draft:
        return to == QuoteStatus::Sent || to == QuoteStatus::Expired;
    case QuoteStatus::Sent:
        return to == QuoteStatus::Accepted || to == QuoteStatus::Expired || to == QuoteStatus::Draft;
    case QuoteStatus::Accepted:
        return to == QuoteStatus::Expired || to == QuoteStatus::Sent;
    case QuoteStatus::Expired:
        return to == QuoteStatus::Draft;
    case QuoteStatus::Converted:
        return false;
    }
    return false;
}

// The pending charges are netted by the same Charge::Net that gives the full value, so the two
// figures in a row differ only in which charges go in.
vt::Decimal Pending(const std::vector<Charge>& charges) {
    std::vector<Charge> pending;
    std::ranges::copy_if(charges, std::back_inserter(pending),
                         [](const Charge& c) { return c.State == ChargeState::Pending; });
    return Charge::Net(pending);
}


// The read side: nothing here writes to the store. The list joins whole tables in memory, while
// the other calls read just what one screen needs.
class QuoteQueriesPort final : public QuoteQueriesHandler, PortContext {
public:
    using PortContext::PortContext;

    RelayAnswer<vt::ReadOnlyList<QuoteRow>> ListAsync() override {
        using Result = vt::ReadOnlyList<QuoteRow>;
        return Kept<Result>("quotes", [&]() -> Result {
            // The day is taken once, so all rows are judged against the same date even if midnight
            // passes while the list is built.
            const auto day = Today();
            return m_store.Read([&](Session& session) -> Result {
                const auto organizations = ById<OrganizationSummary>(session);
                const auto lanes = ById<Lane>(session);
                std::map<std::string, std::vector<Charge>, std::less<>> charges;
                // Charges are grouped by quote in one pass, instead of one lookup per quote. The
                // map slot is found from OwnerRef before push_back moves the charge out, so the
                // key is still intact when it is read.
                for (auto& charge : All<Charge>(session))
                    if (charge.OwnerKind == ChargeOwnerKind::Quote)
                        charges[charge.OwnerRef].push_back(std::move(charge));
                // This counts line records, not containers: a single line with Qty 3 adds 1 here,
                // though booking the quote makes three containers of it.
                std::map<std::string, int32_t, std::less<>> lines;
                for (const auto& line : All<QuoteContainer>(session))
                    ++lines[line.QuoteRef];
                std::vector<QuoteRow> rows;
                for (const auto& quote : All<Quote>(session)) {
                    // A quote without charges gets an empty list from the map, and so zero counts,
                    // without a special case.
                    const auto& own = charges[quote.Ref];
                    // A quote is past valid only from the day after its date: valid until the
                    // 10th, it is still good on the 10th and past on the 11th. One without a date
                    // never becomes past valid.
                    rows.push_back(
                        QuoteRow{.Quote = quote,
                                 .Customer = Find(organizations, quote.CustomerOrganizationId),
                                 .Lane = quote.LaneCode ? Find(lanes, *quote.LaneCode) : std::nullopt,
                                 .ChargeCount = static_cast<int32_t>(own.size()),
                                 .PendingCount = static_cast<int32_t>(std::ranges::count_if(
                                     own, [](const Charge& c) { return c.State == ChargeState::Pending; })),
                                 .Value = Charge::Net(own),
                                 .NotYetInvoiced = Pending(own),
                                 .ContainerLines = lines[quote.Ref],
                                 .PastValid = quote.ValidUntil && *quote.ValidUntil < day});
                }
                return vt::ReadOnlyList<QuoteRow>(std::move(rows));
            });
        });
    }

    RelayAnswer<vt::ReadOnlyList<OrganizationSummary>> CustomerChoicesAsync() override {
        using Result = vt::ReadOnlyList<OrganizationSummary>;
        return m_store.Read([](Session& session) -> Result {
            return vt::ReadOnlyList<OrganizationSummary>(Customers(session));
        });
    }

    RelayAnswer<vt::ReadOnlyList<Lane>> LaneChoicesAsync() override {
        using Result = vt::ReadOnlyList<Lane>;
        return m_store.Read(
            [](Session& session) -> Result { return vt::ReadOnlyList<Lane>(All<Lane>(session)); });
    }

    RelayAnswer<vt::ReadOnlyList<QuoteContainer>> ContainersAsync(std::string ref) override {
        using Result = vt::ReadOnlyList<QuoteContainer>;
        return m_store.Read([&](Session& session) -> Result {
            return vt::ReadOnlyList<QuoteContainer>(LinesOf(session, ref));
        });
    }

    // Conversion moves a quote's charges to its booking, so the quote's own charges no longer tell
    // the whole story; those moved from it are looked up separately by the quote's ref.
    RelayAnswer<QuoteCharges> ChargesAsync(std::string ref) override {
        using Result = QuoteCharges;
        return m_store.Read([&](Session& session) -> Result {
            return QuoteCharges{.Own = ChargesOwnedBy(session, ChargeOwnerKind::Quote, ref),
                                .MovedAway = ChargesMovedFrom(session, ref)};
        });
    }
};

// Refusals a person can act on come back as text in the answer; only a malformed request throws.
// Both writing calls make all their checks before the first change to the store.
class QuoteCommandsPort final : public QuoteCommandsHandler, PortContext {
public:
    using PortContext::PortContext;

    RelayAnswer<QuoteSaved> SaveAsync(QuoteSave save) override {
        using Result = QuoteSaved;
        // A save without its lists cannot say which lines the quote keeps: the caller is told, and
        // nothing is stored.
        if (save.Containers.IsNull() || save.Charges.IsNull())
            throw BadRequest("A quote is saved with its container lines and its charge lines (either may be "
                             "empty); this save leaves them out.");
        // These rules need only what was sent, so a save that breaks them is refused before a
        // write session is opened.
        if (auto refusal = QuoteRules::ContainersRefusal(save.Quote.Kind, save.Containers))
            return QuoteSaved{.Refusal = refusal};
        if (auto refusal = ChargeRules::Refusal(save.Charges)) return QuoteSaved{.Refusal = refusal};
        return m_store.Write([&](Session& session) -> Result {
            auto quote = save.Quote;
            std::optional<Quote> stored;
            // A new quote always starts as an unbooked draft under a fresh ref, whatever ref,
            // status or booking the caller sent.
            if (save.Create) {
                quote.Ref = NewId(session, Counters::Quotes);
                quote.Status = QuoteStatus::Draft;
                quote.BookingRef = std::nullopt;
            } else {
                stored = One<Quote>(session, quote.Ref);
                if (!stored) return QuoteSaved{.Refusal = "Quote " + quote.Ref + " no longer exists."};
                // The caller must send back the ChangedAt it read. If two people open a quote
                // stamped A and the first saves, the stored stamp becomes B; the second still
                // sends A and is refused instead of overwriting the first one's work.
                if (quote.ChangedAt != stored->ChangedAt) return QuoteSaved{.Refusal = Stale("quote")};
                if (stored->Status == QuoteStatus::Converted)
                    return QuoteSaved{.Refusal = "Quote " + quote.Ref + " was booked as " +
                                                 stored->BookingRef.value_or("a booking") +
                                                 "; a converted quote no longer changes."};
                // Status, booking and owner come from the stored quote, so an edit cannot change
                // them; status moves go through TransitionAsync or ConvertAsync, which apply their
                // own checks.
                quote.Status = stored->Status;
                quote.BookingRef = stored->BookingRef;
                quote.OwnerObjectId = stored->OwnerObjectId;
            }
            // This has to follow the stale check, because it replaces the very stamp that check
            // compares.
            quote.ChangedAt = Stamp(m_clock, stored ? stored->ChangedAt : std::nullopt);
            // The saved list replaces the stored one whole. Without this removal, saving three
            // lines over five would leave the old fourth and fifth behind.
            RemoveLines(session, quote.Ref);
            int32_t seq = 0;
            for (const auto& line : save.Containers) {
                // Lines are numbered afresh from 1 in the order sent, and any Seq the caller gave
                // is ignored: dropping the second of three lines turns the old third into number
                // 2.
                ++seq;
                Keep(session, LineKey(quote.Ref, seq),
                     QuoteContainer{.QuoteRef = quote.Ref,
                                    .Seq = seq,
                                    .Size = line.Size,
                                    .Qty = line.Qty,
                                    .Note = line.Note});
            }
            SaveCharges(session, ChargeOwnerKind::Quote, quote.Ref, save.Charges);
            Keep(session, quote.Ref, quote);
            return QuoteSaved{.Quote = quote};
        });
    }

    // An empty answer means the quote was deleted; text is the reason it was not.
    RelayAnswer<std::optional<std::string>> DeleteAsync(std::string ref) override {
        using Result = std::optional<std::string>;
        return m_store.Write([&](Session& session) -> Result {
            auto quote = One<Quote>(session, ref);
            if (!quote) return Result("Quote " + ref + " no longer exists.");
            if (quote->Status == QuoteStatus::Converted)
                return Result("Quote " + ref + " was booked as " + quote->BookingRef.value_or("a booking") +
                              "; a converted quote stays on record.");
            // One invoiced charge is enough to keep the quote, and this is settled before anything
            // is removed, so a refusal leaves the quote complete.
            const auto charges = ChargesOwnedBy(session, ChargeOwnerKind::Quote, ref);
            if (std::ranges::any_of(charges,
                                    [](const Charge& c) { return c.State == ChargeState::Invoiced; }))
                return Result("Quote " + ref + " has invoiced charges; it stays on record.");
            // Charges and lines are records of their own, so each kind is removed explicitly;
            // removing the quote alone would leave them under a ref that no longer exists.
            RemoveCharges(session, ChargeOwnerKind::Quote, ref);
            RemoveLines(session, ref);
            Remove<Z::Quote>(session, ref);
            return std::nullopt;
        });
    }
};

// Changes only the status and the stamp. The move is judged against the status stored now, not the
// one the caller last saw.
class QuoteTransitionsPort final : public QuoteTransitionsHandler, PortContext {
public:
    using PortContext::PortContext;

    RelayAnswer<QuoteSaved> TransitionAsync(std::string ref, QuoteStatus target) override {
        using Result = QuoteSaved;
        return m_store.Write([&](Session& session) -> Result {
            auto quote = One<Quote>(session, ref);
            if (!quote) return QuoteSaved{.Refusal = "Quote " + ref + " no longer exists."};
            // MayMove would refuse this and the next case too; they are tested first to give the
            // person a more useful answer.
            if (quote->Status == target)
                return QuoteSaved{.Refusal = "Quote " + ref + " is already " + StatusWord(target) + "."};
            if (target == QuoteStatus::Converted)
                return QuoteSaved{.Refusal =
                                      "A quote is converted by booking it; book quote " + ref + " instead."};
            if (!MayMove(quote->Status, target))
                return QuoteSaved{.Refusal = "Quote " + ref + " is " + StatusWord(quote->Status) +
                                             "; it cannot become " + StatusWord(target) + "."};
            quote->Status = target;
            // The new stamp makes an editor opened before the move stale, so its later save is
            // refused.
            quote->ChangedAt = Stamp(m_clock, quote->ChangedAt);
            Keep(session, ref, *quote);
            return QuoteSaved{.Quote = quote};
        });
    }
};

// Turns an accepted quote into a booking in one write: the booking, its containers, the moved
// charges and the closed quote belong together.
class QuoteConversionPort final : public QuoteConversionHandler, PortContext {
public:
    using PortContext::PortContext;

    RelayAnswer<BookingSaved> ConvertAsync(std::string ref) override {
        using Result = BookingSaved;
        return m_store.Write([&](Session& session) -> Result {
            auto quote = One<Quote>(session, ref);
            if (!quote) return BookingSaved{.Refusal = "Quote " + ref + " no longer exists."};
            // Tested ahead of the Accepted check, which would refuse as well but could not name
            // the booking. It also keeps a repeated request from booking the quote twice.
            if (quote->Status == QuoteStatus::Converted)
                return BookingSaved{.Refusal = "Quote " + ref + " is already booked as " +
                                               quote->BookingRef.value_or("a booking") + "."};
            if (quote->Status != QuoteStatus::Accepted)
                return BookingSaved{.Refusal = "Only an accepted quote can be booked; quote " + ref + " is " +
                                               StatusWord(quote->Status) + "."};
            if (quote->Kind == QuoteKind::PriceSheet)
                return BookingSaved{.Refusal = "Quote " + ref +
                                               " is a price sheet; it prices moves but books none."};
            if (quote->CustomerOrganizationId.empty())
                return BookingSaved{.Refusal = "Quote " + ref + " names no customer to book for."};
            // The two records point at each other: FromQuoteRef here, and BookingRef on the quote
            // below. Customer, lane, parties and owner are copied, so the booking holds its own
            // values.
            Booking booking{.Ref = NewBookingRef(session),
                            .CustomerRef = quote->CustomerRef,
                            .CustomerOrganizationId = quote->CustomerOrganizationId,
                            .LaneCode = quote->LaneCode,
                            .FromQuoteRef = ref,
                            .Status = BookingStatus::Booked,
                            .ChangedAt = Stamp(m_clock, std::nullopt),
                            .Parties = quote->Parties,
                            .OwnerObjectId = quote->OwnerObjectId};
            // Each line's id is one no stored line holds and no order names; read before anything changes.
            {
            Snapshot snapshot(*m_mirror, m_store, session);
            std::unordered_set<std::string> ids;
            // An id is taken if this loop has already handed it out, if a stored line holds it or
            // if an order names it. The local set covers the ids made here, so the check does not
            // depend on the snapshot showing lines kept since it was built.
            const auto taken = [&](const std::string& id) {
                return ids.contains(id) || snapshot->LineById.contains(id) || snapshot->OrdersByLine.contains(id);
            };
            // Each quote line is spread into single containers numbered in one run across all
            // lines: Qty 2 followed by Qty 1 gives Seq 1, 2 and 3. A Qty of zero or less still
            // yields one container.
            int32_t seq = 0;
            for (const auto& line : LinesOf(session, ref))
                for (int32_t n = 0; n < std::max(line.Qty, 1); ++n) {
                    ++seq;
                    auto id = NewLineId(session, booking.Ref, taken);
                    ids.insert(id);
                    Keep(session, LineKey(booking.Ref, seq),
                         BookingContainer{.BookingRef = booking.Ref, .Seq = seq, .Size = line.Size, .LineId = id});
                }
            }
            Keep(session, booking.Ref, booking);
            // The charges change owner, so from here on they are the booking's; the quote keeps
            // its container lines.
            MoveCharges(session, ChargeOwnerKind::Quote, ref, ChargeOwnerKind::Booking, booking.Ref);
            // Converted is final: saving, deleting, moving and booking again all refuse it from
            // now on, naming the booking where they can.
            quote->Status = QuoteStatus::Converted;
            quote->BookingRef = booking.Ref;
            quote->ChangedAt = Stamp(m_clock, quote->ChangedAt);
            Keep(session, ref, *quote);
            return BookingSaved{.Booking = booking};
        });
    }
};

} // namespace

// Each port is built on the same relay and declares no state of its own, so what one port writes
// reaches the others through the store.
void ServeQuotePorts(ZiverurRelay& relay, RelayDispatch& dispatch) {
    ServeQuoteQueries(dispatch, std::make_shared<QuoteQueriesPort>(relay));
    ServeQuoteCommands(dispatch, std::make_shared<QuoteCommandsPort>(relay));
    ServeQuoteTransitions(dispatch, std::make_shared<QuoteTransitionsPort>(relay));
    ServeQuoteConversion(dispatch, std::make_shared<QuoteConversionPort>(relay));
}

} // namespace Vantrel::Install::Relay
