// Trips and their dispatch: the trip editor's choices, an order's trip rows, the dispatch board with
// the drivers on duty, and a driver taking or completing a trip.

#include "relay/Field.h"
#include "relay/Ports.h"

#include "Ziverur/Application/DispatchOutcomes.h"
#include "Ziverur/Application/DispatchRules.h"
#include "Ziverur/Application/Lifecycle.h"
#include "Ziverur/Application/TripChoices.h"

#include <algorithm>

namespace Carrowen::Install::Relay {

using namespace Vantrel::Ziverur::Application;

namespace {

// Ports are gathered in two passes: first those the terminals name, in terminal order, then the
// remaining places. The lookup by id keeps each port to one entry, so two terminals at the same
// port add it once.
TripChoices ChoicesOf(const Field& field) {
    std::vector<TripChoice> terminals, ports, sites, yards, drivers;
    for (const auto& [id, terminal] : field.terminals) {
        terminals.push_back(TripChoice{.Id = id, .Name = terminal.Name});
        // A terminal without a port adds only itself.
        if (!terminal.PortLocode.empty() &&
            std::ranges::none_of(ports, [&](const TripChoice& port) { return port.Id == terminal.PortLocode; }))
            ports.push_back(TripChoice{.Id = terminal.PortLocode, .Name = field.PlaceName(terminal.PortLocode)});
    }
    for (const auto& [id, place] : field.places)
        if (std::ranges::none_of(ports, [&](const TripChoice& port) { return port.Id == id; }))
            ports.push_back(TripChoice{.Id = id, .Name = place.Name});
    // Only organizations with the customer role are offered as sites.
    for (const auto& [id, organization] : field.organizations)
        if (std::ranges::find(organization.Roles, OrganizationRole::Customer) != organization.Roles.end())
            sites.push_back(TripChoice{.Id = id, .Name = organization.Name});
    for (const auto& [id, yard] : field.yards)
        yards.push_back(TripChoice{.Id = id, .Name = yard.Name});
    // A driver without a name to show is listed under the id, so the choice is not blank.
    for (const auto& [id, driver] : field.drivers)
        drivers.push_back(TripChoice{.Id = id, .Name = field.DriverName(id).value_or(id)});
    return TripChoices{.Terminals = std::move(terminals), .Ports = std::move(ports), .Sites = std::move(sites),
                       .Yards = std::move(yards), .Drivers = std::move(drivers)};
}

// The status before the target when the life cycle reaches it from here in one or two moves (an
// empty picked up from the customer passes through empty-ready on its way back); none otherwise.
std::optional<ContainerStatus> Reach(const Container& box, ContainerStatus target) {
    const auto next = Lifecycle::Next(box.Status, box.PriorStatus);
    // A direct move, so the status before the target is the present one. This is tried first,
    // which means a longer way is used only when there is no direct one.
    if (std::ranges::find(next, target) != next.end()) return box.Status;
    for (const auto step : next) {
        // A hold is not a stage a finished trip may pass a container through, so no way by Held is
        // considered.
        if (step == ContainerStatus::Held) continue;
        // The second move is asked as if the first had been made: the step is the status and the
        // present status becomes the prior one. When several steps lead to the target, the first
        // in the life cycle's order is returned.
        const auto after = Lifecycle::Next(step, box.Status);
        if (std::ranges::find(after, target) != after.end()) return step;
    }
    return std::nullopt;
}

} // namespace

// The handlers keep references to the relay, its store and its clock, so the relay must outlive
// them.
void AddDispatchPorts(ZiverurRelay& relay) {
    auto& store = relay.Store();
    const auto& clock = relay.TheClock();
    // Called inside each handler, so the day is that of the request and not the day the ports were
    // registered.
    auto today = [&relay] { return relay.Today(); };

    relay.Add("ITripQueries", "ChoicesAsync", "72cca1f8f8fbd1ad", [&store, today](const vt::json::Value& args) {
        Arg<std::string>(args, "orderRef");
        return store.Read([&](Session& session) { return Out(ChoicesOf(Field(session, today()))); });
    });
    relay.Add("ITripQueries", "RaiseRefusalAsync", "a20df9529f5dc1b0", [&store, today](const vt::json::Value& args) {
        const auto ref = Arg<std::string>(args, "orderRef");
        return store.Read([&](Session& session) {
            const Field field(session, today());
            const auto order = field.OrderOf(ref);
            if (!order) return Sentence("Order " + ref + " no longer exists.");
            const auto box = field.BoxOf(*order);
            // Only a returned container closes the order to new trips. An order that has no
            // container yet gets no refusal.
            if (box && box->Status == ContainerStatus::Returned)
                return Sentence("Order " + ref + " is done: its container " + box->Num +
                                " is returned, so it takes no more trips.");
            return Sentence(std::nullopt);
        });
    });
    relay.Add("IOrderQueries", "TripsAsync", "b3e7ed1e07e74171", [&store, today](const vt::json::Value& args) {
        const auto ref = Arg<std::string>(args, "orderRef");
        return store.Read([&](Session& session) {
            const Field field(session, today());
            std::vector<TripRow> rows;
            for (const auto& trip : field.TripsOf(ref))
                rows.push_back(field.RowOf(trip));
            return Out(vt::ReadOnlyList<TripRow>(std::move(rows)));
        });
    });

    relay.Add("IDispatchBoard", "BoardAsync", "9c381d6454ff83fc", relay.Cached("dispatchBoard", [&store, today](const vt::json::Value&) {
        return store.Read([&](Session& session) { return Out(vt::ReadOnlyList<BoardRow>(Field(session, today()).Board())); });
    }));
    relay.Add("IDispatchBoard", "OnDutyAsync", "c32879f02c3f6088", relay.Cached("onDuty", [&store, today](const vt::json::Value&) {
        return store.Read([&](Session& session) { return Out(vt::ReadOnlyList<DutyRow>(Field(session, today()).OnDuty())); });
    }));

    // Gives a trip to a driver or, with an empty driver id, takes it back. The completed check
    // comes before both, so a finished trip keeps the driver who did it. Refusals after the trip
    // is found return it unchanged, so the caller can show its present state.
    relay.Add("IDispatchCommands", "TakeAsync", "a9ba28b5fd5cf85c", [&store, today](const vt::json::Value& args) {
        const auto tripRef = Arg<std::string>(args, "tripRef");
        const auto driverId = Arg<std::string>(args, "driverId");
        return store.Write([&](Session& session) {
            const Field field(session, today());
            auto trip = One<Trip>(session, TripRecords, tripRef);
            if (!trip) return Out(TripTaken{.Refusal = "Trip " + tripRef + " no longer exists."});
            if (trip->Status == TripStatus::Completed)
                return Out(TripTaken{.Trip = trip, .Refusal = "Trip " + tripRef + " is already completed."});
            if (driverId.empty()) {
                // No driver: the trip is taken back from the one it has.
                if (!trip->DriverId) return Out(TripTaken{.Trip = trip, .Refusal = "Trip " + tripRef + " has no driver."});
                // The name is looked up before the reset, which clears the id it is found by.
                const auto prior = field.DriverName(trip->DriverId);
                trip->DriverId.reset();
                Keep(session, TripRecords, trip->Ref, *trip);
                return Out(TripTaken{.Trip = trip, .PriorDriver = prior});
            }
            auto driver = Find(field.drivers, driverId);
            if (!driver) return Out(TripTaken{.Trip = trip, .Refusal = "There is no driver " + driverId + "."});
            const auto duty = field.DutyOf(*driver);
            if (duty.Driver.OffToday)
                return Out(TripTaken{.Trip = trip, .Refusal = duty.Driver.Name() + " is off today."});
            // Asked before the dispatch rules, so giving a trip again to the driver who has it
            // gets its own message and writes nothing.
            if (trip->DriverId && *trip->DriverId == driverId)
                return Out(TripTaken{.Trip = trip, .Refusal = duty.Driver.Name() + " already has this trip."});
            // The dispatch rules judge a board row, so they are asked only when the trip has one.
            auto row = field.BoardRowOf(*trip);
            if (row)
                if (auto refusal = DispatchRules::Refusal(*row, duty, field.today))
                    return Out(TripTaken{.Trip = trip, .Refusal = refusal});
            // Read before the new driver is set, so the reply can name the one who lost the trip;
            // it is empty when the trip had no driver.
            const auto prior = field.DriverName(trip->DriverId);
            trip->DriverId = driverId;
            Keep(session, TripRecords, trip->Ref, *trip);
            return Out(TripTaken{.Trip = trip, .PriorDriver = prior});
        });
    });
    // Marks the trip completed and then carries its container along: out of the yard it left, on
    // to its new status, and into the yard it reached. All the refusals come before the first
    // change to a record.
    relay.Add("IDispatchCommands", "CompleteAsync", "59dd91a10062606d", [&store, &clock, today](const vt::json::Value& args) {
        const auto tripRef = Arg<std::string>(args, "tripRef");
        return store.Write([&](Session& session) {
            const Field field(session, today());
            auto trip = One<Trip>(session, TripRecords, tripRef);
            if (!trip) return Out(TripCompleted{.Refusal = "Trip " + tripRef + " no longer exists."});
            if (trip->Status == TripStatus::Completed)
                return Out(TripCompleted{.Trip = trip, .Refusal = "Trip " + tripRef + " is already completed."});
            if (!trip->DriverId || trip->DriverId->empty())
                return Out(TripCompleted{.Trip = trip, .Refusal = "Give trip " + tripRef + " to a driver before completing it."});
            // A trip whose order or container is not found can still be completed; it just moves
            // nothing.
            const auto order = field.OrderOf(trip->OrderRef);
            auto box = order ? field.BoxOf(*order) : std::nullopt;
            if (box && box->Status == ContainerStatus::Held)
                return Out(TripCompleted{.Trip = trip, .Refusal = "Container " + box->Num +
                                                                  " is on a customs hold; the trip cannot be completed."});
            trip->Status = TripStatus::Completed;
            // A date already on the trip is kept; only an undated trip takes today.
            if (!trip->Date) trip->Date = field.today;
            Keep(session, TripRecords, trip->Ref, *trip);

            std::vector<Container> moved;
            std::vector<YardPosition> gatedIn;
            if (box) {
                // Leaving comes before arriving, so on a trip from yard to yard the container's
                // old place is given up before GateIn finds the new one. This does not depend on
                // whether the status changes below.
                if (trip->From.Kind == TripEndKind::Yard) GateOut(session, box->Num);
                const auto to = Lifecycle::ByTrip(trip->Type, trip->To.Kind);
                // The status changes only when the target is new and at most two moves away.
                // Otherwise the trip stays completed, the container keeps its status and it is not
                // listed in Moved.
                if (auto before = Reach(*box, to); before && to != box->Status) {
                    // On a two-move change the skipped status is recorded as the prior one: a
                    // container going from A through B to C ends with prior B, as if both moves
                    // had been made.
                    box->PriorStatus = before;
                    box->Status = to;
                    if (to == ContainerStatus::OutGated) {
                        box->OutGatedOn = field.today;
                        // A return day already set is kept. Otherwise it is counted from today:
                        // out-gated on 10 June, due back on 15 June.
                        if (!box->ReturnBy) box->ReturnBy = field.today.AddDays(5);
                    }
                    box->ChangedAt = Stamp(clock, box->ChangedAt);
                    Keep(session, "container", box->Num, *box);
                    moved.push_back(*box);
                }
                if (trip->To.Kind == TripEndKind::Yard) {
                    // Uses the status as just updated, so this must stay after the change above. A
                    // container now empty-ready or at the customer goes to block C, any other to
                    // block A.
                    const auto block = box->Status == ContainerStatus::EmptyReady || box->Status == ContainerStatus::AtCustomer
                                           ? YardBlock::C
                                           : YardBlock::A;
                    // GateIn may give no position; the trip is still completed, and GatedIn in the
                    // reply stays empty.
                    if (auto position = GateIn(session, trip->To.Id, block, box->Num, YardUnitKind::Container, clock()))
                        gatedIn.push_back(*position);
                }
            }
            return Out(TripCompleted{.Trip = trip, .Moved = std::move(moved), .GatedIn = std::move(gatedIn)});
        });
    });
}

} // namespace Carrowen::Install::Relay
