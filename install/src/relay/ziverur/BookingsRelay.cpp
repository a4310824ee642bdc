// Bookings: the list, the pick lists, a booking's container lines, saving, deleting and moving a booking.

#include "relay/FreshIds.h"
#include "relay/ziverur/BookingLines.h"
#include "relay/ziverur/Charges.h"
#include "relay/ziverur/Field.h"
#include "relay/ziverur/Mirror.h"
#include "relay/ziverur/Ports.h"

#include "Ziverur/Application/Booking.h"
#include "Install/Serving/Ziverur/Application/BookingCommandsHandler.h"
#include "Ziverur/Application/BookingContainer.h"
#include "Install/Serving/Ziverur/Application/BookingQueriesHandler.h"
#include "Ziverur/Application/BookingRow.h"
#include "Ziverur/Application/BookingRules.h"
#include "Ziverur/Application/BookingSave.h"
#include "Install/Serving/Ziverur/Application/BookingTransitionsHandler.h"
#include "Ziverur/Application/Charge.h"
#include "Ziverur/Application/ChargeRules.h"
#include "Ziverur/Application/Container.h"
#include "Ziverur/Application/Lane.h"
#include "Ziverur/Application/Order.h"
#include "Ziverur/Application/OrganizationSummary.h"
#include "Ziverur/Application/PartyContact.h"

#include "vt/text.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace Vantrel::Install::Relay {

// Takes a number from the bookings counter, so it needs a session that may write. SaveAsync calls
// it after its last returned refusal, so a save refused that way uses up no number.
std::string NewBookingRef(Session& session) {
    // A booking given its reference by hand may hold the next number already: that one is passed over.
    return NewId(session, Counters::Bookings);
}

namespace {

// The reading side of bookings. The list is worked out from the mirror and its text is kept
// between calls, while the pick lists and charges are read from the store when asked for.
class BookingQueriesPort final : public BookingQueriesHandler, PortContext {
public:
    using PortContext::PortContext;

    // The answer can be reused at three levels: the packed text kept under the query's name, the
    // whole text when none of the kinds read has changed, and single rows whose inputs are the
    // same as before. Whatever a row shows must therefore be covered both by the reads and by the
    // row's inputs, or the list goes on showing an old value.
    RelayAnswer<vt::ReadOnlyList<BookingRow>> ListAsync() override {
        using Result = vt::ReadOnlyList<BookingRow>;
        return RelayAnswer<Result>::Packed(
            m_relay.KeptPacked("IBookingQueries.ListAsync", [&]() -> std::shared_ptr<const PackedText> {
                return m_store.Read([&](Session& session) {
                    Snapshot snapshot(*m_mirror, m_store, session);
                    // Every kind of record the rows draw on. When BookingRow gains a value from
                    // another kind, that kind belongs here too; otherwise a change to it would
                    // leave Unchanged answering with the old text.
                    auto reads =
                        snapshot->Reads({StoreKind<Z::Booking>, StoreKind<Z::OrganizationSummary>,
                                         StoreKind<Z::Lane>, StoreKind<Z::BookingContainer>,
                                         StoreKind<Z::Order>, StoreKind<Z::Container>, StoreKind<Z::Charge>});
                    if (auto same = m_texts.Unchanged(reads)) return same;
                    struct Counts {
                        int32_t Lines = 0, Numbered = 0, Open = 0;
                    };
                    // This map and the two below are keyed by views of strings that the mirror's
                    // records hold, not by copies, so they must not outlive the snapshot.
                    std::unordered_map<std::string_view, Counts> counts;
                    for (const auto& [key, line] : snapshot->BookingLines) {
                        auto& own = counts[line.Record.BookingRef];
                        ++own.Lines;
                        if (!line.Record.Number.empty()) ++own.Numbered;
                    }
                    for (const auto& [key, order] : snapshot->Orders)
                        if (snapshot->Open(order.Record)) ++counts[order.Record.BookingRef].Open;
                    // Each booking's own charge lines, which give its value and what is still to invoice.
                    std::unordered_map<std::string_view, std::vector<const Entry<Charge>*>> charges;
                    // The owner's kind is checked along with the reference, because the charges of
                    // quotes and orders are in the same collection. A charge that has moved on to
                    // an order counts there and no longer for its booking.
                    for (const auto& [key, charge] : snapshot->Charges)
                        if (charge.Record.OwnerKind == ChargeOwnerKind::Booking)
                            charges[charge.Record.OwnerRef].push_back(&charge);
                    // Gives null for a booking with no charges of its own; both users below check
                    // for that.
                    const auto chargesOf = [&](const std::string& key) { return Listed(charges, key); };
                    // Counted over all bookings before any row is made, because a row alone cannot
                    // tell that its customer reference is used elsewhere. Two bookings with "PO-7"
                    // give a count of 2, so both are marked as sharing. Empty references are not
                    // counted: bookings without one share nothing.
                    std::unordered_map<std::string_view, int> customerRefs;
                    for (const auto& [key, booking] : snapshot->Bookings)
                        if (!booking.Record.CustomerRef.empty()) ++customerRefs[booking.Record.CustomerRef];
                    // Fixes the order of the rows once. The key, the inputs and the row are each
                    // asked for by the same index into this list.
                    const auto bookings = Rows(snapshot->Bookings);
                    const auto countsOf = [&](const Booking& booking) {
                        const auto found = counts.find(booking.Ref);
                        // A booking with neither lines nor open orders has no entry. Looking it up
                        // with find gives zeros without adding one.
                        return found == counts.end() ? Counts{} : found->second;
                    };
                    const auto shares = [&](const Booking& booking) {
                        const auto found = customerRefs.find(booking.CustomerRef);
                        return !booking.CustomerRef.empty() && found != customerRefs.end() &&
                               found->second > 1;
                    };
                    return m_texts.Build(
                        std::move(reads), bookings.size(),
                        [&](size_t i) -> const std::string& { return bookings[i]->first; },
                        [&](size_t i) {
                            const auto& [ref, kept] = *bookings[i];
                            const auto& booking = kept.Record;
                            const auto own = countsOf(booking);
                            // Stands for everything the row's text depends on. The versions of the
                            // customer, the steamship line and the lane are here because the row
                            // shows their records: a renamed customer must rewrite the row
                            // although the booking itself has not changed. Counts and the sharing
                            // mark come from other records altogether, so they go in by value.
                            std::vector<uint64_t> inputs{
                                kept.Version,
                                VersionOf(snapshot->Organizations, booking.CustomerOrganizationId),
                                VersionOf(snapshot->Organizations, booking.SteamshipLineOrganizationId),
                                booking.LaneCode ? VersionOf(snapshot->Lanes, *booking.LaneCode) : 0,
                                static_cast<uint64_t>(own.Lines),
                                static_cast<uint64_t>(own.Numbered),
                                static_cast<uint64_t>(own.Open),
                                shares(booking) ? 1u : 0u};
                            const auto* lines = chargesOf(ref);
                            inputs.push_back(lines ? lines->size() : 0);
                            // The id's hash goes in beside the version so that one charge replaced
                            // by another is noticed even where count and version are equal: one
                            // charge at version 5 swapped for a different one at version 5 still
                            // changes the inputs.
                            if (lines)
                                for (const auto* charge : *lines) {
                                    inputs.push_back(charge->Version);
                                    inputs.push_back(HashOf(charge->Record.Id));
                                }
                            return inputs;
                        },
                        [&](size_t i) {
                            const auto& [ref, kept] = *bookings[i];
                            const auto& booking = kept.Record;
                            const auto own = countsOf(booking);
                            // Both lists are needed for the two sums: Value nets every charge the
                            // booking owns, NotYetInvoiced only the pending ones. The invoiced
                            // count is the difference, so with five owned and two pending it is 3,
                            // and a charge in any state other than Pending counts as invoiced.
                            std::vector<Charge> owned, pending;
                            if (const auto* lines = chargesOf(ref))
                                for (const auto* charge : *lines) {
                                    owned.push_back(charge->Record);
                                    if (charge->Record.State == ChargeState::Pending)
                                        pending.push_back(charge->Record);
                                }
                            return BookingRow{
                                .Booking = booking,
                                .Customer = snapshot->Organization(booking.CustomerOrganizationId),
                                .SteamshipLine = snapshot->Organization(booking.SteamshipLineOrganizationId),
                                .Lane = snapshot->LaneOf(booking.LaneCode),
                                .ContainerLines = own.Lines,
                                .Numbered = own.Numbered,
                                .ChargeCount = static_cast<int32_t>(owned.size()),
                                .PendingCount = static_cast<int32_t>(pending.size()),
                                .InvoicedCount = static_cast<int32_t>(owned.size() - pending.size()),
                                .Value = Charge::Net(owned),
                                .NotYetInvoiced = Charge::Net(pending),
                                .SharesCustRef = shares(booking),
                                .OpenOrders = own.Open};
                        });
                });
            }));
    }

    RelayAnswer<vt::ReadOnlyList<OrganizationSummary>> CustomerChoicesAsync() override {
        using Result = vt::ReadOnlyList<OrganizationSummary>;
        return m_store.Read([](Session& session) -> Result { return Result(Customers(session)); });
    }

    RelayAnswer<vt::ReadOnlyList<Lane>> LaneChoicesAsync() override {
        using Result = vt::ReadOnlyList<Lane>;
        return m_store.Read([](Session& session) -> Result { return Result(All<Lane>(session)); });
    }

    RelayAnswer<vt::ReadOnlyList<LineChoice>> SteamshipLineChoicesAsync() override {
        using Result = vt::ReadOnlyList<LineChoice>;
        return m_store.Read(
            [](Session& session) -> Result { return Result(All<LineChoice>(session)); });
    }

    RelayAnswer<vt::ReadOnlyList<BookingContainer>> ContainersAsync(std::string ref) override {
        using Result = vt::ReadOnlyList<BookingContainer>;
        return m_store.Read([&](Session& session) -> Result {
            // The snapshot is a temporary that lasts until the end of this statement, so the list
            // is built from the lines while it is still there.
            return vt::ReadOnlyList<BookingContainer>(Snapshot(*m_mirror, m_store, session)->LinesOf(ref));
        });
    }

    RelayAnswer<vt::ReadOnlyList<Charge>> ChargesAsync(std::string reference) override {
        return OwnedCharges(m_store, ChargeOwnerKind::Booking, reference);
    }

    // ChargesMovedFrom gives the charges that left this reference for any kind of owner; only
    // those an order owns now are passed on. The editor shows them beside the booking's own, and
    // SaveAsync uses the unfiltered list to keep them from being saved here again.
    RelayAnswer<vt::ReadOnlyList<Charge>> MovedToOrdersAsync(std::string ref) override {
        using Result = vt::ReadOnlyList<Charge>;
        return m_store.Read([&](Session& session) -> Result {
            std::vector<Charge> moved;
            for (auto& charge : ChargesMovedFrom(session, ref))
                if (charge.OwnerKind == ChargeOwnerKind::Order) moved.push_back(std::move(charge));
            return vt::ReadOnlyList<Charge>(std::move(moved));
        });
    }

private:
    // The list's rows as written last time.
    RowTexts m_texts;
};

// Why a reference typed for a new booking cannot be its key: too long, a character the keys of its
// lines and charges would read as their own, or another booking's reference already.
std::optional<std::string> TypedRefRefusal(const Session& session, const std::string& ref) {
    // The limit itself is allowed: 24 characters pass, 25 are refused. The sentence below takes
    // its number from here, so the two cannot drift apart.
    constexpr size_t Longest = 24;
    // The ranges are spelled out because isalnum follows the locale and is undefined for negative
    // char values, which bytes of accented letters can be. A colon is refused as well, since line
    // ids put ":L" after the reference. An empty text would pass, so the caller asks only about
    // one that is not empty.
    const bool plain = std::ranges::all_of(ref, [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    });
    if (ref.size() > Longest || !plain)
        return "A booking reference is up to " + std::to_string(Longest) +
               " letters, digits and hyphens; leave it empty to have the booking numbered.";
    if (One<Booking>(session, ref))
        return "Booking " + ref + " exists already; give another reference or leave it empty to have one numbered.";
    return std::nullopt;
}

// The name a sentence gives a booking line: its container's number, or its place on the booking.
std::string LineName(const BookingContainer& line) {
    return line.Number.empty() ? "Line " + std::to_string(line.Seq) + " (no container yet)"
                               : "The line of container " + line.Number;
}

// Why the booking's lines as saved cannot be kept, else none. A line saved as an existing one is one of
// the booking's own stored lines, named once; a stored line that an order carries stays, so that no
// order is left naming a line its booking no longer has; and a container a line takes anew is one no
// other open order or booking carries: not a line of another booking that an order still under way
// carries, nor one of another booking that is not cancelled while the container is not yet returned.
// A line that keeps the number it was stored with is not asked again, so that a booking stored before
// these rules can still be saved as it stands.
std::optional<std::string> LinesRefusal(const RecordMirror& kept, const Booking& booking,
                                        const std::vector<BookingContainer>& stored,
                                        const std::vector<BookingContainerLine>& saved) {
    // Looks only among this booking's own lines, so the id of another booking's line gives null.
    // The pointer is into `stored`, which does not change during the checks.
    const auto storedLine = [&](const std::string& id) -> const BookingContainer* {
        const auto found = std::ranges::find_if(stored, [&](const BookingContainer& line) { return line.Id() == id; });
        return found == stored.end() ? nullptr : &*found;
    };
    std::unordered_set<std::string> given;
    for (const auto& line : saved) {
        // A line with no id or an empty one is new; it gets its id in SaveAsync. For a new booking
        // `stored` is empty, so there a line sent with an id is refused.
        if (!line.LineId || line.LineId->empty()) continue;
        if (!storedLine(*line.LineId))
            return "Line " + *line.LineId + " is not one of booking " + booking.Ref +
                   "'s container lines; reopen the booking and add the container as a new line.";
        // insert reports false when the id was there already. Letting it through would keep two
        // lines under one id, and an order naming that id could mean either.
        if (!given.insert(*line.LineId).second)
            return "Line " + *line.LineId + " is sent twice; each of the booking's lines is saved once.";
    }
    // Runs once `given` is complete, since a stored line missing from it is one this save would
    // remove. With L1, L2 and L3 stored and only L1 and L3 sent, L2 is the one asked about, and
    // any order listed for it, open or finished, stops the save.
    for (const auto& line : stored) {
        const auto id = line.Id();
        if (given.contains(id)) continue;
        const auto orders = kept.OrdersByLine.find(id);
        if (orders == kept.OrdersByLine.end() || orders->second.empty()) continue;
        return LineName(line) + " is on order " + orders->second.front() +
               "; take it off the order before removing the line from the booking.";
    }
    // A finished order keeps the container it carried: a line one carries does not take another.
    for (const auto& line : saved) {
        if (!line.LineId || line.LineId->empty()) continue;
        const auto* own = storedLine(*line.LineId);
        // Only a line that had a container and is now sent with a different number goes on to the
        // check. A first number for a line without one passes, while clearing a number counts as a
        // change. The sent number is normalised before comparing, as it is when stored, so another
        // spelling of the same number is no change.
        if (!own || own->Number.empty() || own->Number == BookingRules::Normalise(line.Number)) continue;
        const auto orders = kept.OrdersByLine.find(own->Id());
        if (orders == kept.OrdersByLine.end()) continue;
        // One finished order is enough to refuse, even if open orders carry the line too. A key
        // with no order in the mirror is passed over.
        for (const auto& key : orders->second)
            if (const auto* order = Look(kept.Orders, key); order && !kept.Open(*order))
                return LineName(*own) + " is on order " + order->Ref +
                       ", which is finished; its container stays on record, so add the new container as a new line.";
    }
    const auto rule = "a booking takes a container no other open order or booking carries.";
    for (const auto& line : saved) {
        const auto number = BookingRules::Normalise(line.Number);
        if (number.empty()) continue;
        if (line.LineId && !line.LineId->empty())
            if (const auto* own = storedLine(*line.LineId); own && own->Number == number) continue;
        // Leads from a container number to the lines of all bookings that carry it; with no entry
        // the container is free to take.
        const auto ids = kept.LinesByNumber.find(number);
        if (ids == kept.LinesByNumber.end()) continue;
        const auto* box = kept.ContainerEntry(number);
        // A container with no record in the store counts as not returned, so the stricter rule
        // applies to it.
        const bool returned = box && box->Record.Status == ContainerStatus::Returned;
        for (const auto& id : ids->second) {
            const auto* other = kept.LineOf(id);
            // Lines of this same booking are no obstacle, since the save replaces them; a number
            // sent twice in one save was already caught by RepeatedContainer.
            if (!other || other->BookingRef == booking.Ref) continue;
            // Comes before the test for returned containers and cancelled bookings, because an
            // open order holds the container whatever those say.
            if (const auto orders = kept.OrdersByLine.find(id); orders != kept.OrdersByLine.end())
                for (const auto& key : orders->second)
                    if (const auto* order = Look(kept.Orders, key); order && kept.Open(*order))
                        return "Container " + number + " is on order " + order->Ref + " of booking " +
                               other->BookingRef + ", which is still under way; " + rule;
            // Reached when no open order carries the other line. The container may then be taken
            // if it has been returned or the other booking is cancelled; if that booking cannot be
            // found, it is treated as not cancelled and the save is refused.
            const auto* theirs = Look(kept.Bookings, other->BookingRef);
            if (!returned && (!theirs || theirs->Status != BookingStatus::Cancelled))
                return "Container " + number + " is on booking " + other->BookingRef +
                       " and not yet returned; " + rule;
        }
    }
    return std::nullopt;
}

// Saves and deletes bookings. Each method does its checks against stored records and its changes
// within one Write, and returns its refusals before the first change, so a refusal returned as a
// sentence leaves nothing half done.
class BookingCommandsPort final : public BookingCommandsHandler, PortContext {
public:
    using PortContext::PortContext;

    RelayAnswer<BookingSaved> SaveAsync(BookingSave save) override {
        using Result = BookingSaved;
        // The two checks on sizes and numbers need only what was sent, so they are settled before
        // the store is opened for writing.
        std::vector<BookingRules::SizeAndNumber> sizes;
        for (const auto& line : save.Containers)
            sizes.push_back(BookingRules::SizeAndNumber{line.Size, line.Number});
        if (auto refusal = BookingRules::ContainersRefusal(sizes)) return BookingSaved{.Refusal = refusal};
        if (auto twice = BookingRules::RepeatedContainer(sizes)) return BookingSaved{.Refusal = twice->Sentence};
        const std::vector<BookingContainerLine> saved(save.Containers.begin(), save.Containers.end());
        return m_store.Write([&](Session& session) -> Result {
            auto booking = save.Booking;
            std::optional<Booking> stored;
            if (save.Create) {
                // A reference typed for the new booking is kept; none has the next number given.
                auto typed = vt::text::Trim(booking.Ref);
                if (!typed.empty())
                    if (auto refusal = TypedRefRefusal(session, typed)) return BookingSaved{.Refusal = refusal};
            } else {
                stored = One<Booking>(session, booking.Ref);
                if (!stored) return BookingSaved{.Refusal = "Booking " + booking.Ref + " no longer exists."};
                // Guards against overwriting someone else's work. If two editors open the booking
                // at the same stamp, the first save gives it a new one, and the second, still
                // sending the old stamp, is told its copy is stale.
                if (booking.ChangedAt != stored->ChangedAt) return BookingSaved{.Refusal = Stale("booking")};
            }
            // The booking's own charge lines as edited. The editor shows the charges that moved on to an
            // order beside them; those are the order's now and are not kept here again. A save that sends
            // no charge list at all (null rather than empty) leaves the lines as they are.
            std::vector<ChargeLineInput> charges;
            if (!save.Charges.IsNull()) {
                std::unordered_set<std::string> moved;
                if (stored)
                    for (const auto& charge : ChargesMovedFrom(session, booking.Ref))
                        moved.insert(charge.Id);
                for (const auto& line : save.Charges)
                    if (!line.Id || !moved.contains(*line.Id)) charges.push_back(line);
                // Asked after the moved charges are left out, so that a line this save will not
                // keep cannot be the reason it is refused.
                if (auto refusal = ChargeRules::Refusal(vt::ReadOnlyList<ChargeLineInput>(charges)))
                    return BookingSaved{.Refusal = refusal};
            }
            // Read before this save changes anything: the lines, orders and containers it is checked against.
            Snapshot snapshot(*m_mirror, m_store, session);
            // Held as a list of its own because the old lines are removed from the store by going
            // through it further down. For a new booking it is empty, which makes every sent line
            // a new one.
            const auto storedLines = stored ? snapshot->LinesOf(booking.Ref) : std::vector<BookingContainer>();
            if (auto refusal = LinesRefusal(*snapshot, stored ? *stored : booking, storedLines, saved))
                return BookingSaved{.Refusal = refusal};
            if (save.Create) {
                auto typed = vt::text::Trim(booking.Ref);
                // Trimmed again because the booking still holds the reference as it was sent: "
                // AB-12 " is kept as "AB-12", the form TypedRefRefusal was asked about. This must
                // come before lines and charges are kept, as both are filed under the final
                // reference.
                booking.Ref = typed.empty() ? NewBookingRef(session) : std::move(typed);
                booking.ChangedAt = Stamp(m_clock, std::nullopt);
            } else {
                // The sent booking replaces the stored one whole, so its owner is taken from the
                // stored record and whatever was sent in that field is dropped.
                booking.OwnerObjectId = stored->OwnerObjectId;
                booking.ChangedAt = Stamp(m_clock, stored->ChangedAt);
                // The old lines must go before the new ones are kept, because both use keys made
                // of the booking and the place. When three lines become two, the third would
                // otherwise stay behind; removed afterwards, the new lines would go with them.
                for (const auto& line : storedLines)
                    Remove<Z::BookingContainer>(session, LineKey(line.BookingRef, line.Seq));
            }
            // A new line's id is one no stored line holds and no order names, even one whose line is gone.
            std::unordered_set<std::string> ids;
            for (const auto& line : saved)
                if (line.LineId && !line.LineId->empty()) ids.insert(*line.LineId);
            const auto taken = [&](const std::string& id) {
                // An id is ruled out if a line of this save has it, if any booking's stored line
                // has it, or if an order names it. Without the last, a new line could be taken for
                // a removed one that an order still remembers.
                return ids.contains(id) || snapshot->LineById.contains(id) || snapshot->OrdersByLine.contains(id);
            };
            // Places are counted afresh from 1 in the order sent, while ids stay with their lines.
            // If the middle one of three is dropped, the line at place 3 moves to place 2 under
            // its old id, so orders that name it still find it.
            int32_t seq = 0;
            for (const auto& line : saved) {
                ++seq;
                auto id = line.LineId && !line.LineId->empty() ? *line.LineId : NewLineId(session, booking.Ref, taken);
                // Added before the id is moved into the record below, and before the next line is
                // numbered, so that line's candidates are checked against it as well.
                ids.insert(id);
                Keep(session, LineKey(booking.Ref, seq),
                     BookingContainer{.BookingRef = booking.Ref,
                                      .Seq = seq,
                                      .Size = line.Size,
                                      .Number = BookingRules::Normalise(line.Number),
                                      .LineId = std::move(id)});
            }
            // Null has to be told from empty here too. SaveCharges replaces the pending charges
            // with the list it gets, so calling it for a save that sent no list would clear them;
            // an empty list that was sent does clear them.
            if (!save.Charges.IsNull())
                SaveCharges(session, ChargeOwnerKind::Booking, booking.Ref,
                            vt::ReadOnlyList<ChargeLineInput>(std::move(charges)));
            Keep(session, booking.Ref, booking);
            // The answer carries the final reference and the new stamp, which the editor needs for
            // its next save to be accepted.
            return BookingSaved{.Booking = booking};
        });
    }

    RelayAnswer<std::optional<std::string>> DeleteAsync(std::string ref) override {
        using Result = std::optional<std::string>;
        return m_store.Write([&](Session& session) -> Result {
            auto booking = One<Booking>(session, ref);
            if (!booking) return std::optional<std::string>("Booking " + ref + " no longer exists.");
            std::vector<BookingContainer> lines;
            int32_t open = 0, done = 0;
            {
                // The snapshot lasts only for this block; the counts and the lines are taken out
                // of it, and the removals come after it has ended.
                Snapshot snapshot(*m_mirror, m_store, session);
                // Each order of the booking falls into one of the two counts: of three orders with
                // one open, open is 1 and done is 2.
                for (const auto& [key, order] : snapshot->Orders)
                    if (order.Record.BookingRef == ref) ++(snapshot->Open(order.Record) ? open : done);
                lines = snapshot->LinesOf(ref);
            }
            // Open orders are judged first, so a booking with both kinds gets the sentence about
            // the open ones. Finished orders then stop the deletion even when none is open.
            if (auto refusal = BookingRules::DeleteRefusal(*booking, false, open)) return Result(refusal);
            // Orders whose containers are back stay on record with the lines and the booking they name.
            if (done > 0) return Result("Its orders stay on record. A booking with orders cannot be deleted.");
            for (const auto& line : lines)
                Remove<Z::BookingContainer>(session, LineKey(line.BookingRef, line.Seq));
            Remove<Z::Booking>(session, ref);
            // An empty optional means the booking was deleted; a sentence means it was not.
            return Result();
        });
    }
};

// Changes a booking's status and leaves its lines and charges alone. Cancelled is final: once a
// booking has it, every further move is refused, a second cancelling included.
class BookingTransitionsPort final : public BookingTransitionsHandler, PortContext {
public:
    using PortContext::PortContext;

    RelayAnswer<BookingSaved> TransitionAsync(std::string ref, BookingStatus target) override {
        using Result = BookingSaved;
        return m_store.Write([&](Session& session) -> Result {
            auto booking = One<Booking>(session, ref);
            if (!booking) return BookingSaved{.Refusal = "Booking " + ref + " no longer exists."};
            if (booking->Status == BookingStatus::Cancelled)
                return BookingSaved{.Refusal = "Booking " + ref + " is cancelled; it cannot move again."};
            booking->Status = target;
            // The new stamp also reaches editors opened before the move: their next save no longer
            // matches and is refused as stale, so it cannot put the old status back.
            booking->ChangedAt = Stamp(m_clock, booking->ChangedAt);
            Keep(session, ref, *booking);
            return BookingSaved{.Booking = booking};
        });
    }
};

} // namespace

// Makes one port of each kind and hands it to the dispatch as a shared pointer. The row texts of
// the list live in the queries port, so they are reused only as long as that same port answers the
// calls.
void ServeBookingPorts(ZiverurRelay& relay, RelayDispatch& dispatch) {
    ServeBookingQueries(dispatch, std::make_shared<BookingQueriesPort>(relay));
    ServeBookingCommands(dispatch, std::make_shared<BookingCommandsPort>(relay));
    ServeBookingTransitions(dispatch, std::make_shared<BookingTransitionsPort>(relay));
}

} // namespace Vantrel::Install::Relay
