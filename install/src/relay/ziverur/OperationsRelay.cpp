// The day at a glance: the home page's counters and the status line at the foot of the field pages.

#include "Install/Serving/Ziverur/Application/OperationsQueriesHandler.h"
#include "Install/Serving/Ziverur/Application/OperationsStatusHandler.h"
#include "relay/ziverur/Charges.h"
#include "relay/ziverur/Field.h"
#include "relay/ziverur/Ports.h"

#include "Ziverur/Application/BookingContainer.h"
#include "Ziverur/Application/OperationsSnapshot.h"
#include "Ziverur/Application/OperationsStatus.h"
#include "Ziverur/Application/Trips.h"
#include "Ziverur/Application/Yards.h"

#include <algorithm>

namespace Vantrel::Install::Relay {

using namespace Vantrel::Ziverur::Application;

namespace {

// Booking lines, charges and equipment are read through the session, while the board, the
// containers and the day come from the field, so the caller has to build the field over the same
// session for the figures to belong together.
OperationsSnapshot SnapshotOf(const Session& session, const Field& field) {
    const auto lines = All<BookingContainer>(session);
    const auto charges = All<Charge>(session);
    vt::Decimal quotes, bookings, orders;
    int32_t unrated = 0;
    for (const auto& charge : charges) {
        // A charge in another state adds neither to the unrated count nor to the three sums.
        if (charge.State != ChargeState::Pending) continue;
        // Counted before the direction is looked at, so a pending charge that is not income still
        // counts as unrated. Such a charge of 50 adds 1 here and nothing to the sums, while a
        // pending income charge of 200 on a booking adds 200 to bookings, rated or not.
        if (charge.Provenance.starts_with("Unrated")) ++unrated;
        // Of the income left, what belongs to neither a quote nor a booking falls into the orders'
        // sum.
        if (charge.Direction != ChargeDirection::Income) continue;
        (charge.OwnerKind == ChargeOwnerKind::Quote     ? quotes
         : charge.OwnerKind == ChargeOwnerKind::Booking ? bookings
                                                        : orders) += charge.Amount;
    }
    // The whole board is kept beside the shorter list drawn from it, because OrdersOnBoard counts
    // its rows whether or not their current trip needs a driver.
    const auto board = field.Board();
    std::vector<BoardTrip> needing;
    for (const auto& row : board) {
        if (!row.Current.Trip.NeedsDriver()) continue;
        // An order with several container numbers shows the first, and one with none shows a dash,
        // so the index is never taken on an empty list.
        needing.push_back(BoardTrip{.OrderRef = row.Order.Ref,
                                    .Route = row.Current.Route(),
                                    .Leg = Trips::Label(row.Current.Trip.Type),
                                    .Container = row.Numbers.empty() ? std::string("—") : row.Numbers[0],
                                    .Window = row.Current.Trip.Window(),
                                    .Held = row.Held()});
    }
    int32_t lastFreeDay = 0, held = 0;
    for (const auto& [num, box] : field.containers) {
        if (box.Status == ContainerStatus::Held) ++held;
        // The date is tested for presence before it is read, and the day itself counts: with today
        // the 10th, a last free day of the 9th or 10th is counted and one of the 11th is not.
        if (LastFreeDayCounts(box.Status) && box.LastFreeDay && *box.LastFreeDay <= field.today)
            ++lastFreeDay;
    }
    const auto equipment = All<EquipmentUnit>(session);
    // Taken before the list is moved into the answer, since the size of a moved-from vector can't
    // be relied on.
    const auto needingCount = static_cast<int32_t>(needing.size());
    return OperationsSnapshot{.Today = field.today,
                              .ContainerNumbersMissing = static_cast<int32_t>(std::ranges::count_if(
                                  lines, [](const BookingContainer& line) { return line.Number.empty(); })),
                              .UnratedChargeLines = unrated,
                              .UnbilledOnQuotes = quotes,
                              .UnbilledOnBookings = bookings,
                              .UnbilledOnOrders = orders,
                              .OrdersOnBoard = static_cast<int32_t>(board.size()),
                              .TripsWithoutDriver = needingCount,
                              .NeedingDriver = vt::ReadOnlyList<BoardTrip>(std::move(needing)),
                              .AtOrPastLastFreeDay = lastFreeDay,
                              .Held = held,
                              .ChassisOffHireDue = static_cast<int32_t>(
                                  std::ranges::count_if(equipment, [](const EquipmentUnit& unit) {
                                      return unit.Status == EquipmentStatus::OffHireDue;
                                  }))};
}

// "Wilmington Yard · 14 of 42 positions occupied".
std::optional<std::string> YardText(const Session& session, const Field& field,
                                    const std::optional<std::string>& yardId,
                                    const std::optional<std::string>& lastOpened) {
    std::optional<Yard> yard;
    if (yardId && !yardId->empty()) yard = Find(field.yards, *yardId);
    // The yard last opened is tried when no yard was asked for, the id was empty, or no yard was
    // found under it; if this finds none either, there is no text at all.
    if (!yard && lastOpened && !lastOpened->empty()) yard = Find(field.yards, *lastOpened);
    if (!yard) return std::nullopt;
    // The colon keeps one yard's id from matching a longer one that begins alike: "Y1:" matches
    // "Y1:3" but not "Y10:3".
    const auto prefix = yard->Id + ":";
    int32_t occupied = 0;
    // A position counts as occupied by having a record under the yard's key; the record's content
    // is not decoded.
    for (const auto& [key, json] : session.List(StoreKind<Z::YardPosition>))
        if (key.starts_with(prefix)) ++occupied;
    return yard->Name + " · " + std::to_string(occupied) + " of " + std::to_string(yard->Positions()) +
           " positions occupied";
}


class OperationsQueriesPort final : public OperationsQueriesHandler, PortContext {
public:
    using PortContext::PortContext;

    RelayAnswer<OperationsSnapshot> SnapshotAsync() override {
        using Result = OperationsSnapshot;
        // The day is asked for inside the work handed to Kept, so each time that work runs it uses
        // the day as it is then.
        return Kept<Result>("snapshot", [&]() -> Result {
            return m_store.Read([&](Session& session) -> Result {
                return Result(SnapshotOf(session, Field(session, Today())));
            });
        });
    }
};

class OperationsStatusPort final : public OperationsStatusHandler, PortContext {
public:
    using PortContext::PortContext;

    // Read from the store on each call rather than through Kept, as the answer also depends on the
    // two yard ids passed in.
    RelayAnswer<OperationsStatus> ReadAsync(std::optional<std::string> yardId,
                                            std::optional<std::string> lastOpened) override {
        using Result = OperationsStatus;
        return m_store.Read([&](Session& session) -> Result {
            const Field field(session, Today());
            const auto board = field.Board();
            // The two counts are given even when no yard is found and the yard's text is left out.
            // Trips without a driver are counted by the same test over the board as in SnapshotOf,
            // so both pages agree on the same records.
            return OperationsStatus{
                .Yard = YardText(session, field, yardId, lastOpened),
                .OnDuty = static_cast<int32_t>(field.OnDuty().size()),
                .WithoutDriver = static_cast<int32_t>(std::ranges::count_if(
                    board, [](const BoardRow& row) { return row.Current.Trip.NeedsDriver(); }))};
        });
    }
};

} // namespace

void ServeOperationsPorts(ZiverurRelay& relay, RelayDispatch& dispatch) {
    ServeOperationsQueries(dispatch, std::make_shared<OperationsQueriesPort>(relay));
    ServeOperationsStatus(dispatch, std::make_shared<OperationsStatusPort>(relay));
}

} // namespace Vantrel::Install::Relay
