#include "Carrowen/Install/ZiverurRelay.h"

#include "RelaySupport.h"
#include "relay/ReferenceRelays.h"

#include "Vantrel/Application/Relay/RelayEnvelopeJson.h"
#include "Vantrel/Application/Relay/RelayReply.h"
#include "Vantrel/Ziverur/Application/Booking.h"
#include "Vantrel/Ziverur/Application/BookingContainer.h"
#include "Vantrel/Ziverur/Application/BookingRow.h"
#include "Vantrel/Ziverur/Application/BookingRules.h"
#include "Vantrel/Ziverur/Application/BookingSave.h"
#include "Vantrel/Ziverur/Application/Charge.h"
#include "Vantrel/Ziverur/Application/ChargeRules.h"
#include "Vantrel/Ziverur/Application/Container.h"
#include "Vantrel/Ziverur/Application/ContainerRow.h"
#include "Vantrel/Ziverur/Application/ContainerRules.h"
#include "Vantrel/Ziverur/Application/Lane.h"
#include "Vantrel/Ziverur/Application/Lifecycle.h"
#include "Vantrel/Ziverur/Application/Order.h"
#include "Vantrel/Ziverur/Application/OrderRow.h"
#include "Vantrel/Ziverur/Application/OrganizationSummary.h"
#include "Vantrel/Ziverur/Application/PartyContact.h"
#include "Vantrel/Ziverur/Application/ShippingLineEditing.h"
#include "Vantrel/Ziverur/Application/Terminal.h"
#include "Vantrel/Ziverur/Application/TripChoices.h"
#include "Vantrel/Ziverur/Application/TripDraft.h"
#include "Vantrel/Ziverur/Application/Trips.h"
#include "Vantrel/Ziverur/Application/ZiverurDriver.h"
#include "Vantrel/Ziverur/Application/ZiverurRelayJson.h"

#include "vt/json_bind.h"

#include <algorithm>
#include <array>
#include <set>
#include <unordered_map>

namespace Carrowen::Install {

namespace {

using namespace Vantrel::Ziverur::Application;
using Vantrel::Application::Relay::RelayEnvelopeJson;
using Vantrel::Application::Relay::RelayFault;
using Vantrel::Application::Relay::RelayReply;

// The booking line key: the booking's reference and the line's place, zero-padded so lines list in order.
std::string LineKey(const std::string& bookingRef, int32_t seq) {
    auto number = std::to_string(seq);
    return bookingRef + ":" + std::string(number.size() < 4 ? 4 - number.size() : 0, '0') + number;
}

std::vector<BookingContainer> LinesOf(const Session& session, const std::string& bookingRef) {
    std::vector<BookingContainer> lines;
    for (auto& line : All<BookingContainer>(session, "bookingLine"))
        if (line.BookingRef == bookingRef) lines.push_back(std::move(line));
    return lines;
}

// What the lists resolve per record, read once per query.
struct Snapshot {
    std::map<std::string, OrganizationSummary, std::less<>> organizations;
    std::map<std::string, Lane, std::less<>> lanes;
    std::map<std::string, Terminal, std::less<>> terminals;
    std::map<std::string, Container, std::less<>> containers;
    std::unordered_map<std::string, std::string> numberByLine;
    std::vector<Order> orders;

    explicit Snapshot(const Session& session)
        : organizations(ById<OrganizationSummary>(session, "organization")),
          lanes(ById<Lane>(session, "lane")), terminals(ById<Terminal>(session, "terminal")),
          containers(ById<Container>(session, "container")), orders(All<Order>(session, "order")) {
        for (const auto& line : All<BookingContainer>(session, "bookingLine"))
            numberByLine[line.Id()] = line.Number;
    }

    std::vector<std::string> Numbers(const Order& order) const {
        std::vector<std::string> numbers;
        for (const auto& id : order.LineIds()) {
            auto found = numberByLine.find(id);
            if (found != numberByLine.end() && !found->second.empty()) numbers.push_back(found->second);
        }
        return numbers;
    }

    std::optional<ContainerStatus> Status(const Order& order) const {
        for (const auto& number : Numbers(order))
            if (auto box = Find(containers, number)) return box->Status;
        return std::nullopt;
    }

    std::optional<Lane> LaneOf(const std::optional<std::string>& code) const {
        return code ? Find(lanes, *code) : std::nullopt;
    }
};

bool Open(const Snapshot& snapshot, const Order& order) {
    const auto status = snapshot.Status(order);
    return !status || *status != ContainerStatus::Returned;
}

} // namespace

ZiverurRelay::ZiverurRelay(InstallStore& store, Clock clock) : m_store(store), m_clock(std::move(clock)) {
    AddOrders();
    AddBookings();
    AddContainers();
    AddDrivers();
    AddPlaceRelays(*this, m_store, m_clock);
    AddCommercialRelays(*this, m_store, m_clock);
    AddPartyRelays(*this, m_store, m_clock);
    AddAreaRelays(*this, m_store, m_clock);
}

vt::DateOnly ZiverurRelay::Today() const {
    return vt::DateOnly::FromDateTime(m_clock().UtcDateTime());
}

void ZiverurRelay::Add(std::string port, std::string method, std::string contract,
                       std::function<std::string(const vt::json::Value&)> answer) {
    m_operations.emplace(port + "." + method, Operation{std::move(contract), std::move(answer)});
}

std::string ZiverurRelay::Call(std::string_view port, std::string_view method, std::string_view contract,
                               const vt::json::Value& args) {
    auto fault = [](std::string code, std::string message, std::optional<std::string> type = std::nullopt) {
        return vt::json::Serialize(RelayReply::Failed(RelayFault{.Code = std::move(code), .Message = std::move(message),
                                                                 .Type = std::move(type)}),
                                   RelayEnvelopeJson());
    };
    auto found = m_operations.find(std::string(port) + "." + std::string(method));
    if (found == m_operations.end())
        return fault("unknown_method", "This install has no " + std::string(port) + "." + std::string(method) + ".");
    if (contract != found->second.Contract)
        return fault("contract_mismatch", "This install answers " + std::string(port) + "." + std::string(method) +
                                              " in another form; update the program or the install.");
    try {
        return "{\"value\":" + found->second.Answer(args) + "}";
    } catch (const RelayRefusal& refusal) {
        return fault("refused", refusal.what(), refusal.Type);
    } catch (const BadArguments& bad) {
        return fault("bad_request", bad.what());
    }
}

std::function<std::string(const vt::json::Value&)> ZiverurRelay::Cached(
    std::string name, std::function<std::string(const vt::json::Value&)> answer) {
    return [this, name = std::move(name), answer = std::move(answer)](const vt::json::Value& args) {
        const auto generation = m_store.Generation();
        const auto day = Today().DayNumber();
        {
            std::scoped_lock lock(m_keptGate);
            auto found = m_kept.find(name);
            if (found != m_kept.end() && found->second.Generation == generation && found->second.Day == day)
                return *found->second.Answer;
        }
        auto text = std::make_shared<const std::string>(answer(args));
        // Kept only when nothing was written meanwhile: a later generation's answer is not this one.
        if (m_store.Generation() == generation) {
            std::scoped_lock lock(m_keptGate);
            m_kept[name] = Kept{generation, day, text};
        }
        return *text;
    };
}

// ---- an order's charge lines and trips -----------------------------------------------------------------
// Each is a record of its own: a charge under its id (the order's reference, ":" and its number), a
// trip under its reference; both name the order they belong to.
namespace {

// A save refused after it began: thrown inside the store's transaction so nothing of it is kept, and
// answered as the saved-record value's refusal.
struct Unsaved : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::vector<Charge> ChargesOf(const Session& session, const std::string& orderRef) {
    std::vector<Charge> charges;
    for (auto& charge : All<Charge>(session, "charge"))
        if (charge.OwnerKind == ChargeOwnerKind::Order && charge.OwnerRef == orderRef) charges.push_back(std::move(charge));
    std::ranges::stable_sort(charges, {}, &Charge::Line);
    return charges;
}

std::vector<Trip> TripsOf(const Session& session, const std::string& orderRef) {
    std::vector<Trip> trips;
    for (auto& trip : All<Trip>(session, "trip"))
        if (trip.OrderRef == orderRef) trips.push_back(std::move(trip));
    std::ranges::stable_sort(trips, {}, &Trip::Seq);
    return trips;
}

std::string ChargeName(const Charge& charge) {
    return charge.Description.empty() ? charge.ChargeCodeId : charge.Description;
}

// Replaces the order's charge lines with the edited ones: a line with an id edits that stored line,
// one without is new, and a stored line that is not sent is removed. Invoiced lines stay as billed.
void KeepCharges(Session& session, const std::string& orderRef, const vt::ReadOnlyList<ChargeLineInput>& lines) {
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
                throw Unsaved("The charge line " + *line.Id + " is sent twice; reopen the order and save it again.");
            charge = found->second;
        } else {
            charge.Id = orderRef + ":" + std::to_string(session.Next("charge"));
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
        edited.Amount = line.Qty * line.Rate;
        if (charge.State == ChargeState::Invoiced && edited != charge)
            throw Unsaved("The charge line " + ChargeName(charge) + " is invoiced; it cannot be changed.");
        edited.Line = number;
        kept.push_back(std::move(edited));
    }
    for (const auto& [id, charge] : stored) {
        if (sent.contains(id)) continue;
        if (charge.State == ChargeState::Invoiced)
            throw Unsaved("The charge line " + ChargeName(charge) + " is invoiced; it cannot be removed.");
        session.Remove("charge", id);
    }
    for (const auto& charge : kept)
        Keep(session, "charge", charge.Id, charge);
}

void CheckDriver(const Session& session, const std::optional<std::string>& driverId) {
    if (driverId && !driverId->empty() && !session.Get("driver", *driverId))
        throw Unsaved("There is no driver " + *driverId + ".");
}

// Removes, changes and raises the order's trips as the save lists them. A completed trip is kept as it
// was done. A value a changed trip does not send: its type and ends stay, its date, window and driver
// are cleared (the editor sends every value its row holds).
void KeepTrips(Session& session, const std::string& orderRef, const OrderSave& save) {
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
        session.Remove("trip", ref);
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
        Keep(session, "trip", trip.Ref, trip);
    }
    for (const auto& draft : save.RaisedTrips) {
        if (!draft.Type || !draft.From || !draft.To)
            throw Unsaved("A new trip needs its type, where it starts and where it ends.");
        CheckDriver(session, draft.DriverId);
        Trip trip{.Ref = "T-" + std::to_string(100000 + session.Next("trip")),
                  .OrderRef = orderRef,
                  .Seq = ++lastSeq,
                  .Type = *draft.Type,
                  .From = *draft.From,
                  .To = *draft.To,
                  .Date = draft.Date,
                  .Start = draft.Start,
                  .End = draft.End,
                  .DriverId = draft.DriverId && !draft.DriverId->empty() ? draft.DriverId : std::nullopt};
        Keep(session, "trip", trip.Ref, trip);
    }
}

// The display names of a trip's ends and driver: a terminal's name, a driver's name (else the
// organisation's), and otherwise the id as it stands.
struct TripNames {
    std::map<std::string, Terminal, std::less<>> terminals;
    std::map<std::string, ZiverurDriver, std::less<>> drivers;
    std::map<std::string, OrganizationSummary, std::less<>> organizations;

    std::string End(const TripEnd& end) const {
        if (end.Kind == TripEndKind::Terminal)
            if (auto terminal = Find(terminals, end.Id); terminal && !terminal->Name.empty()) return terminal->Name;
        return end.Id;
    }

    std::optional<std::string> Driver(const std::optional<std::string>& id) const {
        if (!id || id->empty()) return std::nullopt;
        if (auto driver = Find(drivers, *id)) {
            auto name = driver->First + (driver->First.empty() || driver->Last.empty() ? "" : " ") + driver->Last;
            if (!name.empty()) return name;
        }
        if (auto organization = Find(organizations, *id); organization && !organization->Name.empty())
            return organization->Name;
        return *id;
    }

    TripRow Row(const Trip& trip) const {
        return TripRow{.Trip = trip, .From = End(trip.From), .To = End(trip.To), .Driver = Driver(trip.DriverId)};
    }
};

} // namespace

void ZiverurRelay::AddOrders() {
    Add("IOrderQueries", "ListAsync", "c0c3bb51abc8c34e", Cached("orders", [this](const vt::json::Value&) {
        return m_store.Read([](Session& session) {
            Snapshot snapshot(session);
            std::unordered_map<std::string, std::vector<Charge>> charges;
            for (auto& charge : All<Charge>(session, "charge"))
                if (charge.OwnerKind == ChargeOwnerKind::Order) charges[charge.OwnerRef].push_back(std::move(charge));
            std::unordered_map<std::string, std::vector<Trip>> trips;
            for (auto& trip : All<Trip>(session, "trip"))
                trips[trip.OrderRef].push_back(std::move(trip));
            const TripNames names{.terminals = snapshot.terminals,
                                  .drivers = ById<ZiverurDriver>(session, "driver"),
                                  .organizations = snapshot.organizations};
            std::vector<OrderRow> rows;
            rows.reserve(snapshot.orders.size());
            for (const auto& order : snapshot.orders) {
                auto numbers = snapshot.Numbers(order);
                auto& own = charges[order.Ref];
                std::vector<Charge> pending;
                std::ranges::copy_if(own, std::back_inserter(pending),
                                     [](const Charge& charge) { return charge.State == ChargeState::Pending; });
                auto& moves = trips[order.Ref];
                std::ranges::stable_sort(moves, {}, &Trip::Seq);
                std::vector<TripRow> tripRows;
                for (const auto& trip : moves)
                    tripRows.push_back(names.Row(trip));
                rows.push_back(OrderRow{.Order = order,
                                        .Customer = Find(snapshot.organizations, order.CustomerOrganizationId),
                                        .Lane = snapshot.LaneOf(order.LaneCode),
                                        .ChargeCount = static_cast<int32_t>(own.size()),
                                        .PendingCount = static_cast<int32_t>(pending.size()),
                                        .TripCount = static_cast<int32_t>(moves.size()),
                                        .Value = Charge::Net(own),
                                        .NotYetInvoiced = Charge::Net(pending),
                                        .CurrentTrip = Trips::Current(moves),
                                        .TripRows = vt::ReadOnlyList<TripRow>(std::move(tripRows)),
                                        .Status = snapshot.Status(order),
                                        .ContainerNumbers = vt::ReadOnlyList<std::string>(std::move(numbers))});
            }
            return Out(vt::ReadOnlyList<OrderRow>(std::move(rows)));
        });
    }));
    Add("IOrderQueries", "BookingAsync", "cc6771d27ee932e9", [this](const vt::json::Value& args) {
        const auto ref = Arg<std::string>(args, "bookingRef");
        return m_store.Read([&](Session& session) {
            auto booking = One<Booking>(session, "booking", ref);
            if (!booking) throw RelayRefusal("There is no booking " + ref + ".");
            return Out(*booking);
        });
    });
    Add("IOrderQueries", "ContainerLinesAsync", "3a2c5ea524d74a72", [this](const vt::json::Value& args) {
        const auto ref = Arg<std::string>(args, "bookingRef");
        return m_store.Read(
            [&](Session& session) { return Out(vt::ReadOnlyList<BookingContainer>(LinesOf(session, ref))); });
    });
    Add("IOrderQueries", "CustomerAsync", "4f0ccdf3c38b6e22", [this](const vt::json::Value& args) {
        const auto id = Arg<std::string>(args, "organizationId");
        return m_store.Read([&](Session& session) {
            auto organization = One<OrganizationSummary>(session, "organization", id);
            return organization ? Out(*organization) : std::string("null");
        });
    });
    Add("IOrderQueries", "LaneChoicesAsync", "4950d034d31ec056", [this](const vt::json::Value&) {
        return m_store.Read([](Session& session) { return Out(vt::ReadOnlyList<Lane>(All<Lane>(session, "lane"))); });
    });
    Add("IOrderQueries", "OrganizationChoicesAsync", "743cc04d7c2b364f", [this](const vt::json::Value&) {
        return m_store.Read([](Session& session) {
            return Out(vt::ReadOnlyList<OrganizationSummary>(All<OrganizationSummary>(session, "organization")));
        });
    });
    Add("IOrderQueries", "ForBookingWithTripsAsync", "c5b016d4818e7825", [this](const vt::json::Value& args) {
        const auto ref = Arg<std::string>(args, "bookingRef");
        return m_store.Read([&](Session& session) {
            Snapshot snapshot(session);
            std::vector<BookingOrder> rows;
            for (const auto& order : snapshot.orders)
                if (order.BookingRef == ref)
                    rows.push_back(BookingOrder{.Order = order, .Status = snapshot.Status(order),
                                                .Numbers = vt::ReadOnlyList<std::string>(snapshot.Numbers(order))});
            return Out(vt::ReadOnlyList<BookingOrder>(std::move(rows)));
        });
    });
    Add("IOrderQueries", "ContainerOfAsync", "b7c13dc24241a685", [this](const vt::json::Value& args) {
        const auto order = Arg<Order>(args, "order");
        return m_store.Read([&](Session& session) {
            Snapshot snapshot(session);
            for (const auto& number : snapshot.Numbers(order))
                if (auto box = Find(snapshot.containers, number)) return Out(*box);
            return std::string("null");
        });
    });
    Add("IOrderQueries", "ChargesAsync", "41e02b61e2d0f092", [this](const vt::json::Value& args) {
        const auto ref = Arg<std::string>(args, "reference");
        return m_store.Read([&](Session& session) { return Out(vt::ReadOnlyList<Charge>(ChargesOf(session, ref))); });
    });
    Add("IOrderQueries", "TripsAsync", "b3e7ed1e07e74171", [this](const vt::json::Value& args) {
        const auto ref = Arg<std::string>(args, "orderRef");
        return m_store.Read([&](Session& session) {
            const TripNames names{.terminals = ById<Terminal>(session, "terminal"),
                                  .drivers = ById<ZiverurDriver>(session, "driver"),
                                  .organizations = ById<OrganizationSummary>(session, "organization")};
            std::vector<TripRow> rows;
            for (const auto& trip : TripsOf(session, ref))
                rows.push_back(names.Row(trip));
            return Out(vt::ReadOnlyList<TripRow>(std::move(rows)));
        });
    });
    // Booking charges, contacts and payees are not kept here yet: these answer empty lists.
    auto none = [](const vt::json::Value&) { return std::string("[]"); };
    for (const auto& [port, method, contract] : std::initializer_list<std::array<const char*, 3>>{
             {"IOrderQueries", "ChargeCodeChoicesAsync", "bf3637d05c1cb4ee"},
             {"IOrderQueries", "PartyContactsAsync", "6aa8c3056f972a95"},
             {"IOrderQueries", "PayeeChoicesAsync", "476f5ec515264c94"},
             {"IBookingQueries", "ChargesAsync", "4235138396f7f7e3"},
             {"IBookingQueries", "MovedToOrdersAsync", "473f3e7a0023adc9"},
             {"IBookingQueries", "PartyContactsAsync", "217a186c88731e04"},
             {"IBookingQueries", "ChargeCodeChoicesAsync", "c91fa893fd732ddf"},
             {"IContainerQueries", "UnitChoicesAsync", "1cac57994c1b631f"}})
        Add(port, method, contract, none);
    // Trips are not kept here yet: the order editor gets no places to pick and is told why it cannot add one.
    Add("ITripQueries", "ChoicesAsync", "72cca1f8f8fbd1ad",
        [](const vt::json::Value&) { return Out(TripChoices{}); });
    Add("ITripQueries", "RaiseRefusalAsync", "a20df9529f5dc1b0", [](const vt::json::Value&) {
        return Out(std::optional<std::string>("This install keeps no trips yet, so none can be added here."));
    });
    Add("IOrderQueries", "RaiseRefusalAsync", "54e5f36f4a7f1c51", [this](const vt::json::Value& args) {
        const auto booking = Arg<Booking>(args, "booking");
        if (booking.Status == BookingStatus::Cancelled)
            return Out(std::optional<std::string>("Booking " + booking.Ref + " is cancelled; no order can be raised from it."));
        return std::string("null");
    });

    Add("IOrderCommands", "RaiseAsync", "bb5d4c1012a5c9a3", [this](const vt::json::Value& args) {
        auto order = Arg<Order>(args, "draft");
        return m_store.Write([&](Session& session) {
            auto booking = One<Booking>(session, "booking", order.BookingRef);
            if (!booking)
                return Out(OrderSaved{.Refusal = "There is no booking " + order.BookingRef + " to raise the order from."});
            if (booking->Status == BookingStatus::Cancelled)
                return Out(OrderSaved{.Refusal = "Booking " + order.BookingRef + " is cancelled; no order can be raised from it."});
            order.Ref = "O-" + std::to_string(100000 + session.Next("order"));
            order.ChangedAt = Stamp(m_clock, std::nullopt);
            Keep(session, "order", order.Ref, order);
            return Out(OrderSaved{.Order = order});
        });
    });
    // The order with its charge lines and trips, in one transaction: a refusal keeps none of it.
    Add("IOrderCommands", "SaveAsync", "fde92ef2fba67d22", [this](const vt::json::Value& args) {
        auto save = Arg<OrderSave>(args, "save");
        // A save that sends no charge list at all (null rather than empty) leaves the lines as they are.
        const bool charges = !save.Charges.IsNull();
        if (charges)
            if (auto refusal = ChargeRules::Refusal(save.Charges)) return Out(OrderSaved{.Refusal = refusal});
        try {
            return m_store.Write([&](Session& session) {
                auto stored = One<Order>(session, "order", save.Order.Ref);
                if (!stored) return Out(OrderSaved{.Refusal = "Order " + save.Order.Ref + " no longer exists."});
                if (save.Order.ChangedAt != stored->ChangedAt) return Out(OrderSaved{.Refusal = Stale("order")});
                auto order = save.Order;
                order.OwnerObjectId = stored->OwnerObjectId;
                order.ChangedAt = Stamp(m_clock, stored->ChangedAt);
                if (charges) KeepCharges(session, order.Ref, save.Charges);
                KeepTrips(session, order.Ref, save);
                Keep(session, "order", order.Ref, order);
                return Out(OrderSaved{.Order = order});
            });
        } catch (const Unsaved& refusal) {
            return Out(OrderSaved{.Refusal = std::string(refusal.what())});
        }
    });
    Add("IOrderCommands", "DeleteAsync", "7c742679033e6110", [this](const vt::json::Value& args) {
        const auto ref = Arg<std::string>(args, "reference");
        return m_store.Write([&](Session& session) {
            auto order = One<Order>(session, "order", ref);
            if (!order) return Out(std::optional<std::string>("Order " + ref + " no longer exists."));
            Snapshot snapshot(session);
            const auto status = snapshot.Status(*order);
            if (status && (*status == ContainerStatus::OutGated || *status == ContainerStatus::AtCustomer))
                return Out(std::optional<std::string>("Order " + ref + " has its container on the road (" +
                                                      Order::Label(*status) + "); it cannot be deleted now."));
            const auto charges = ChargesOf(session, ref);
            if (std::ranges::any_of(charges, [](const Charge& charge) { return charge.State == ChargeState::Invoiced; }))
                return Out(std::optional<std::string>("Order " + ref + " has invoiced charges; it cannot be deleted."));
            for (const auto& charge : charges)
                session.Remove("charge", charge.Id);
            for (const auto& trip : TripsOf(session, ref))
                session.Remove("trip", trip.Ref);
            session.Remove("order", ref);
            return std::string("null");
        });
    });
    Add("IOrderTransitions", "TransitionAsync", "c50a0324960c6a23", [this](const vt::json::Value& args) {
        const auto ref = Arg<std::string>(args, "reference");
        const auto to = Arg<ContainerStatus>(args, "to");
        return m_store.Write([&](Session& session) {
            auto order = One<Order>(session, "order", ref);
            if (!order) return Out(ContainerSaved{.Refusal = "Order " + ref + " no longer exists."});
            Snapshot snapshot(session);
            for (const auto& number : snapshot.Numbers(*order)) {
                auto box = Find(snapshot.containers, number);
                if (!box) continue;
                const auto next = Lifecycle::Next(box->Status, box->PriorStatus);
                if (std::ranges::find(next, to) == next.end())
                    return Out(ContainerSaved{.Refusal = "Container " + number + " cannot move from " +
                                                         Order::Label(box->Status) + " to " + Order::Label(to) + "."});
                box->PriorStatus = box->Status;
                box->Status = to;
                box->ChangedAt = Stamp(m_clock, box->ChangedAt);
                Keep(session, "container", box->Num, *box);
                return Out(ContainerSaved{.Container = *box});
            }
            return Out(ContainerSaved{.Refusal = "Order " + ref + " has no container record to move."});
        });
    });
}

void ZiverurRelay::AddBookings() {
    Add("IBookingQueries", "ListAsync", "91bc2080bc4441b9", Cached("bookings", [this](const vt::json::Value&) {
        return m_store.Read([](Session& session) {
            Snapshot snapshot(session);
            const auto bookings = All<Booking>(session, "booking");
            std::map<std::string, std::vector<BookingContainer>, std::less<>> lines;
            for (auto& line : All<BookingContainer>(session, "bookingLine"))
                lines[line.BookingRef].push_back(std::move(line));
            std::map<std::string, int, std::less<>> customerRefs;
            for (const auto& booking : bookings)
                if (!booking.CustomerRef.empty()) ++customerRefs[booking.CustomerRef];
            std::vector<BookingRow> rows;
            for (const auto& booking : bookings) {
                const auto& own = lines[booking.Ref];
                const auto open = std::ranges::count_if(snapshot.orders, [&](const Order& order) {
                    return order.BookingRef == booking.Ref && Open(snapshot, order);
                });
                rows.push_back(BookingRow{
                    .Booking = booking,
                    .Customer = Find(snapshot.organizations, booking.CustomerOrganizationId),
                    .SteamshipLine = Find(snapshot.organizations, booking.SteamshipLineOrganizationId),
                    .Lane = snapshot.LaneOf(booking.LaneCode),
                    .ContainerLines = static_cast<int32_t>(own.size()),
                    .Numbered = static_cast<int32_t>(
                        std::ranges::count_if(own, [](const BookingContainer& line) { return !line.Number.empty(); })),
                    .SharesCustRef = !booking.CustomerRef.empty() && customerRefs[booking.CustomerRef] > 1,
                    .OpenOrders = static_cast<int32_t>(open)});
            }
            return Out(vt::ReadOnlyList<BookingRow>(std::move(rows)));
        });
    }));
    auto customers = [this](const vt::json::Value&) {
        return m_store.Read([](Session& session) {
            std::vector<OrganizationSummary> choices;
            for (auto& organization : All<OrganizationSummary>(session, "organization"))
                if (std::ranges::find(organization.Roles, OrganizationRole::Customer) != organization.Roles.end())
                    choices.push_back(std::move(organization));
            return Out(vt::ReadOnlyList<OrganizationSummary>(std::move(choices)));
        });
    };
    auto lines = [this](const vt::json::Value&) {
        return m_store.Read(
            [](Session& session) { return Out(vt::ReadOnlyList<LineChoice>(All<LineChoice>(session, "line"))); });
    };
    auto lanes = [this](const vt::json::Value&) {
        return m_store.Read([](Session& session) { return Out(vt::ReadOnlyList<Lane>(All<Lane>(session, "lane"))); });
    };
    Add("IBookingQueries", "CustomerChoicesAsync", "6b3e04ad438a6797", customers);
    Add("IBookingQueries", "LaneChoicesAsync", "321070ff9441f3cf", lanes);
    Add("IBookingQueries", "SteamshipLineChoicesAsync", "f68edc4b04214481", lines);
    Add("IContainerQueries", "CustomerChoicesAsync", "3e7691d83753712b", customers);
    Add("IContainerQueries", "LineChoicesAsync", "adbd050dfcaed8d9", lines);
    Add("IBookingQueries", "ContainersAsync", "f3adfac66a654832", [this](const vt::json::Value& args) {
        const auto ref = Arg<std::string>(args, "reference");
        return m_store.Read(
            [&](Session& session) { return Out(vt::ReadOnlyList<BookingContainer>(LinesOf(session, ref))); });
    });

    Add("IBookingCommands", "SaveAsync", "db48771ea9a46343", [this](const vt::json::Value& args) {
        auto save = Arg<BookingSave>(args, "save");
        std::vector<BookingRules::SizeAndNumber> sizes;
        for (const auto& line : save.Containers)
            sizes.push_back(BookingRules::SizeAndNumber{line.Size, line.Number});
        if (auto refusal = BookingRules::ContainersRefusal(sizes)) return Out(BookingSaved{.Refusal = refusal});
        return m_store.Write([&](Session& session) {
            auto booking = save.Booking;
            if (save.Create) {
                booking.Ref = "B-" + std::to_string(20000 + session.Next("booking"));
                booking.ChangedAt = Stamp(m_clock, std::nullopt);
            } else {
                auto stored = One<Booking>(session, "booking", booking.Ref);
                if (!stored) return Out(BookingSaved{.Refusal = "Booking " + booking.Ref + " no longer exists."});
                if (booking.ChangedAt != stored->ChangedAt) return Out(BookingSaved{.Refusal = Stale("booking")});
                booking.OwnerObjectId = stored->OwnerObjectId;
                booking.ChangedAt = Stamp(m_clock, stored->ChangedAt);
                for (const auto& line : LinesOf(session, booking.Ref))
                    session.Remove("bookingLine", LineKey(line.BookingRef, line.Seq));
            }
            int32_t seq = 0;
            for (const auto& line : save.Containers) {
                ++seq;
                Keep(session, "bookingLine", LineKey(booking.Ref, seq),
                     BookingContainer{.BookingRef = booking.Ref, .Seq = seq, .Size = line.Size,
                                      .Number = BookingRules::Normalise(line.Number),
                                      .LineId = line.LineId && !line.LineId->empty()
                                                      ? *line.LineId
                                                      : booking.Ref + ":L" + std::to_string(session.Next("line"))});
            }
            Keep(session, "booking", booking.Ref, booking);
            return Out(BookingSaved{.Booking = booking});
        });
    });
    Add("IBookingCommands", "DeleteAsync", "1a6a6d6a06f78511", [this](const vt::json::Value& args) {
        const auto ref = Arg<std::string>(args, "reference");
        return m_store.Write([&](Session& session) {
            auto booking = One<Booking>(session, "booking", ref);
            if (!booking) return Out(std::optional<std::string>("Booking " + ref + " no longer exists."));
            Snapshot snapshot(session);
            const auto open = std::ranges::count_if(snapshot.orders, [&](const Order& order) {
                return order.BookingRef == ref && Open(snapshot, order);
            });
            if (auto refusal = BookingRules::DeleteRefusal(*booking, false, static_cast<int32_t>(open)))
                return Out(refusal);
            for (const auto& line : LinesOf(session, ref))
                session.Remove("bookingLine", LineKey(line.BookingRef, line.Seq));
            session.Remove("booking", ref);
            return std::string("null");
        });
    });
    Add("IBookingTransitions", "TransitionAsync", "0f865bfa969ccb59", [this](const vt::json::Value& args) {
        const auto ref = Arg<std::string>(args, "reference");
        const auto target = Arg<BookingStatus>(args, "target");
        return m_store.Write([&](Session& session) {
            auto booking = One<Booking>(session, "booking", ref);
            if (!booking) return Out(BookingSaved{.Refusal = "Booking " + ref + " no longer exists."});
            if (booking->Status == BookingStatus::Cancelled)
                return Out(BookingSaved{.Refusal = "Booking " + ref + " is cancelled; it cannot move again."});
            booking->Status = target;
            booking->ChangedAt = Stamp(m_clock, booking->ChangedAt);
            Keep(session, "booking", ref, *booking);
            return Out(BookingSaved{.Booking = booking});
        });
    });
}

void ZiverurRelay::AddContainers() {
    Add("IContainerQueries", "ListAsync", "53920267556fa875", Cached("containers", [this](const vt::json::Value&) {
        const auto today = Today();
        return m_store.Read([&](Session& session) {
            Snapshot snapshot(session);
            std::unordered_map<std::string, std::vector<Order>> ordersByNumber;
            for (const auto& order : snapshot.orders)
                for (const auto& number : snapshot.Numbers(order))
                    ordersByNumber[number].push_back(order);
            std::vector<ContainerRow> rows;
            for (const auto& [num, box] : snapshot.containers) {
                std::optional<int32_t> lfdDays;
                if (box.LastFreeDay) lfdDays = box.LastFreeDay->DayNumber() - today.DayNumber();
                auto orders = ordersByNumber[num];
                rows.push_back(ContainerRow{.Container = box,
                                            .Line = Find(snapshot.organizations, box.SteamshipLineOrganizationId),
                                            .Customer = Find(snapshot.organizations, box.CustomerOrganizationId),
                                            .Terminal = Find(snapshot.terminals, box.TerminalId),
                                            .LfdDays = lfdDays,
                                            .Orders = vt::ReadOnlyList<Order>(std::move(orders))});
            }
            return Out(vt::ReadOnlyList<ContainerRow>(std::move(rows)));
        });
    }));
    Add("IContainerQueries", "TerminalChoicesAsync", "030b9a4b271e57b3", [this](const vt::json::Value&) {
        return m_store.Read(
            [](Session& session) { return Out(vt::ReadOnlyList<Terminal>(All<Terminal>(session, "terminal"))); });
    });
    Add("IContainerQueries", "ConsigneeOfAsync", "f7d71b458cd67c89", [this](const vt::json::Value& args) {
        const auto box = Arg<Container>(args, "box");
        return m_store.Read([&](Session& session) {
            auto customer = One<OrganizationSummary>(session, "organization", box.CustomerOrganizationId);
            return customer ? Out(std::optional<std::string>(customer->Name)) : std::string("null");
        });
    });
    Add("IContainerCommands", "SaveAsync", "43c2dd8065111ea0", [this](const vt::json::Value& args) {
        auto box = Arg<Container>(args, "container");
        const bool create = Arg<bool>(args, "create");
        box.Num = Container::Normalise(box.Num);
        if (box.Num.empty()) return Out(ContainerSaved{.Refusal = "A container needs its number."});
        return m_store.Write([&](Session& session) {
            auto stored = One<Container>(session, "container", box.Num);
            if (create && stored)
                return Out(ContainerSaved{.Refusal = "Container " + box.Num + " is already on the books."});
            if (!create && !stored) return Out(ContainerSaved{.Refusal = "Container " + box.Num + " no longer exists."});
            if (!create && box.ChangedAt != stored->ChangedAt) return Out(ContainerSaved{.Refusal = Stale("container")});
            box.ChangedAt = Stamp(m_clock, stored ? stored->ChangedAt : std::nullopt);
            Keep(session, "container", box.Num, box);
            return Out(ContainerSaved{.Container = box});
        });
    });
    Add("IContainerCommands", "DeleteAsync", "400f80c9c323396c", [this](const vt::json::Value& args) {
        const auto num = Container::Normalise(Arg<std::string>(args, "num"));
        return m_store.Write([&](Session& session) {
            Snapshot snapshot(session);
            auto box = Find(snapshot.containers, num);
            if (!box) return Out(std::optional<std::string>("Container " + num + " no longer exists."));
            std::vector<Order> orders;
            for (const auto& order : snapshot.orders) {
                auto numbers = snapshot.Numbers(order);
                if (std::ranges::find(numbers, num) != numbers.end()) orders.push_back(order);
            }
            if (auto refusal = ContainerRules::DeleteRefusal(*box, vt::ReadOnlyList<Order>(std::move(orders))))
                return Out(refusal);
            session.Remove("container", num);
            return std::string("null");
        });
    });
    Add("IContainerTransitions", "TransitionAsync", "0031113527e272b9", [this](const vt::json::Value& args) {
        const auto num = Container::Normalise(Arg<std::string>(args, "num"));
        const auto to = Arg<ContainerStatus>(args, "to");
        return m_store.Write([&](Session& session) {
            auto box = One<Container>(session, "container", num);
            if (!box) return Out(ContainerSaved{.Refusal = "Container " + num + " no longer exists."});
            const auto next = Lifecycle::Next(box->Status, box->PriorStatus);
            if (std::ranges::find(next, to) == next.end())
                return Out(ContainerSaved{.Refusal = "Container " + num + " cannot move from " +
                                                     Order::Label(box->Status) + " to " + Order::Label(to) + "."});
            box->PriorStatus = box->Status;
            box->Status = to;
            if (to == ContainerStatus::OutGated) box->OutGatedOn = Today();
            box->ChangedAt = Stamp(m_clock, box->ChangedAt);
            Keep(session, "container", num, *box);
            return Out(ContainerSaved{.Container = box});
        });
    });
}

void ZiverurRelay::AddDrivers() {
    // The boards' today is the install's.
    auto today = [this](const vt::json::Value&) { return Out(Today()); };
    Add("IAppointmentBoard", "TodayAsync", "cd80045a86a9250c", today);
    Add("IDispatchBoard", "TodayAsync", "776749bcdcbfd58b", today);
    Add("IEquipmentQueries", "TodayAsync", "6a7ca0494db09871", today);
    Add("IZoneQueries", "TodayAsync", "bd10be225dfb31c3", today);

    Add("IDriverQueries", "ListAsync", "14730a4321f247f3", [this](const vt::json::Value&) {
        const auto day = Today();
        return m_store.Read([&](Session& session) {
            const auto organizations = ById<OrganizationSummary>(session, "organization");
            std::vector<DriverRow> rows;
            for (auto& driver : All<ZiverurDriver>(session, "driver")) {
                const bool lapsed = driver.InsuranceExpiry && *driver.InsuranceExpiry < day;
                const bool off = driver.OffDutyOn && *driver.OffDutyOn == day;
                rows.push_back(DriverRow{.Driver = driver,
                                         .Organization = Find(organizations, driver.OrganizationId),
                                         .Domicile = driver.DomicileLocode,
                                         .MinutesLeft = off ? 0 : 11 * 60,
                                         .InsuranceLapsed = lapsed,
                                         .OffToday = off});
            }
            return Out(vt::ReadOnlyList<DriverRow>(std::move(rows)));
        });
    });
    Add("IDriverCommands", "ToggleOffTodayAsync", "ffe0b8cc83e8f0f3", [this](const vt::json::Value& args) {
        const auto id = Arg<std::string>(args, "organizationId");
        const auto day = Today();
        return m_store.Write([&](Session& session) {
            auto driver = One<ZiverurDriver>(session, "driver", id);
            if (!driver) throw RelayRefusal("There is no driver " + id + ".");
            driver->OffDutyOn = driver->OffDutyOn == day ? std::nullopt : std::optional<vt::DateOnly>(day);
            driver->ChangedAt = Stamp(m_clock, driver->ChangedAt);
            Keep(session, "driver", id, *driver);
            return Out(*driver);
        });
    });
}

} // namespace Carrowen::Install
