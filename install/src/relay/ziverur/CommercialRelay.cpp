/*
 * Reads and changes lanes, rates and tariffs. The query ports load the records they need within
 * one store read and join them in memory into rows with readable names. The command ports tidy and
 * check the input, then open a write, check it against the stored records and keep it, so that
 * check and change belong to the same write. A rate needs an existing tariff and charge code, and
 * neither a tariff with rates nor a lane named by bookings or orders can be deleted. Refused saves
 * come back as values, while lane and rate deletions throw Refused.
 */
#include "Install/Serving/Ziverur/Application/LaneCommandsHandler.h"
#include "Install/Serving/Ziverur/Application/LaneQueriesHandler.h"
#include "Install/Serving/Ziverur/Application/RateCommandsHandler.h"
#include "Install/Serving/Ziverur/Application/RateQueriesHandler.h"
#include "Install/Serving/Ziverur/Application/TariffCommandsHandler.h"
#include "Install/Serving/Ziverur/Application/TariffQueriesHandler.h"
#include "relay/FreshIds.h"
#include "relay/Amounts.h"
#include "relay/ziverur/Ports.h"
#include "relay/RelayKit.h"

#include "Ziverur/Application/Booking.h"
#include "Ziverur/Application/ChargeCodeSummary.h"
#include "Ziverur/Application/Lane.h"
#include "Ziverur/Application/LaneRules.h"
#include "Ziverur/Application/Order.h"
#include "Ziverur/Application/OrganizationSummary.h"
#include "Ziverur/Application/Place.h"
#include "Ziverur/Application/Rate.h"
#include "Ziverur/Application/RateRules.h"
#include "Ziverur/Application/Rates.h"
#include "Ziverur/Application/Tariff.h"
#include "Ziverur/Application/Tariffs.h"
#include "Ziverur/Application/Terminal.h"
#include "Ziverur/Application/Zone.h"

#include "vt/text.h"

#include <algorithm>

namespace Vantrel::Install::Relay {

namespace {

using namespace Vantrel::Ziverur::Application;

// Both days are inclusive, and a missing day leaves that side open, so a rate without dates is in
// force on any day.
bool InForce(const Rate& rate, vt::DateOnly day) {
    return (!rate.From || *rate.From <= day) && (!rate.To || day <= *rate.To);
}

// An end left open matches nothing here, unlike in the rating of charge lines, where an open end
// fits every lane. The ref must match exactly, case included.
bool Ends(const std::optional<RateEndpoint>& end, RateEndpointType type, std::string_view ref) {
    return end && end->Type == type && end->Ref == ref;
}

// The rates in force today on active tariffs that run a lane's way.
int32_t ActiveRates(const Lane& lane, const std::vector<Rate>& rates,
                    const std::map<std::string, Tariff, std::less<>>& tariffs, vt::DateOnly today) {
    const auto destination = lane.DestinationKind == LaneDestinationKind::Zone ? RateEndpointType::Zone
                                                                               : RateEndpointType::Terminal;
    // The origin may be the lane's terminal or its port, but the destination must be the lane's
    // own. Income and cost tariffs both count, and the days tested are the rate's, so this number
    // can differ from the rates that charge rating would find for a customer.
    return static_cast<int32_t>(std::ranges::count_if(rates, [&](const Rate& rate) {
        auto tariff = Find(tariffs, rate.TariffId);
        return tariff && tariff->Status == TariffStatus::Active && InForce(rate, today) &&
               (Ends(rate.Origin, RateEndpointType::Terminal, lane.OriginTerminalId) ||
                Ends(rate.Origin, RateEndpointType::Port, lane.PortLocode)) &&
               Ends(rate.Destination, destination, lane.DestinationRef);
    }));
}

// Reads every place, terminal and zone, so callers build it once per request and label all their
// rows from it. Ports are keyed by locode, the other two by id.
RateEndpointNames Names(const Session& session) {
    vt::OrderedMap<std::string, std::string> ports, terminals, zones;
    for (const auto& place : All<Place>(session))
        ports.Set(place.Locode, place.Name);
    for (const auto& terminal : All<Terminal>(session))
        terminals.Set(terminal.Id, terminal.Name);
    for (const auto& zone : All<Zone>(session))
        zones.Set(zone.Id, zone.Name);
    return RateEndpointNames{
        .Ports = std::move(ports), .Terminals = std::move(terminals), .Zones = std::move(zones)};
}

// An open end gives an empty label, so callers need no test of their own.
std::string Label(const RateEndpointNames& names, const std::optional<RateEndpoint>& end) {
    return end ? names.Label(*end) : std::string();
}

// Empty when there is no tariff or the tariff names no party. When the party's record is gone, its
// id stands in for the name, so the row still shows whom the tariff was for.
std::string PartyName(const Session& session, const std::optional<Tariff>& tariff) {
    if (!tariff || !tariff->PartyOrganizationId) return {};
    auto organization = One<OrganizationSummary>(session, *tariff->PartyOrganizationId);
    return organization ? organization->Name : *tariff->PartyOrganizationId;
}

// A single-day span, with both days equal, is allowed, and an open side can never make the dates
// backwards.
bool DatesBackwards(const std::optional<vt::DateOnly>& from, const std::optional<vt::DateOnly>& to) {
    return from && to && *to < *from;
}

// Status moves one way: nothing returns to Draft and nothing leaves Archived. Draft cannot go
// straight to Superseded, and a move to the status already held is refused as well.
bool MoveAllowed(TariffStatus from, TariffStatus to) {
    switch (from) {
    case TariffStatus::Draft:
        return to == TariffStatus::Active || to == TariffStatus::Archived;
    case TariffStatus::Active:
        return to == TariffStatus::Superseded || to == TariffStatus::Archived;
    case TariffStatus::Superseded:
        return to == TariffStatus::Archived;
    default:
        return false;
    }
}

class LaneQueriesPort final : public LaneQueriesHandler, PortContext {
public:
    using PortContext::PortContext;

    RelayAnswer<vt::ReadOnlyList<LaneRow>> ListAsync() override {
        using Result = vt::ReadOnlyList<LaneRow>;
        // Read once, so that the active rates of all lanes are counted for the same day.
        const auto today = m_relay.Today();
        return m_store.Read([&](Session& session) -> Result {
            // Loaded once ahead of the loop, so the lanes share the same lookups and the store is
            // not asked again for each row.
            const auto terminals = ById<Terminal>(session);
            const auto places = ById<Place>(session);
            const auto tariffs = ById<Tariff>(session);
            const auto zones = ById<Zone>(session);
            const auto rates = All<Rate>(session);
            std::vector<LaneRow> rows;
            for (const auto& lane : All<Lane>(session)) {
                // Decides which of the two destination fields a row may fill; the other stays
                // empty. Both are empty when the zone or terminal no longer exists, so a reader
                // must fall back on the lane's own ref.
                const bool toZone = lane.DestinationKind == LaneDestinationKind::Zone;
                rows.push_back(LaneRow{.Lane = lane,
                                       .Origin = Find(terminals, lane.OriginTerminalId),
                                       .Destination = toZone ? std::nullopt : Find(terminals, lane.DestinationRef),
                                       .DestinationZone = toZone ? Find(zones, lane.DestinationRef) : std::nullopt,
                                       .Port = Find(places, lane.PortLocode),
                                       .ActiveRates = ActiveRates(lane, rates, tariffs, today)});
            }
            return vt::ReadOnlyList<LaneRow>(std::move(rows));
        });
    }

    RelayAnswer<vt::ReadOnlyList<Terminal>> TerminalChoicesAsync() override {
        using Result = vt::ReadOnlyList<Terminal>;
        return m_store.Read([](Session& session) -> Result {
            return vt::ReadOnlyList<Terminal>(All<Terminal>(session));
        });
    }

    RelayAnswer<vt::ReadOnlyList<Place>> PortChoicesAsync() override {
        using Result = vt::ReadOnlyList<Place>;
        return m_store.Read(
            [](Session& session) -> Result { return vt::ReadOnlyList<Place>(All<Place>(session)); });
    }
};

class LaneCommandsPort final : public LaneCommandsHandler, PortContext {
public:
    using PortContext::PortContext;

    // The checks that need no stored records come first, ahead of the write. The lane returned is
    // the one stored, with its tidied code and the port filled in, so callers should go on with it
    // and not with what they sent.
    RelayAnswer<LaneSaved> SaveAsync(Lane lane, bool create) override {
        using Result = LaneSaved;
        // The code is the storage key, so it is put in one form before the lookup: " ab1 " and
        // "AB1" are the same lane.
        lane.Code = vt::text::ToUpperInvariant(vt::text::Trim(lane.Code));
        lane.Name = vt::text::Trim(lane.Name);
        if (lane.Code.empty()) return LaneSaved{.Refusal = "A lane needs its code."};
        if (lane.Name.empty()) return LaneSaved{.Refusal = "A lane needs its name."};
        if (lane.Miles && *lane.Miles < 0) return LaneSaved{.Refusal = "A lane's miles are zero or more."};
        return m_store.Write([&](Session& session) -> Result {
            // Also serves as the earlier state for `kept` below, so it must be read before Keep
            // overwrites it.
            const auto before = One<Lane>(session, lane.Code);
            const bool exists = before.has_value();
            // `create` must agree with what is stored: a new lane cannot overwrite one with the
            // same code, and an edit cannot bring back a lane deleted in the meantime.
            if (create && exists) return LaneSaved{.Refusal = "Lane " + lane.Code + " already exists."};
            if (!create && !exists) return LaneSaved{.Refusal = "Lane " + lane.Code + " no longer exists."};
            auto origin = One<Terminal>(session, lane.OriginTerminalId);
            if (!origin) return LaneSaved{.Refusal = "A lane starts at a terminal: pick its origin."};
            // An empty port takes that of the origin terminal. This has to happen before the route
            // checks, which are given the port.
            if (lane.PortLocode.empty()) lane.PortLocode = origin->PortLocode;
            // A destination the lane already holds stays its own though its zone or terminal has gone
            // since: a save that leaves it as it was does not lose it. A new one must exist.
            const bool kept = before && before->DestinationKind == lane.DestinationKind &&
                              before->DestinationRef == lane.DestinationRef && !lane.DestinationRef.empty();
            if (lane.DestinationKind == LaneDestinationKind::Zone) {
                if (!kept && !session.Get(StoreKind<Z::Zone>, lane.DestinationRef))
                    return LaneSaved{.Refusal = "Pick the zone the lane ends in."};
                // The route check is given Facility even though the lane ends in a zone, so it is
                // not told of the zone; the zone has had its own check just above.
                if (auto refusal =
                        LaneRules::RouteRefusal(origin, lane.PortLocode, LaneDestinationKind::Facility, 0))
                    return LaneSaved{.Refusal = refusal};
            } else {
                if (auto refusal = LaneRules::RouteRefusal(origin, lane.PortLocode, lane.DestinationKind, 0))
                    return LaneSaved{.Refusal = refusal};
                // An empty ref skips this lookup, so here a facility lane may be saved without a
                // destination terminal, provided the route check has let it pass.
                if (!kept && !lane.DestinationRef.empty() && !session.Get(StoreKind<Z::Terminal>, lane.DestinationRef))
                    return LaneSaved{.Refusal = "The lane's destination terminal no longer exists."};
            }
            Keep(session, lane.Code, lane);
            return LaneSaved{.Lane = lane};
        });
    }

    // There is no return value to carry a refusal, so it is thrown. The code is used as given,
    // without the trimming and upper-casing of SaveAsync, so callers should pass it as stored.
    void DeleteAsync(std::string code) override {
        using Result = void;
        return m_store.Write([&](Session& session) -> Result {
            if (!session.Get(StoreKind<Z::Lane>, code)) throw Refused("Lane " + code + " no longer exists.");
            // Bookings and orders are both counted before refusing, so the message gives the two
            // numbers together: 2 bookings and no orders still hold the lane.
            const auto bookings =
                std::ranges::count_if(All<Booking>(session),
                                      [&](const Booking& booking) { return booking.LaneCode == code; });
            const auto orders = std::ranges::count_if(
                All<Order>(session), [&](const Order& order) { return order.LaneCode == code; });
            if (bookings + orders > 0)
                throw Refused("Lane " + code + " is on " + std::to_string(bookings) + " bookings and " +
                              std::to_string(orders) + " orders; it stays while they name it.");
            Remove<Z::Lane>(session, code);
            // Result is void here, and returning a void expression is valid in a void function; it
            // keeps the lambda in the same form as the others.
            return Result();
        });
    }
};

class RateQueriesPort final : public RateQueriesHandler, PortContext {
public:
    using PortContext::PortContext;

    RelayAnswer<vt::ReadOnlyList<RateRow>> ListAsync() override {
        using Result = vt::ReadOnlyList<RateRow>;
        return m_store.Read([](Session& session) -> Result {
            // Names and tariffs are read once for the whole list. The organization behind a party
            // name is looked up row by row in PartyName.
            const auto names = Names(session);
            const auto tariffs = ById<Tariff>(session);
            const auto name = [&](const RateEndpoint& end) { return names.Label(end); };
            std::vector<RateRow> rows;
            for (const auto& rate : All<Rate>(session)) {
                // A rate whose tariff is gone is still listed, with no tariff and an empty party
                // name.
                auto tariff = Find(tariffs, rate.TariffId);
                rows.push_back(RateRow{.Rate = rate,
                                       .Tariff = tariff,
                                       .OriginLabel = Label(names, rate.Origin),
                                       .DestinationLabel = Label(names, rate.Destination),
                                       .ReturnLabel = RateRules::ReturnLabel(rate, name),
                                       .PartyName = PartyName(session, tariff)});
            }
            return vt::ReadOnlyList<RateRow>(std::move(rows));
        });
    }

    RelayAnswer<vt::ReadOnlyList<Rate>> AllAsync() override {
        using Result = vt::ReadOnlyList<Rate>;
        return m_store.Read(
            [](Session& session) -> Result { return vt::ReadOnlyList<Rate>(All<Rate>(session)); });
    }

    // Gathers what a rate can be built from in one read. Retired charge codes are left out without
    // exception, whereas the charge line editors keep those a record already uses. Tariffs are
    // offered in every status, so rates can be entered while a tariff is still a draft.
    RelayAnswer<RateChoices> ChoicesAsync() override {
        using Result = RateChoices;
        return m_store.Read([](Session& session) -> Result {
            std::vector<ChargeCodeSummary> charges;
            for (auto& code : All<ChargeCodeSummary>(session))
                if (!code.IsRetired) charges.push_back(std::move(code));
            return Result(
                RateChoices{.Tariffs = vt::ReadOnlyList<Tariff>(All<Tariff>(session)),
                            .Charges = vt::ReadOnlyList<ChargeCodeSummary>(std::move(charges)),
                            .Ports = vt::ReadOnlyList<Place>(All<Place>(session)),
                            .Terminals = vt::ReadOnlyList<Terminal>(All<Terminal>(session)),
                            .Zones = vt::ReadOnlyList<Zone>(All<Zone>(session))});
        });
    }

    RelayAnswer<RateEndpointNames> NamesAsync() override {
        using Result = RateEndpointNames;
        return m_store.Read([](Session& session) -> Result { return Result(Names(session)); });
    }
};

class RateCommandsPort final : public RateCommandsHandler, PortContext {
public:
    using PortContext::PortContext;

    // Checks the rate by itself first, then against the store in an order that matters: tariff and
    // charge code, then id and stamp, then duplicates. The duplicate check needs the final id, and
    // the new stamp may be set only after the old one has been compared.
    RelayAnswer<RateSaved> SaveAsync(Rate rate, bool create) override {
        using Result = RateSaved;
        // Rating treats an open end as fitting every lane, but a rate saved here must have both
        // ends complete.
        if (!rate.Origin || !rate.Origin->Complete() || !rate.Destination || !rate.Destination->Complete())
            return RateSaved{.Refusal = "A rate needs both its ends."};
        if (DatesBackwards(rate.From, rate.To))
            return RateSaved{.Refusal = "A rate's last day is on or after its first."};
        // The charge lines it rates keep their rates to the books' places; so does the rate.
        std::vector<vt::Decimal> prices;
        // Every price that is filled in is checked, whatever the basis, so one the present basis
        // does not use can also refuse the save.
        for (const auto& price : {rate.Price.Flat, rate.Price.PerMile, rate.Price.Minimum})
            if (price) prices.push_back(*price);
        for (const auto& step : rate.Price.ScaleList())
            prices.push_back(step.Amount);
        for (const auto& price : prices)
            if (auto refusal = PlacesRefusal("The rate", "price", price, RatePlaces))
                return RateSaved{.Refusal = std::move(*refusal)};
        return m_store.Write([&](Session& session) -> Result {
            if (!session.Get(StoreKind<Z::Tariff>, rate.TariffId))
                return RateSaved{.Refusal = "Pick the tariff the rate belongs to."};
            // A rate may name its charge by code or by id, as rating accepts both. The code must
            // match exactly here, though rating ignores its case.
            if (std::ranges::none_of(All<ChargeCodeSummary>(session),
                                     [&](const ChargeCodeSummary& code) {
                                         return code.Code == rate.ChargeCode || code.Id == rate.ChargeCode;
                                     }))
                return RateSaved{.Refusal = "Pick the rate's charge code."};
            // Stays empty for a new rate; for an edit it hands the stored stamp on to Stamp.
            std::optional<vt::DateTimeOffset> prior;
            if (create) {
                // Replaces whatever id was sent, so a caller cannot choose the id of a new rate.
                rate.Id = NewId(session, Counters::Rates);
            } else {
                auto stored = One<Rate>(session, rate.Id);
                if (!stored) return RateSaved{.Refusal = "Rate " + rate.Id + " no longer exists."};
                // Guards against overwriting someone else's change. If two users open the same
                // rate, the first save gives it a new stamp; the second still carries the old one
                // and is refused as stale.
                if (stored->ChangedAt != rate.ChangedAt) return RateSaved{.Refusal = Stale("rate")};
                prior = stored->ChangedAt;
            }
            auto others = All<Rate>(session);
            // Without this an edited rate would be found as a duplicate of its own stored version
            // and could not be saved.
            std::erase_if(others, [&](const Rate& other) { return other.Id == rate.Id; });
            if (auto duplicate = RateRules::DuplicateOf(rate, others))
                return Result(
                    RateSaved{.Refusal = "Rate " + duplicate->Id +
                                         " already prices this charge between these ends on these days."});
            rate.ChangedAt = Stamp(m_clock, prior);
            Keep(session, rate.Id, rate);
            // Carries the new stamp, which the caller has to send back with its next edit to get
            // past the stale check.
            return RateSaved{.Rate = rate};
        });
    }

    void DeleteAsync(std::string id) override {
        using Result = void;
        return m_store.Write([&](Session& session) -> Result {
            // Remove reports whether there was a rate to remove, so no lookup is needed first.
            // Charge lines already rated are not affected: they hold their own rate, and the
            // deleted id survives just in their provenance text.
            if (!Remove<Z::Rate>(session, id)) throw Refused("Rate " + id + " no longer exists.");
            return Result();
        });
    }
};

class TariffQueriesPort final : public TariffQueriesHandler, PortContext {
public:
    using PortContext::PortContext;

    RelayAnswer<vt::ReadOnlyList<TariffRow>> ListAsync() override {
        using Result = vt::ReadOnlyList<TariffRow>;
        return m_store.Read([](Session& session) -> Result {
            const auto names = Names(session);
            // Read once and scanned again for each tariff. A tariff without rates still gets its
            // row, with an empty list of lines.
            const auto rates = All<Rate>(session);
            std::vector<TariffRow> rows;
            for (const auto& tariff : All<Tariff>(session)) {
                std::vector<TariffRateLine> lines;
                for (const auto& rate : rates)
                    if (rate.TariffId == tariff.Id)
                        lines.push_back(TariffRateLine{.Rate = rate,
                                                       .Pair = Label(names, rate.Origin) + " \u2192 " +
                                                               Label(names, rate.Destination)});
                rows.push_back(TariffRow{.Tariff = tariff,
                                         .Party = PartyName(session, tariff),
                                         .Lines = vt::ReadOnlyList<TariffRateLine>(std::move(lines))});
            }
            return vt::ReadOnlyList<TariffRow>(std::move(rows));
        });
    }

    RelayAnswer<vt::ReadOnlyList<OrganizationSummary>> PartyChoicesAsync(TariffDirection direction) override {
        using Result = vt::ReadOnlyList<OrganizationSummary>;
        // The direction decides who can be the party: income tariffs are for customers, and any
        // other direction is for vendors. An organization with several roles qualifies as long as
        // the needed one is among them.
        const auto role =
            direction == TariffDirection::Income ? OrganizationRole::Customer : OrganizationRole::Vendor;
        return m_store.Read([&](Session& session) -> Result {
            std::vector<OrganizationSummary> choices;
            for (auto& organization : All<OrganizationSummary>(session))
                if (std::ranges::find(organization.Roles, role) != organization.Roles.end())
                    choices.push_back(std::move(organization));
            return vt::ReadOnlyList<OrganizationSummary>(std::move(choices));
        });
    }

    RelayAnswer<vt::ReadOnlyList<Place>> MarketChoicesAsync() override {
        using Result = vt::ReadOnlyList<Place>;
        return m_store.Read(
            [](Session& session) -> Result { return vt::ReadOnlyList<Place>(All<Place>(session)); });
    }
};

class TariffCommandsPort final : public TariffCommandsHandler, PortContext {
public:
    using PortContext::PortContext;

    // Writes the draft's fields over the stored tariff, or over a new one. The status is not among
    // them: a new tariff starts as Draft, and an edit leaves the status for MoveAsync to change.
    RelayAnswer<TariffSaved> SaveAsync(TariffDraft draft, bool create) override {
        using Result = TariffSaved;
        if (!draft.Direction) return TariffSaved{.Refusal = "Say whether the tariff is income or cost."};
        if (DatesBackwards(draft.From, draft.To))
            return TariffSaved{.Refusal = "A tariff's last day is on or after its first."};
        return m_store.Write([&](Session& session) -> Result {
            // The party is looked up on every save, even when unchanged, so a tariff whose party
            // has gone can be saved only with another party or none.
            if (draft.PartyOrganizationId &&
                !session.Get(StoreKind<Z::OrganizationSummary>, *draft.PartyOrganizationId))
                return TariffSaved{.Refusal = "The tariff's party no longer exists."};
            Tariff tariff;
            if (create) {
                tariff = Tariff{.Id = NewId(session, Counters::Tariffs),
                                .Status = TariffStatus::Draft};
            } else {
                // An edit sent without an id gets the same refusal as one whose tariff has been
                // deleted.
                auto stored = draft.Id ? One<Tariff>(session, *draft.Id) : std::nullopt;
                if (!stored) return TariffSaved{.Refusal = "That tariff no longer exists."};
                // Starting from the stored copy keeps what the draft does not carry, the status
                // above all.
                tariff = *stored;
            }
            tariff.Direction = *draft.Direction;
            tariff.PartyOrganizationId = draft.PartyOrganizationId;
            // Brought to the standard locode form on saving, so that markets typed differently can
            // be compared once stored.
            tariff.Market = Place::NormaliseLocode(draft.Market);
            tariff.From = draft.From;
            tariff.To = draft.To;
            tariff.Note = vt::text::Trim(draft.Note);
            // Takes the previous stamp along with the clock, so it must run after the stored
            // tariff has been copied in.
            tariff.ChangedAt = Stamp(m_clock, tariff.ChangedAt);
            Keep(session, tariff.Id, tariff);
            return TariffSaved{.Tariff = tariff};
        });
    }

    // Charge rating uses active tariffs alone, so moving a draft to Active is what lets its rates
    // price lines, and moving it on to Superseded or Archived takes them out again. The rates
    // themselves are not touched.
    RelayAnswer<TariffSaved> MoveAsync(std::string id, TariffStatus to) override {
        using Result = TariffSaved;
        return m_store.Write([&](Session& session) -> Result {
            auto tariff = One<Tariff>(session, id);
            if (!tariff) return TariffSaved{.Refusal = "That tariff no longer exists."};
            if (!MoveAllowed(tariff->Status, to))
                return TariffSaved{.Refusal = "A tariff that is " + vt::EnumName(tariff->Status) +
                                              " cannot become " + vt::EnumName(to) + "."};
            tariff->Status = to;
            tariff->ChangedAt = Stamp(m_clock, tariff->ChangedAt);
            Keep(session, id, *tariff);
            return TariffSaved{.Tariff = tariff};
        });
    }

    // The answer is the refusal: a text when the tariff stays, an empty optional when it has been
    // deleted.
    RelayAnswer<std::optional<std::string>> DeleteAsync(std::string id) override {
        using Result = std::optional<std::string>;
        return m_store.Write([&](Session& session) -> Result {
            if (!session.Get(StoreKind<Z::Tariff>, id))
                return std::optional<std::string>("That tariff no longer exists.");
            // Rates point to their tariff by id. Deleting it under them would leave rates that
            // still show in the lists but that rating skips, so a single rate is enough to refuse.
            const auto rates = std::ranges::count_if(All<Rate>(session),
                                                     [&](const Rate& rate) { return rate.TariffId == id; });
            if (rates > 0) return Result(std::optional(TariffRules::RatesOnIt(static_cast<int32_t>(rates))));
            Remove<Z::Tariff>(session, id);
            return Result();
        });
    }
};

} // namespace

// Queries and commands are registered as separate ports, each built on the same relay, so they
// work on the same stored records.
void ServeCommercialPorts(ZiverurRelay& relay, RelayDispatch& dispatch) {
    ServeLaneQueries(dispatch, std::make_shared<LaneQueriesPort>(relay));
    ServeLaneCommands(dispatch, std::make_shared<LaneCommandsPort>(relay));
    ServeRateQueries(dispatch, std::make_shared<RateQueriesPort>(relay));
    ServeRateCommands(dispatch, std::make_shared<RateCommandsPort>(relay));
    ServeTariffQueries(dispatch, std::make_shared<TariffQueriesPort>(relay));
    ServeTariffCommands(dispatch, std::make_shared<TariffCommandsPort>(relay));
}

} // namespace Vantrel::Install::Relay
