// Trips and their dispatch: the trip editor's choices, an order's trip rows, the dispatch board with
// the drivers on duty, and a driver taking or completing a trip.

#include "Install/Serving/Ziverur/Application/DispatchBoardHandler.h"
#include "Install/Serving/Ziverur/Application/DispatchCommandsHandler.h"
#include "Install/Serving/Ziverur/Application/TripQueriesHandler.h"
#include "relay/ziverur/Field.h"
#include "relay/ziverur/Ports.h"

#include "Ziverur/Application/DispatchOutcomes.h"
#include "Ziverur/Application/DispatchRules.h"
#include "Ziverur/Application/Lifecycle.h"
#include "Ziverur/Application/TripChoices.h"

#include <algorithm>

namespace Vantrel::Install::Relay {

using namespace Vantrel::Ziverur::Application;

namespace {

// Turns the day's Field into trip choices and boards, and carries out the two changes to a trip:
// giving it to a driver or taking it back, and completing it. Reads build a fresh Field inside a
// store Read. The commands build theirs inside the Write that also stores the result, so the
// checks and the change see the same session. Completing a trip reaches furthest: it can move the
// container's status, with Reach finding the way, and update its yard position. This first
// function gathers the choices from the Field's maps.
TripChoices ChoicesOf(const Field& field) {
    std::vector<TripChoice> terminals, ports, sites, yards, drivers;
    for (const auto& [id, terminal] : field.terminals) {
        terminals.push_back(TripChoice{.Id = id, .Name = terminal.Name});
        // Named apart: a lambda cannot capture a structured binding with every compiler here.
        const auto& locode = terminal.PortLocode;
        // Several terminals can share a port, so a port is added once: two terminals with the same
        // PortLocode give two terminal choices but one port choice. A terminal without a
        // PortLocode adds no port.
        if (!locode.empty() &&
            std::ranges::none_of(ports, [&](const TripChoice& port) { return port.Id == locode; }))
            ports.push_back(
                TripChoice{.Id = terminal.PortLocode, .Name = field.PlaceName(terminal.PortLocode)});
    }
    // Adds the places no terminal has brought in yet. The terminals go first, so a port known from
    // both appears once, at the position its terminal gave it.
    for (const auto& [key, place] : field.places) {
        const auto& id = key;
        if (std::ranges::none_of(ports, [&](const TripChoice& port) { return port.Id == id; }))
            ports.push_back(TripChoice{.Id = id, .Name = place.Name});
    }
    // Only organizations with the customer role are offered as sites.
    for (const auto& [id, organization] : field.organizations)
        if (std::ranges::find(organization.Roles, OrganizationRole::Customer) != organization.Roles.end())
            sites.push_back(TripChoice{.Id = id, .Name = organization.Name});
    for (const auto& [id, yard] : field.yards)
        yards.push_back(TripChoice{.Id = id, .Name = yard.Name});
    // A driver with no name to show is listed under the id, so the choice is not blank.
    for (const auto& [id, driver] : field.drivers)
        drivers.push_back(TripChoice{.Id = id, .Name = field.DriverName(id).value_or(id)});
    return TripChoices{.Terminals = std::move(terminals),
                       .Ports = std::move(ports),
                       .Sites = std::move(sites),
                       .Yards = std::move(yards),
                       .Drivers = std::move(drivers)};
}

// The status before the target when the life cycle reaches it from here in one or two moves (an
// empty picked up from the customer passes through empty-ready on its way back); none otherwise.
std::optional<ContainerStatus> Reach(const Container& box, ContainerStatus target) {
    // The direct move is tried first, and then the current status is itself the one before the
    // target.
    const auto next = Lifecycle::Next(box.Status, box.PriorStatus);
    if (std::ranges::find(next, target) != next.end()) return box.Status;
    for (const auto step : next) {
        // A hold is not a stage to pass through, so a route that would need one does not count.
        if (step == ContainerStatus::Held) continue;
        // After taking this step the container's prior status would be the one it has now, so that
        // is what is passed. If AtCustomer leads to EmptyReady and EmptyReady to the target, the
        // answer is EmptyReady. The first step that fits wins.
        const auto after = Lifecycle::Next(step, box.Status);
        if (std::ranges::find(after, target) != after.end()) return step;
    }
    return std::nullopt;
}


class DispatchBoardPort final : public DispatchBoardHandler, PortContext {
public:
    using PortContext::PortContext;

    RelayAnswer<vt::DateOnly> TodayAsync() override {
        // The boards' today is the install's.
        return Today();
    }

    // The Field is built inside the callback, so its date and records are those of the moment the
    // board is worked out. The key must differ from that of other kept answers, such as onDuty
    // below.
    RelayAnswer<vt::ReadOnlyList<BoardRow>> BoardAsync() override {
        using Result = vt::ReadOnlyList<BoardRow>;
        return Kept<Result>("dispatchBoard", [&]() -> Result {
            return m_store.Read([&](Session& session) -> Result {
                return vt::ReadOnlyList<BoardRow>(Field(session, Today()).Board());
            });
        });
    }

    RelayAnswer<vt::ReadOnlyList<DutyRow>> OnDutyAsync() override {
        using Result = vt::ReadOnlyList<DutyRow>;
        return Kept<Result>("onDuty", [&]() -> Result {
            return m_store.Read([&](Session& session) -> Result {
                return vt::ReadOnlyList<DutyRow>(Field(session, Today()).OnDuty());
            });
        });
    }
};

class TripQueriesPort final : public TripQueriesHandler, PortContext {
public:
    using PortContext::PortContext;

    RelayAnswer<TripChoices> ChoicesAsync(std::string orderRef) override {
        using Result = TripChoices;
        // The drivers, tractors and chassis to pick from are the same for every order of the day.
        (void)orderRef;
        return m_store.Read(
            [&](Session& session) -> Result { return Result(ChoicesOf(Field(session, Today()))); });
    }

    // An empty answer means the order may take another trip. An order without a container passes,
    // as does one whose container has any status but Returned.
    RelayAnswer<std::optional<std::string>> RaiseRefusalAsync(std::string ref) override {
        using Result = std::optional<std::string>;
        return m_store.Read([&](Session& session) -> Result {
            const Field field(session, Today());
            const auto order = field.OrderOf(ref);
            if (!order) return Result("Order " + ref + " no longer exists.");
            const auto box = field.BoxOf(*order);
            if (box && box->Status == ContainerStatus::Returned)
                return Result("Order " + ref + " is done: its container " + box->Num +
                              " is returned, so it takes no more trips.");
            return std::nullopt;
        });
    }
};

class DispatchCommandsPort final : public DispatchCommandsHandler, PortContext {
public:
    using PortContext::PortContext;

    // An empty driverId means take the trip back; any other gives it to that driver, also when
    // someone else has it now. Once the trip is found, refusals carry it as stored, so the caller
    // can show its present state.
    RelayAnswer<TripTaken> TakeAsync(std::string tripRef, std::string driverId) override {
        using Result = TripTaken;
        return m_store.Write([&](Session& session) -> Result {
            const Field field(session, Today());
            auto trip = One<Trip>(session, tripRef);
            if (!trip) return TripTaken{.Refusal = "Trip " + tripRef + " no longer exists."};
            if (trip->Status == TripStatus::Completed)
                return TripTaken{.Trip = trip, .Refusal = "Trip " + tripRef + " is already completed."};
            if (driverId.empty()) {
                // No driver: the trip is taken back from the one it has.
                if (!trip->DriverId)
                    return TripTaken{.Trip = trip, .Refusal = "Trip " + tripRef + " has no driver."};
                // The name has to be read before DriverId is cleared, as the answer tells who lost
                // the trip.
                const auto prior = field.DriverName(trip->DriverId);
                trip->DriverId.reset();
                Keep(session, trip->Ref, *trip);
                return TripTaken{.Trip = trip, .PriorDriver = prior};
            }
            auto driver = Find(field.drivers, driverId);
            if (!driver) return TripTaken{.Trip = trip, .Refusal = "There is no driver " + driverId + "."};
            // The duty view holds the driver's day, from which both the off-today check and the
            // dispatch rules work.
            const auto duty = field.DutyOf(*driver);
            if (duty.Driver.OffToday)
                return TripTaken{.Trip = trip, .Refusal = duty.Driver.Name() + " is off today."};
            if (trip->DriverId && *trip->DriverId == driverId)
                return TripTaken{.Trip = trip, .Refusal = duty.Driver.Name() + " already has this trip."};
            // The rules compare the trip's board row with the driver's duty, so they are asked
            // only when the trip has a row.
            auto row = field.BoardRowOf(*trip);
            if (row)
                if (auto refusal = DispatchRules::Refusal(*row, duty, field.today))
                    return TripTaken{.Trip = trip, .Refusal = refusal};
            const auto prior = field.DriverName(trip->DriverId);
            trip->DriverId = driverId;
            Keep(session, trip->Ref, *trip);
            return TripTaken{.Trip = trip, .PriorDriver = prior};
        });
    }

    // Completes the trip and carries its effects over to the container and the yard. The checks
    // come before the first Keep, so a refused trip leaves trip, container and yard as they were.
    RelayAnswer<TripCompleted> CompleteAsync(std::string tripRef) override {
        using Result = TripCompleted;
        return m_store.Write([&](Session& session) -> Result {
            const Field field(session, Today());
            auto trip = One<Trip>(session, tripRef);
            if (!trip) return TripCompleted{.Refusal = "Trip " + tripRef + " no longer exists."};
            if (trip->Status == TripStatus::Completed)
                return TripCompleted{.Trip = trip, .Refusal = "Trip " + tripRef + " is already completed."};
            if (!trip->DriverId || trip->DriverId->empty())
                return TripCompleted{
                    .Trip = trip, .Refusal = "Give trip " + tripRef + " to a driver before completing it."};
            const auto order = field.OrderOf(trip->OrderRef);
            auto box = order ? field.BoxOf(*order) : std::nullopt;
            if (box && box->Status == ContainerStatus::Held)
                return TripCompleted{.Trip = trip,
                                     .Refusal = "Container " + box->Num +
                                                " is on a customs hold; the trip cannot be completed."};
            trip->Status = TripStatus::Completed;
            // A trip completed without a date gets today's; a planned date is kept even when it is
            // another day.
            if (!trip->Date) trip->Date = field.today;
            Keep(session, trip->Ref, *trip);

            std::vector<Container> moved;
            std::vector<YardPosition> gatedIn;
            if (box) {
                // Leaving the yard comes before arriving: on a trip from one yard to another, the
                // old position is given up before GateIn assigns the new one.
                if (trip->From.Kind == TripEndKind::Yard) GateOut(session, box->Num);
                const auto to = Lifecycle::ByTrip(trip->Type, trip->To.Kind);
                // The second test is needed because two moves can lead back to where the container
                // stands, which would then be stored as a change. A container that cannot reach
                // the status in two moves keeps its own, and the trip still counts as completed.
                if (auto before = Reach(*box, to); before && to != box->Status) {
                    // On a two-move route this is the status passed through, not the one the
                    // container had, so the record reads as if both moves had been made.
                    box->PriorStatus = before;
                    box->Status = to;
                    if (to == ContainerStatus::OutGated) {
                        box->OutGatedOn = field.today;
                        // An agreed return date is left alone. Without one it falls five days
                        // after the out-gate: out on 28 June, due back on 3 July.
                        if (!box->ReturnBy) box->ReturnBy = field.today.AddDays(5);
                    }
                    box->ChangedAt = Stamp(m_clock, box->ChangedAt);
                    Keep(session, box->Num, *box);
                    moved.push_back(*box);
                }
                if (trip->To.Kind == TripEndKind::Yard) {
                    // The block follows the status after the move above, so this must stay below
                    // it. Containers that are empty-ready or at the customer go to block C, all
                    // others to block A.
                    const auto block = box->Status == ContainerStatus::EmptyReady ||
                                               box->Status == ContainerStatus::AtCustomer
                                           ? YardBlock::C
                                           : YardBlock::A;
                    // Only a position that was actually assigned is reported in GatedIn.
                    if (auto position =
                            GateIn(session, trip->To.Id, block, box->Num, YardUnitKind::Container, m_clock()))
                        gatedIn.push_back(*position);
                }
            }
            return TripCompleted{.Trip = trip, .Moved = std::move(moved), .GatedIn = std::move(gatedIn)};
        });
    }
};

} // namespace

void ServeDispatchPorts(ZiverurRelay& relay, RelayDispatch& dispatch) {
    ServeDispatchBoard(dispatch, std::make_shared<DispatchBoardPort>(relay));
    ServeTripQueries(dispatch, std::make_shared<TripQueriesPort>(relay));
    ServeDispatchCommands(dispatch, std::make_shared<DispatchCommandsPort>(relay));
}

} // namespace Vantrel::Install::Relay
