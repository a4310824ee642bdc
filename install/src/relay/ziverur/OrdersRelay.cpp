// Orders: the list, the editor's reads, raising, saving (with the order's charge lines and trips in one
// transaction), deleting and moving an order.

#include "relay/FreshIds.h"
#include "relay/ziverur/Charges.h"
#include "relay/ziverur/Field.h"
#include "relay/ziverur/Mirror.h"
#include "relay/ziverur/Ports.h"

#include "Ziverur/Application/Booking.h"
#include "Ziverur/Application/BookingContainer.h"
#include "Ziverur/Application/Charge.h"
#include "Ziverur/Application/ChargeRules.h"
#include "Ziverur/Application/Container.h"
#include "Ziverur/Application/Lane.h"
#include "Ziverur/Application/Lifecycle.h"
#include "Ziverur/Application/Order.h"
#include "Install/Serving/Ziverur/Application/OrderCommandsHandler.h"
#include "Install/Serving/Ziverur/Application/OrderQueriesHandler.h"
#include "Ziverur/Application/OrderRow.h"
#include "Install/Serving/Ziverur/Application/OrderTransitionsHandler.h"
#include "Ziverur/Application/OrganizationSummary.h"
#include "Ziverur/Application/PartyContact.h"
#include "Ziverur/Application/Trips.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace Vantrel::Install::Relay {

namespace {

// A save refused after it began: thrown inside the store's transaction so nothing of it is kept, and
// answered as the saved-record value's refusal.
struct Unsaved : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::vector<Charge> ChargesOf(const Session& session, const std::string& orderRef) {
    return ChargesOwnedBy(session, ChargeOwnerKind::Order, orderRef);
}
std::vector<Trip> TripsOf(const Session& session, const std::string& orderRef) {
    std::vector<Trip> trips;
    for (const auto& [key, json] : OrderTrips(session, orderRef))
        if (auto trip = Readable<Trip>(key, json); trip && trip->OrderRef == orderRef)
            trips.push_back(std::move(*trip));
    std::ranges::stable_sort(trips, {}, &Trip::Seq);
    return trips;
}

std::string ChargeName(const Charge& charge) {
    return charge.Description.empty() ? charge.ChargeCodeId : charge.Description;
}

// Replaces the order's charge lines with the edited ones: a line with an id edits that stored line,
// one without is new, and a stored line that is not sent is removed. Invoiced lines stay as billed.
void KeepCharges(Session& session, const std::string& orderRef,
                 const vt::ReadOnlyList<ChargeLineInput>& lines) {
    std::map<std::string, Charge, std::less<>> stored;
    for (auto& charge : ChargesOf(session, orderRef))
        stored.emplace(charge.Id, std::move(charge));
    std::set<std::string, std::less<>> sent;
    std::vector<Charge> kept;
    int32_t number = 0;
    for (const auto& line : lines) {
        ++number;
        Charge charge{.OwnerKind = ChargeOwnerKind::Order, .OwnerRef = orderRef};
        if (line.Id && !line.Id->empty()) {
            auto found = stored.find(*line.Id);
            if (found == stored.end())
                throw Unsaved("The charge line " + *line.Id + " is no longer on order " + orderRef +
                              "; reopen the order to see its charges.");
            if (!sent.insert(*line.Id).second)
                throw Unsaved("The charge line " + *line.Id +
                              " is sent twice; reopen the order and save it again.");
            charge = found->second;
        } else {
            charge.Id = NewChargeId(session, orderRef, [&](const std::string& id) {
                return stored.contains(id) || std::ranges::any_of(kept, [&](const Charge& k) { return k.Id == id; });
            });
        }
        Charge edited = charge;
        edited.ChargeCodeId = line.ChargeCodeId;
        edited.Description = line.Description;
        edited.Qty = line.Qty;
        edited.Unit = line.Unit;
        edited.Rate = line.Rate;
        edited.Direction = line.Direction;
        edited.PayeeId = line.PayeeId;
        edited.Scope = line.Scope;
        edited.ContainerLineId = line.ContainerLineId;
        if (line.Provenance) edited.Provenance = *line.Provenance;
        edited.Amount = ChargeAmount(line.Qty, line.Rate);
        if (charge.State == ChargeState::Invoiced && edited != charge)
            throw Unsaved("The charge line " + ChargeName(charge) + " is invoiced; it cannot be changed.");
        // A line kept before the places were held to the book's is saved again as it stands.
        const bool refigured = !line.Id || line.Id->empty() || charge.Qty != line.Qty || charge.Rate != line.Rate;
        if (charge.State != ChargeState::Invoiced && refigured) CheckChargePlaces(line);
        edited.Line = number;
        kept.push_back(std::move(edited));
    }
    for (const auto& [id, charge] : stored) {
        if (sent.contains(id)) continue;
        if (charge.State == ChargeState::Invoiced)
            throw Unsaved("The charge line " + ChargeName(charge) + " is invoiced; it cannot be removed.");
    }
    // Lines are kept under their numbers, which the edit may have changed: the old keys go first.
    RemoveCharges(session, ChargeOwnerKind::Order, orderRef);
    for (const auto& charge : kept)
        KeepCharge(session, charge);
}

void CheckDriver(const Session& session, const std::optional<std::string>& driverId) {
    if (driverId && !driverId->empty() && !session.Get(StoreKind<Z::ZiverurDriver>, *driverId))
        throw Unsaved("There is no driver " + *driverId + ".");
}

// Removes, changes and raises the order's trips as the save lists them. A completed trip is kept as it
// was done. A value a changed trip does not send: its type and ends stay, its date, window and driver
// are cleared (the editor sends every value its row holds).
void KeepTrips(Session& session, const std::string& orderRef, const OrderSave& save) {
    // A save that changes no trip has no need of the stored ones.
    if (save.RemovedTrips.empty() && save.EditedTrips.empty() && save.RaisedTrips.empty()) return;
    std::map<std::string, Trip, std::less<>> trips;
    int32_t lastSeq = 0;
    for (auto& trip : TripsOf(session, orderRef)) {
        lastSeq = std::max(lastSeq, trip.Seq);
        trips.emplace(trip.Ref, std::move(trip));
    }
    auto ofOrder = [&](const std::string& ref) -> Trip& {
        auto found = trips.find(ref);
        if (found == trips.end()) throw Unsaved("Trip " + ref + " is not on order " + orderRef + ".");
        return found->second;
    };
    // A list not sent (null) changes nothing, as an empty one.
    for (const auto& ref : save.RemovedTrips) {
        if (ofOrder(ref).Status == TripStatus::Completed)
            throw Unsaved("Trip " + ref + " is completed; it cannot be removed.");
        Remove<Z::Trip>(session, ref);
        trips.erase(ref);
    }
    for (const auto& edit : save.EditedTrips) {
        auto& trip = ofOrder(edit.Ref);
        if (trip.Status == TripStatus::Completed)
            throw Unsaved("Trip " + edit.Ref + " is completed; it cannot be changed.");
        const auto& draft = edit.Draft;
        CheckDriver(session, draft.DriverId);
        if (draft.Type) trip.Type = *draft.Type;
        if (draft.From) trip.From = *draft.From;
        if (draft.To) trip.To = *draft.To;
        trip.Date = draft.Date;
        trip.Start = draft.Start;
        trip.End = draft.End;
        trip.DriverId = draft.DriverId && !draft.DriverId->empty() ? draft.DriverId : std::nullopt;
        Keep(session, trip.Ref, trip);
    }
    for (const auto& draft : save.RaisedTrips) {
        if (!draft.Type || !draft.From || !draft.To)
            throw Unsaved("A new trip needs its type, where it starts and where it ends.");
        CheckDriver(session, draft.DriverId);
        Trip trip{.Ref = NewId(session, Counters::Trips),
                  .OrderRef = orderRef,
                  .Seq = ++lastSeq,
                  .Type = *draft.Type,
                  .From = *draft.From,
                  .To = *draft.To,
                  .Date = draft.Date,
                  .Start = draft.Start,
                  .End = draft.End,
                  .DriverId = draft.DriverId && !draft.DriverId->empty() ? draft.DriverId : std::nullopt};
        Keep(session, trip.Ref, trip);
    }
}

// The order's line ids as Order::LineIds lists them (a twin's first even when empty), without making a
// list of them: the containers rule asks it of every order that may carry a line it checks.
struct LineIdsOf {
    explicit LineIdsOf(const Order& order) {
        if (!order.SecondContainerLineId.empty())
            Ids = {&order.ContainerLineId, &order.SecondContainerLineId}, Count = 2;
        else if (!order.ContainerLineId.empty())
            Ids[0] = &order.ContainerLineId, Count = 1;
    }
    auto begin() const { return Ids.begin(); }
    auto end() const { return Ids.begin() + static_cast<std::ptrdiff_t>(Count); }

    std::array<const std::string*, 2> Ids{};
    size_t Count = 0;
};

// A line the containers rule checks, told by its number once it has one, else by its id.
struct Carried {
    std::string Id;
    std::string Number;
    std::string Name() const { return Number.empty() ? "line " + Id : Number; }
    bool Same(const std::string& id, const std::string& number) const {
        return id == Id || (!Number.empty() && number == Number);
    }
};

// What the containers rule reads: the mirror's committed records, with the booking lines, orders and
// containers that commands written before this one in the same transaction changed read as this session
// sees them, so that a save written together with other saves meets what they changed without the
// transaction being taken apart. The orders and containers are read only when asked for.
class CarriedRecords {
public:
    CarriedRecords(RecordMirror& mirror, InstallStore& store, const Session& session)
        : m_session(session), m_snapshot(mirror, store, session, Snapshot::Committed{}) {
        for (const auto& key : session.ChangedKeys(StoreKind<BookingContainer>)) {
            if (const auto found = m_snapshot->BookingLines.find(key); found != m_snapshot->BookingLines.end())
                m_hiddenLines.insert(&found->second);
            if (auto line = Now<BookingContainer>(key)) {
                auto id = line->Id();
                m_lines.insert_or_assign(std::move(id), std::move(*line));
            }
        }
    }

    const BookingContainer* LineOf(const std::string& id) const {
        if (const auto found = m_lines.find(id); found != m_lines.end()) return &found->second;
        const auto found = m_snapshot->LineById.find(id);
        if (found == m_snapshot->LineById.end() || m_hiddenLines.contains(found->second)) return nullptr;
        return &found->second->Record;
    }

    // The order is open while the first of its containers on the books is not returned, or none is.
    bool Open(const Order& order) const {
        for (const auto* id : LineIdsOf(order)) {
            const auto* line = LineOf(*id);
            if (!line || line->Number.empty()) continue;
            if (const auto* box = ContainerOf(line->Number)) return box->Status != ContainerStatus::Returned;
        }
        return true;
    }

    // The first answer visit(order) gives, in key order, over the orders that may carry one of the
    // lines: those that list its id, or an id whose line has its number (the mirror's index of them,
    // and the lines changed before this command), and every order changed before this command.
    template <class Visit>
    std::optional<std::string> FirstOverCarriers(const std::vector<Carried>& lines, Visit&& visit) const {
        const auto& kept = *m_snapshot;
        std::set<std::string_view> keys;
        const auto listing = [&](const std::string& id) {
            if (const auto found = kept.OrdersByLine.find(id); found != kept.OrdersByLine.end())
                keys.insert(found->second.begin(), found->second.end());
        };
        for (const auto& line : lines) {
            listing(line.Id);
            if (line.Number.empty()) continue;
            if (const auto found = kept.LinesByNumber.find(line.Number); found != kept.LinesByNumber.end())
                for (const auto& id : found->second)
                    listing(id);
            for (const auto& [id, changed] : m_lines)
                if (changed.Number == line.Number) listing(id);
        }
        const auto& orders = ChangedOrders();
        auto changed = orders.begin();
        const auto changedBefore = [&](const std::string_view* key) -> std::optional<std::string> {
            for (; changed != orders.end() && (!key || std::string_view(changed->first).compare(*key) < 0); ++changed)
                if (changed->second)
                    if (auto answer = visit(*changed->second)) return answer;
            return std::nullopt;
        };
        for (const auto key : keys) {
            if (auto answer = changedBefore(&key)) return answer;
            if (changed != orders.end() && std::string_view(changed->first) == key) continue;
            if (const auto* order = Look(kept.Orders, key))
                if (auto answer = visit(*order)) return answer;
        }
        return changedBefore(nullptr);
    }

private:
    template <Kept T> std::optional<T> Now(const std::string& key) const {
        const auto json = m_session.Get(StoreKind<T>, key);
        return json ? Readable<T>(key, *json) : std::nullopt;
    }
    const Container* ContainerOf(const std::string& number) const {
        if (!m_containers) {
            m_containers.emplace();
            for (const auto& key : m_session.ChangedKeys(StoreKind<Container>))
                m_containers->insert_or_assign(key, Now<Container>(key));
        }
        if (const auto found = m_containers->find(number); found != m_containers->end())
            return found->second ? &*found->second : nullptr;
        const auto* entry = m_snapshot->ContainerEntry(number);
        return entry ? &entry->Record : nullptr;
    }
    // The orders changed before this command, by key (none: removed).
    const std::map<std::string, std::optional<Order>, std::less<>>& ChangedOrders() const {
        if (!m_orders) {
            m_orders.emplace();
            for (const auto& key : m_session.ChangedKeys(StoreKind<Order>))
                m_orders->insert_or_assign(key, Now<Order>(key));
        }
        return *m_orders;
    }

    const Session& m_session;
    Snapshot m_snapshot;
    // The booking lines changed before this command, by their ids, and the mirror's entries they replace.
    std::unordered_map<std::string, BookingContainer> m_lines;
    std::unordered_set<const Entry<BookingContainer>*> m_hiddenLines;
    mutable std::optional<std::unordered_map<std::string, std::optional<Container>>> m_containers;
    mutable std::optional<std::map<std::string, std::optional<Order>, std::less<>>> m_orders;
};

// A container an order carries: it names one container at most once, and a container that another
// order still carries (its container not yet returned) is not put on a second one, and a line it takes
// is one of its booking's own. Only the lines the
// order did not carry before are checked against the others, so that an order stored before this rule
// can still be saved as it stands. The container is told by its number once the line has one, else by
// its line. A save that keeps the one line it had can be refused nothing and reads nothing; the order's
// own lines are read among its booking's, and for a line the order did not carry, only the orders that
// may carry it, found through the mirror's index of them.
std::optional<std::string> ContainersRefusal(RecordMirror& mirror, InstallStore& store, const Session& session,
                                             const Order& order, const Order* storedAs) {
    // An order moved to another booking takes each of its lines anew.
    const Order* stored = storedAs && storedAs->BookingRef == order.BookingRef ? storedAs : nullptr;
    std::vector<std::string> ids;
    for (const auto& id : order.LineIds())
        if (!id.empty()) ids.push_back(id);
    if (ids.empty()) return std::nullopt;
    const auto before = stored ? stored->LineIds() : vt::ReadOnlyList<std::string>();
    if (stored && ids.size() == 1 && std::ranges::find(before, ids.front()) != before.end()) return std::nullopt;
    std::optional<CarriedRecords> every;
    const auto records = [&]() -> const CarriedRecords& {
        if (!every) every.emplace(mirror, store, session);
        return *every;
    };
    std::vector<BookingContainer> booked;
    for (const auto& [key, json] : session.ListUnder(StoreKind<BookingContainer>, order.BookingRef + ":"))
        if (auto line = Readable<BookingContainer>(key, json)) booked.push_back(std::move(*line));
    // A line the order takes anew is one of its booking's own.
    for (const auto& id : ids)
        if (std::ranges::find(before, id) == before.end() &&
            std::ranges::none_of(booked, [&](const BookingContainer& line) { return line.Id() == id; }))
            return "Line " + id + " is not one of booking " + order.BookingRef +
                   "'s container lines; pick one of the booking's lines.";
    const auto numberOf = [&](const std::string& id) {
        for (const auto& line : booked)
            if (line.Id() == id) return line.Number;
        const auto* line = records().LineOf(id);
        return line ? line->Number : std::string();
    };
    std::vector<Carried> lines;
    for (const auto& id : ids) {
        Carried line{id, numberOf(id)};
        for (const auto& earlier : lines)
            if (earlier.Same(line.Id, line.Number))
                return "Container " + line.Name() +
                       " is this order's first container already; pick another second one or leave it empty.";
        lines.push_back(std::move(line));
    }
    std::erase_if(lines, [&](const Carried& line) {
        return std::ranges::any_of(before, [&](const std::string& id) { return id == line.Id || line.Same(id, numberOf(id)); });
    });
    if (lines.empty()) return std::nullopt;
    // Whether another order carries one of the lines is asked first, whether it is under way only then.
    const bool numbered = std::ranges::any_of(lines, [](const Carried& line) { return !line.Number.empty(); });
    const auto& all = records();
    return all.FirstOverCarriers(lines, [&](const Order& other) -> std::optional<std::string> {
        if (other.Ref == order.Ref) return std::nullopt;
        for (const auto* id : LineIdsOf(other)) {
            if (id->empty()) continue;
            const auto* theirs = numbered ? all.LineOf(*id) : nullptr;
            static const std::string none;
            const auto& number = theirs ? theirs->Number : none;
            for (const auto& line : lines) {
                if (!line.Same(*id, number)) continue;
                if (!all.Open(other)) return std::nullopt;
                return "Container " + line.Name() + " is on order " + other.Ref +
                       ", which is still under way; an order takes a container no other order carries.";
            }
        }
        return std::nullopt;
    });
}

class OrderQueriesPort final : public OrderQueriesHandler, PortContext {
public:
    using PortContext::PortContext;

    RelayAnswer<vt::ReadOnlyList<OrderRow>> ListAsync() override {
        using Result = vt::ReadOnlyList<OrderRow>;
        return RelayAnswer<Result>::Packed(
            m_relay.KeptPacked("IOrderQueries.ListAsync", [&]() -> std::shared_ptr<const PackedText> {
                return m_store.Read([&](Session& session) {
                    Snapshot snapshot(*m_mirror, m_store, session);
                    auto reads = snapshot->Reads(
                        {StoreKind<Z::Order>, StoreKind<Z::OrganizationSummary>, StoreKind<Z::Lane>,
                         StoreKind<Z::BookingContainer>, StoreKind<Z::Container>, StoreKind<Z::Charge>,
                         StoreKind<Z::Trip>, StoreKind<Z::ZiverurDriver>, StoreKind<Z::Terminal>,
                         StoreKind<Z::Yard>, StoreKind<Z::Place>});
                    if (auto same = m_texts.Unchanged(reads)) return same;
                    // Each order's charge lines in line order, and its trips in their order.
                    std::unordered_map<std::string_view, std::vector<const Entry<Charge>*>> charges;
                    for (const auto& [key, charge] : snapshot->Charges)
                        if (charge.Record.OwnerKind == ChargeOwnerKind::Order)
                            charges[charge.Record.OwnerRef].push_back(&charge);
                    std::unordered_map<std::string_view, std::vector<const Entry<Trip>*>> trips;
                    for (const auto& [key, trip] : snapshot->Trips)
                        trips[trip.Record.OrderRef].push_back(&trip);
                    for (auto& [ref, moves] : trips)
                        std::ranges::stable_sort(moves, {},
                                                 [](const Entry<Trip>* trip) { return trip->Record.Seq; });
                    const auto orders = Rows(snapshot->Orders);
                    const auto chargesOf = [&](const std::string& key) { return Listed(charges, key); };
                    const auto tripsOf = [&](const std::string& key) { return Listed(trips, key); };
                    return m_texts.Build(
                        std::move(reads), orders.size(),
                        [&](size_t i) -> const std::string& { return orders[i]->first; },
                        [&](size_t i) {
                            // The row shows the order, its customer and lane, its lines' numbers and the
                            // status of the first of their containers on the books, its charge lines'
                            // totals, and its trips with the names of their ends and drivers.
                            const auto& [ref, kept] = *orders[i];
                            const auto& order = kept.Record;
                            std::vector<uint64_t> inputs{
                                kept.Version,
                                VersionOf(snapshot->Organizations, order.CustomerOrganizationId),
                                order.LaneCode ? VersionOf(snapshot->Lanes, *order.LaneCode) : 0};
                            for (const auto& id : order.LineIds()) {
                                const auto found = snapshot->LineById.find(id);
                                inputs.push_back(found == snapshot->LineById.end() ? 0
                                                                                   : found->second->Version);
                                if (found != snapshot->LineById.end())
                                    inputs.push_back(
                                        snapshot->ContainerVersion(found->second->Record.Number));
                            }
                            const auto* own = chargesOf(ref);
                            inputs.push_back(own ? own->size() : 0);
                            if (own)
                                for (const auto* charge : *own) {
                                    inputs.push_back(charge->Version);
                                    inputs.push_back(HashOf(charge->Record.Id));
                                }
                            const auto* moves = tripsOf(ref);
                            inputs.push_back(moves ? moves->size() : 0);
                            if (moves)
                                for (const auto* trip : *moves) {
                                    inputs.push_back(trip->Version);
                                    inputs.push_back(HashOf(trip->Record.Ref));
                                    snapshot->NamedVersions(trip->Record, inputs);
                                }
                            return inputs;
                        },
                        [&](size_t i) {
                            const auto& [ref, kept] = *orders[i];
                            const auto& order = kept.Record;
                            std::vector<Charge> own, pending;
                            if (const auto* lines = chargesOf(ref))
                                for (const auto* charge : *lines) {
                                    own.push_back(charge->Record);
                                    if (charge->Record.State == ChargeState::Pending)
                                        pending.push_back(charge->Record);
                                }
                            std::vector<Trip> moves;
                            std::vector<TripRow> tripRows;
                            if (const auto* raised = tripsOf(ref))
                                for (const auto* trip : *raised) {
                                    moves.push_back(trip->Record);
                                    tripRows.push_back(snapshot->Row(trip->Record));
                                }
                            return OrderRow{.Order = order,
                                            .Customer = snapshot->Organization(order.CustomerOrganizationId),
                                            .Lane = snapshot->LaneOf(order.LaneCode),
                                            .ChargeCount = static_cast<int32_t>(own.size()),
                                            .PendingCount = static_cast<int32_t>(pending.size()),
                                            .TripCount = static_cast<int32_t>(moves.size()),
                                            .Value = Charge::Net(own),
                                            .NotYetInvoiced = Charge::Net(pending),
                                            .CurrentTrip = Trips::Current(moves),
                                            .TripRows = vt::ReadOnlyList<TripRow>(std::move(tripRows)),
                                            .Status = snapshot->Status(order),
                                            .ContainerNumbers =
                                                vt::ReadOnlyList<std::string>(snapshot->Numbers(order))};
                        });
                });
            }));
    }

    RelayAnswer<Booking> BookingAsync(std::string ref) override {
        using Result = Booking;
        return m_store.Read([&](Session& session) -> Result {
            auto booking = One<Booking>(session, ref);
            if (!booking) throw Refused("There is no booking " + ref + ".");
            return Result(*booking);
        });
    }

    RelayAnswer<vt::ReadOnlyList<BookingContainer>> ContainerLinesAsync(std::string ref) override {
        using Result = vt::ReadOnlyList<BookingContainer>;
        return m_store.Read([&](Session& session) -> Result {
            return vt::ReadOnlyList<BookingContainer>(Snapshot(*m_mirror, m_store, session)->LinesOf(ref));
        });
    }

    RelayAnswer<OrganizationSummary> CustomerAsync(std::string id) override {
        using Result = OrganizationSummary;
        return m_store.Read([&](Session& session) -> Result {
            auto organization = One<OrganizationSummary>(session, id);
            return organization ? Result(*organization) : Result();
        });
    }

    RelayAnswer<vt::ReadOnlyList<Lane>> LaneChoicesAsync() override {
        using Result = vt::ReadOnlyList<Lane>;
        return m_store.Read(
            [](Session& session) -> Result { return vt::ReadOnlyList<Lane>(All<Lane>(session)); });
    }

    RelayAnswer<vt::ReadOnlyList<OrganizationSummary>> OrganizationChoicesAsync() override {
        using Result = vt::ReadOnlyList<OrganizationSummary>;
        return m_store.Read([](Session& session) -> Result {
            return vt::ReadOnlyList<OrganizationSummary>(All<OrganizationSummary>(session));
        });
    }

    RelayAnswer<vt::ReadOnlyList<BookingOrder>> ForBookingWithTripsAsync(std::string ref) override {
        using Result = vt::ReadOnlyList<BookingOrder>;
        return m_store.Read([&](Session& session) -> Result {
            Snapshot snapshot(*m_mirror, m_store, session);
            std::vector<BookingOrder> rows;
            // Each order's current trip is its first pending one, as the dispatch board shows it.
            std::map<std::string, std::vector<Trip>, std::less<>> tripsOf;
            for (const auto& [key, trip] : snapshot->Trips)
                tripsOf[trip.Record.OrderRef].push_back(trip.Record);
            for (auto& [order, trips] : tripsOf)
                std::ranges::stable_sort(trips, {}, &Trip::Seq);
            for (const auto& [key, kept] : snapshot->Orders)
                if (kept.Record.BookingRef == ref) {
                    const auto trips = tripsOf.find(kept.Record.Ref);
                    rows.push_back(BookingOrder{
                        .Order = kept.Record,
                        .Current = trips == tripsOf.end() ? std::nullopt : Trips::Current(trips->second),
                        .Status = snapshot->Status(kept.Record),
                        .Numbers = vt::ReadOnlyList<std::string>(snapshot->Numbers(kept.Record))});
                }
            return vt::ReadOnlyList<BookingOrder>(std::move(rows));
        });
    }

    RelayAnswer<Container> ContainerOfAsync(Order order) override {
        using Result = Container;
        return m_store.Read([&](Session& session) -> Result {
            const auto* box = Snapshot(*m_mirror, m_store, session)->BoxOf(order);
            return box ? Result(*box) : Result();
        });
    }

    RelayAnswer<std::optional<std::string>> RaiseRefusalAsync(Booking booking) override {
        using Result = std::optional<std::string>;
        if (booking.Status == BookingStatus::Cancelled)
            return std::optional<std::string>("Booking " + booking.Ref +
                                              " is cancelled; no order can be raised from it.");
        return Result();
    }

    RelayAnswer<vt::ReadOnlyList<Charge>> ChargesAsync(std::string reference) override {
        return OwnedCharges(m_store, ChargeOwnerKind::Order, reference);
    }

    RelayAnswer<vt::ReadOnlyList<PayeeChoice>> PayeeChoicesAsync() override {
        using Result = vt::ReadOnlyList<PayeeChoice>;
        return m_store.Read([](Session& session) -> Result {
            std::vector<PayeeChoice> payees;
            for (const auto& organization : All<OrganizationSummary>(session))
                if (std::ranges::find(organization.Roles, OrganizationRole::Vendor) !=
                    organization.Roles.end())
                    payees.push_back(PayeeChoice{.Id = organization.Id, .Name = organization.Name});
            return vt::ReadOnlyList<PayeeChoice>(std::move(payees));
        });
    }

    RelayAnswer<vt::ReadOnlyList<TripRow>> TripsAsync(std::string ref) override {
        using Result = vt::ReadOnlyList<TripRow>;
        return m_store.Read([&](Session& session) -> Result {
            const Field field(session, Today());
            std::vector<TripRow> rows;
            for (const auto& trip : field.TripsOf(ref))
                rows.push_back(field.RowOf(trip));
            return vt::ReadOnlyList<TripRow>(std::move(rows));
        });
    }

private:
    // The list's rows as written last time.
    RowTexts m_texts;
};

class OrderCommandsPort final : public OrderCommandsHandler, PortContext {
public:
    using PortContext::PortContext;

    RelayAnswer<OrderSaved> RaiseAsync(Order order) override {
        using Result = OrderSaved;
        return m_store.Write([&](Session& session) -> Result {
            auto booking = One<Booking>(session, order.BookingRef);
            if (!booking)
                return OrderSaved{.Refusal = "There is no booking " + order.BookingRef +
                                             " to raise the order from."};
            if (booking->Status == BookingStatus::Cancelled)
                return OrderSaved{.Refusal = "Booking " + order.BookingRef +
                                             " is cancelled; no order can be raised from it."};
            if (auto refusal = ContainersRefusal(*m_mirror, m_store, session, order, nullptr))
                return OrderSaved{.Refusal = refusal};
            order.Ref = NewId(session, Counters::Orders);
            order.ChangedAt = Stamp(m_clock, std::nullopt);
            Keep(session, order.Ref, order);
            return OrderSaved{.Order = order};
        });
    }

    // The order with its charge lines and trips, in one transaction: a refusal keeps none of it.
    RelayAnswer<OrderSaved> SaveAsync(OrderSave save) override {
        using Result = OrderSaved;
        // A save that sends no charge list at all (null rather than empty) leaves the lines as they are.
        const bool charges = !save.Charges.IsNull();
        if (charges)
            if (auto refusal = ChargeRules::Refusal(save.Charges)) return OrderSaved{.Refusal = refusal};
        try {
            return m_store.Write([&](Session& session) -> Result {
                auto stored = Stored(session, save.Order.Ref);
                if (!stored) return OrderSaved{.Refusal = "Order " + save.Order.Ref + " no longer exists."};
                if (save.Order.ChangedAt != stored->ChangedAt) return OrderSaved{.Refusal = Stale("order")};
                if (auto refusal = ContainersRefusal(*m_mirror, m_store, session, save.Order, &*stored))
                    return OrderSaved{.Refusal = refusal};
                auto order = save.Order;
                order.OwnerObjectId = stored->OwnerObjectId;
                order.ChangedAt = Stamp(m_clock, stored->ChangedAt);
                if (charges) KeepCharges(session, order.Ref, save.Charges);
                KeepTrips(session, order.Ref, save);
                auto text = Out(order);
                session.Put(StoreKind<Order>, order.Ref, text);
                Remember(order, std::move(text));
                return OrderSaved{.Order = order};
            });
        } catch (const Unsaved& refusal) {
            return OrderSaved{.Refusal = std::string(refusal.what())};
        }
    }

    RelayAnswer<std::optional<std::string>> DeleteAsync(std::string ref) override {
        using Result = std::optional<std::string>;
        return m_store.Write([&](Session& session) -> Result {
            auto order = One<Order>(session, ref);
            if (!order) return std::optional<std::string>("Order " + ref + " no longer exists.");
            Snapshot snapshot(*m_mirror, m_store, session);
            const auto status = snapshot->Status(*order);
            if (status && (*status == ContainerStatus::OutGated || *status == ContainerStatus::AtCustomer))
                return std::optional<std::string>("Order " + ref + " has its container on the road (" +
                                                  Order::Label(*status) + "); it cannot be deleted now.");
            const auto charges = ChargesOf(session, ref);
            if (std::ranges::any_of(
                    charges, [](const Charge& charge) { return charge.State == ChargeState::Invoiced; }))
                return std::optional<std::string>("Order " + ref +
                                                  " has invoiced charges; it cannot be deleted.");
            RemoveCharges(session, ChargeOwnerKind::Order, ref);
            for (const auto& trip : TripsOf(session, ref))
                Remove<Z::Trip>(session, trip.Ref);
            Remove<Z::Order>(session, ref);
            return Result();
        });
    }

private:
    // The stored order of the reference, as One reads it; one whose text is still the one a save here
    // kept is taken as that save kept it, without decoding its text again.
    std::optional<Order> Stored(const Session& session, const std::string& ref) {
        auto text = session.Get(StoreKind<Order>, ref);
        if (!text) return std::nullopt;
        if (const auto found = m_kept.find(ref); found != m_kept.end() && found->second.Text == *text)
            return found->second.Record;
        try {
            return vt::json::Deserialize<Order>(*text, Wire());
        } catch (const vt::JsonException&) {
            throw Refused(Damaged(StoreKind<Order>, ref));
        }
    }
    void Remember(const Order& order, std::string text) {
        if (m_kept.size() >= KeptOrders) m_kept.clear();
        m_kept.insert_or_assign(order.Ref, KeptOrder{std::move(text), order});
    }

    // The orders saves here kept last, with the texts they were kept as; read and changed only inside the
    // store's write gate, which runs one command at a time. A save whose transaction is taken back leaves
    // a text here that the store does not hold, which no read then matches.
    struct KeptOrder {
        std::string Text;
        Order Record;
    };
    static constexpr size_t KeptOrders = 4096;
    std::unordered_map<std::string, KeptOrder> m_kept;
};

class OrderTransitionsPort final : public OrderTransitionsHandler, PortContext {
public:
    using PortContext::PortContext;

    RelayAnswer<ContainerSaved> TransitionAsync(std::string ref, ContainerStatus to) override {
        using Result = ContainerSaved;
        return m_store.Write([&](Session& session) -> Result {
            auto order = One<Order>(session, ref);
            if (!order) return ContainerSaved{.Refusal = "Order " + ref + " no longer exists."};
            Snapshot snapshot(*m_mirror, m_store, session);
            for (const auto& number : snapshot->Numbers(*order)) {
                auto box = Copy(Look(snapshot->Containers, number));
                if (!box) continue;
                const auto next = Lifecycle::Next(box->Status, box->PriorStatus);
                if (std::ranges::find(next, to) == next.end())
                    return ContainerSaved{.Refusal = "Container " + number + " cannot move from " +
                                                     Order::Label(box->Status) + " to " + Order::Label(to) +
                                                     "."};
                box->PriorStatus = box->Status;
                box->Status = to;
                box->ChangedAt = Stamp(m_clock, box->ChangedAt);
                Keep(session, box->Num, *box);
                return ContainerSaved{.Container = *box};
            }
            return ContainerSaved{.Refusal = "Order " + ref + " has no container record to move."};
        });
    }
};

} // namespace

void ServeOrderPorts(ZiverurRelay& relay, RelayDispatch& dispatch) {
    ServeOrderQueries(dispatch, std::make_shared<OrderQueriesPort>(relay));
    ServeOrderCommands(dispatch, std::make_shared<OrderCommandsPort>(relay));
    ServeOrderTransitions(dispatch, std::make_shared<OrderTransitionsPort>(relay));
}

} // namespace Vantrel::Install::Relay
