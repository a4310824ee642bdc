/*
 * Registers the handlers that answer the lane, rate and tariff ports on a relay. A handler unpacks
 * its JSON arguments, does its work inside one store Read or Write, and returns the reply as JSON
 * text. The three kinds lean on each other: rates name a tariff by id, the lane list counts the
 * rates that fit each lane, and the tariff list shows the rates it holds. Saves therefore check
 * that the records they name exist. A failed save comes back as a Refusal in its result, while
 * deleting a lane or rate throws RelayRefusal.
 */
#include "ReferenceRelays.h"

#include "../RelaySupport.h"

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

namespace Carrowen::Install {

namespace {

using namespace Vantrel::Ziverur::Application;

// Both bounds are inclusive and a missing bound is open. A rate from 1 March to 31 March is in
// force on 31 March and not on 1 April; one with no To stays in force from its first day on.
bool InForce(const Rate& rate, vt::DateOnly day) {
    return (!rate.From || *rate.From <= day) && (!rate.To || day <= *rate.To);
}

// A missing end matches nothing. Type and Ref must both agree, so a port and a terminal that
// happen to share a reference are not confused.
bool Ends(const std::optional<RateEndpoint>& end, RateEndpointType type, std::string_view ref) {
    return end && end->Type == type && end->Ref == ref;
}

// The rates in force today on active tariffs that run a lane's way.
int32_t ActiveRates(const Lane& lane, const std::vector<Rate>& rates,
                    const std::map<std::string, Tariff, std::less<>>& tariffs, vt::DateOnly today) {
    // DestinationRef holds a zone's id or a terminal's id depending on the lane's kind, so the
    // kind decides which type of rate end it is compared with. Kinds other than Zone are compared
    // as terminals.
    const auto destination = lane.DestinationKind == LaneDestinationKind::Zone ? RateEndpointType::Zone
                                                                               : RateEndpointType::Terminal;
    return static_cast<int32_t>(std::ranges::count_if(rates, [&](const Rate& rate) {
        auto tariff = Find(tariffs, rate.TariffId);
        // A rate whose tariff is not found is left out. The origin may be the lane's own terminal
        // or its port, so one rate from a port counts for the lanes of several terminals there.
        // The destination has no such fallback and must match exactly. The "or" keeps a rate to
        // one count for a lane.
        return tariff && tariff->Status == TariffStatus::Active && InForce(rate, today) &&
               (Ends(rate.Origin, RateEndpointType::Terminal, lane.OriginTerminalId) ||
                Ends(rate.Origin, RateEndpointType::Port, lane.PortLocode)) &&
               Ends(rate.Destination, destination, lane.DestinationRef);
    }));
}

// Reads three whole record kinds to build the lookup, so callers that label many rows build it
// once per session and reuse it. Ports are keyed by locode, terminals and zones by id, matching
// what a rate end's Ref holds for its type.
RateEndpointNames Names(const Session& session) {
    vt::OrderedMap<std::string, std::string> ports, terminals, zones;
    for (const auto& place : All<Place>(session, "place"))
        ports.Set(place.Locode, place.Name);
    for (const auto& terminal : All<Terminal>(session, "terminal"))
        terminals.Set(terminal.Id, terminal.Name);
    for (const auto& zone : All<Zone>(session, "zone"))
        zones.Set(zone.Id, zone.Name);
    return RateEndpointNames{
        .Ports = std::move(ports), .Terminals = std::move(terminals), .Zones = std::move(zones)};
}

// An absent end gives empty text, which lets the list handlers label a rate without first testing
// its ends.
std::string Label(const RateEndpointNames& names, const std::optional<RateEndpoint>& end) {
    return end ? names.Label(*end) : std::string();
}

// Empty when there is no tariff or the tariff names no party. When the party's organization is not
// found, its id is shown instead, so the row still tells which party was meant. Each call with a
// party looks it up in the store again.
std::string PartyName(const Session& session, const std::optional<Tariff>& tariff) {
    if (!tariff || !tariff->PartyOrganizationId) return {};
    auto organization = One<OrganizationSummary>(session, "organization", *tariff->PartyOrganizationId);
    return organization ? organization->Name : *tariff->PartyOrganizationId;
}

// True only when both days are given and the last is before the first. 10 May to 9 May is
// backwards; 10 May to 10 May is a valid single day, and a range open at either end passes.
bool DatesBackwards(const std::optional<vt::DateOnly>& from, const std::optional<vt::DateOnly>& to) {
    return from && to && *to < *from;
}

// The handlers keep references to the relay and the store, so both must outlive the registrations.
void AddLanes(ZiverurRelay& relay, InstallStore& store) {
    relay.Add("ILaneQueries", "ListAsync", "05a56cb91f083d6e", [&relay, &store](const vt::json::Value&) {
        // Taken once before the read, so the rates of every lane in the list are judged against
        // the same day.
        const auto today = relay.Today();
        return store.Read([&](Session& session) {
            // Loaded once ahead of the loop, since every lane looks into these maps and
            // ActiveRates goes through the whole rate list for each lane.
            const auto terminals = ById<Terminal>(session, "terminal");
            const auto places = ById<Place>(session, "place");
            const auto tariffs = ById<Tariff>(session, "tariff");
            const auto rates = All<Rate>(session, "rate");
            std::vector<LaneRow> rows;
            // Destination is looked up only for a Facility lane, because a zone lane's
            // DestinationRef is not a terminal id. An origin or port that is not found leaves its
            // part of the row empty and the lane is still listed.
            for (const auto& lane : All<Lane>(session, "lane"))
                rows.push_back(LaneRow{.Lane = lane,
                                       .Origin = Find(terminals, lane.OriginTerminalId),
                                       .Destination = lane.DestinationKind == LaneDestinationKind::Facility
                                                          ? Find(terminals, lane.DestinationRef)
                                                          : std::nullopt,
                                       .Port = Find(places, lane.PortLocode),
                                       .ActiveRates = ActiveRates(lane, rates, tariffs, today)});
            return Out(vt::ReadOnlyList<LaneRow>(std::move(rows)));
        });
    });
    relay.Add("ILaneQueries", "TerminalChoicesAsync", "cffa8d6f06db40a8", [&store](const vt::json::Value&) {
        return store.Read([](Session& session) {
            return Out(vt::ReadOnlyList<Terminal>(All<Terminal>(session, "terminal")));
        });
    });
    relay.Add("ILaneQueries", "PortChoicesAsync", "06ab7fef006ce3c7", [&store](const vt::json::Value&) {
        return store.Read(
            [](Session& session) { return Out(vt::ReadOnlyList<Place>(All<Place>(session, "place"))); });
    });

    relay.Add("ILaneCommands", "SaveAsync", "33bf0bf9826008e3", [&store](const vt::json::Value& args) {
        auto lane = Arg<Lane>(args, "lane");
        const bool create = Arg<bool>(args, "create");
        // The code is the record's key, so it is brought to one form before any test or lookup: "
        // la1 " and "LA1" are the same lane. Trimming first also makes a code or name of blanks
        // count as empty below.
        lane.Code = vt::text::ToUpperInvariant(vt::text::Trim(lane.Code));
        lane.Name = vt::text::Trim(lane.Name);
        if (lane.Code.empty()) return Out(LaneSaved{.Refusal = "A lane needs its code."});
        if (lane.Name.empty()) return Out(LaneSaved{.Refusal = "A lane needs its name."});
        // Miles may be left out, and zero is accepted; only a given negative number is refused.
        if (lane.Miles && *lane.Miles < 0)
            return Out(LaneSaved{.Refusal = "A lane's miles are zero or more."});
        return store.Write([&](Session& session) {
            // The create flag must agree with what is stored. Without this test a create could
            // overwrite an existing lane, and an edit could bring back one that has been deleted
            // meanwhile.
            const bool exists = session.Get("lane", lane.Code).has_value();
            if (create && exists) return Out(LaneSaved{.Refusal = "Lane " + lane.Code + " already exists."});
            if (!create && !exists)
                return Out(LaneSaved{.Refusal = "Lane " + lane.Code + " no longer exists."});
            auto origin = One<Terminal>(session, "terminal", lane.OriginTerminalId);
            if (!origin) return Out(LaneSaved{.Refusal = "A lane starts at a terminal: pick its origin."});
            // A lane sent without a port takes that of its origin terminal. This has to come
            // before the route checks, which are given the port, and the filled value is what gets
            // stored.
            if (lane.PortLocode.empty()) lane.PortLocode = origin->PortLocode;
            if (lane.DestinationKind == LaneDestinationKind::Zone) {
                if (!session.Get("zone", lane.DestinationRef))
                    return Out(LaneSaved{.Refusal = "Pick the zone the lane ends in."});
                // The route rule is asked as for a Facility, so a zone lane passes the same route
                // check as a lane ending at one. The zone itself has already been checked above.
                if (auto refusal =
                        LaneRules::RouteRefusal(origin, lane.PortLocode, LaneDestinationKind::Facility))
                    return Out(LaneSaved{.Refusal = refusal});
            } else {
                if (auto refusal = LaneRules::RouteRefusal(origin, lane.PortLocode, lane.DestinationKind))
                    return Out(LaneSaved{.Refusal = refusal});
                // An empty destination is let through here; only a named terminal must exist.
                if (!lane.DestinationRef.empty() && !session.Get("terminal", lane.DestinationRef))
                    return Out(LaneSaved{.Refusal = "The lane's destination terminal no longer exists."});
            }
            Keep(session, "lane", lane.Code, lane);
            // The reply carries the lane as stored, with its code upper-cased, its texts trimmed
            // and its port filled in, which can differ from what the caller sent.
            return Out(LaneSaved{.Lane = lane});
        });
    });
    relay.Add("ILaneCommands", "DeleteAsync", "25310adbd48b5278", [&store](const vt::json::Value& args) {
        // Used as given, without the trimming and upper-casing that saving does, so the caller
        // passes the code in its stored form.
        const auto code = Arg<std::string>(args, "code");
        return store.Write([&](Session& session) {
            if (!session.Get("lane", code)) throw RelayRefusal("Lane " + code + " no longer exists.");
            // Bookings and orders hold the lane's code, so removing a lane still in use would
            // leave them naming nothing. Both are counted before deciding so the message can give
            // both numbers: 2 bookings and 3 orders make 5, and the lane stays.
            const auto bookings =
                std::ranges::count_if(All<Booking>(session, "booking"),
                                      [&](const Booking& booking) { return booking.LaneCode == code; });
            const auto orders = std::ranges::count_if(
                All<Order>(session, "order"), [&](const Order& order) { return order.LaneCode == code; });
            if (bookings + orders > 0)
                throw RelayRefusal("Lane " + code + " is on " + std::to_string(bookings) + " bookings and " +
                                   std::to_string(orders) + " orders; it stays while they name it.");
            session.Remove("lane", code);
            // The JSON text for a reply without a value; a refused delete has thrown before
            // reaching here.
            return std::string("null");
        });
    });
}

// The save handler copies the clock, so the reference passed in need not last beyond this call.
// The store is held by reference and must.
void AddRates(ZiverurRelay& relay, InstallStore& store, const ZiverurRelay::Clock& clock) {
    relay.Add("IRateQueries", "ListAsync", "64b4e1e7818b905b", [&store](const vt::json::Value&) {
        return store.Read([](Session& session) {
            const auto names = Names(session);
            const auto tariffs = ById<Tariff>(session, "tariff");
            // Holds the name lookup by reference, which is enough because it is used only inside
            // this read.
            const auto name = [&](const RateEndpoint& end) { return names.Label(end); };
            std::vector<RateRow> rows;
            for (const auto& rate : All<Rate>(session, "rate")) {
                // A rate whose tariff is not found still gets its row, with an empty tariff and an
                // empty party name.
                auto tariff = Find(tariffs, rate.TariffId);
                rows.push_back(RateRow{.Rate = rate,
                                       .Tariff = tariff,
                                       .OriginLabel = Label(names, rate.Origin),
                                       .DestinationLabel = Label(names, rate.Destination),
                                       .ReturnLabel = RateRules::ReturnLabel(rate, name),
                                       .PartyName = PartyName(session, tariff)});
            }
            return Out(vt::ReadOnlyList<RateRow>(std::move(rows)));
        });
    });
    relay.Add("IRateQueries", "AllAsync", "91d33ac78090cadc", [&store](const vt::json::Value&) {
        return store.Read(
            [](Session& session) { return Out(vt::ReadOnlyList<Rate>(All<Rate>(session, "rate"))); });
    });
    relay.Add("IRateQueries", "ChoicesAsync", "e24675a81236edd3", [&store](const vt::json::Value&) {
        return store.Read([](Session& session) {
            std::vector<ChargeCodeSummary> charges;
            // Retired charge codes are not offered as choices. The records can be moved out
            // because the loop owns the list that was just read.
            for (auto& code : All<ChargeCodeSummary>(session, "chargeCode"))
                if (!code.IsRetired) charges.push_back(std::move(code));
            return Out(
                RateChoices{.Tariffs = vt::ReadOnlyList<Tariff>(All<Tariff>(session, "tariff")),
                            .Charges = vt::ReadOnlyList<ChargeCodeSummary>(std::move(charges)),
                            .Ports = vt::ReadOnlyList<Place>(All<Place>(session, "place")),
                            .Terminals = vt::ReadOnlyList<Terminal>(All<Terminal>(session, "terminal")),
                            .Zones = vt::ReadOnlyList<Zone>(All<Zone>(session, "zone"))});
        });
    });
    relay.Add("IRateQueries", "NamesAsync", "3207b1313e864bae", [&store](const vt::json::Value&) {
        return store.Read([](Session& session) { return Out(Names(session)); });
    });

    relay.Add("IRateCommands", "SaveAsync", "906af753ddca32ec", [&store, clock](const vt::json::Value& args) {
        auto rate = Arg<Rate>(args, "rate");
        const bool create = Arg<bool>(args, "create");
        // Checked before the write begins, as the rate alone decides it. An end that is present
        // but not complete is refused like a missing one.
        if (!rate.Origin || !rate.Origin->Complete() || !rate.Destination || !rate.Destination->Complete())
            return Out(RateSaved{.Refusal = "A rate needs both its ends."});
        if (DatesBackwards(rate.From, rate.To))
            return Out(RateSaved{.Refusal = "A rate's last day is on or after its first."});
        return store.Write([&](Session& session) {
            if (!session.Get("tariff", rate.TariffId))
                return Out(RateSaved{.Refusal = "Pick the tariff the rate belongs to."});
            // The rate may name its charge by code or by id. Retired charges are accepted here
            // although the choices leave them out, so an existing rate on a retired charge can
            // still be edited.
            if (std::ranges::none_of(All<ChargeCodeSummary>(session, "chargeCode"), [&](const ChargeCodeSummary& code) {
                    return code.Code == rate.ChargeCode || code.Id == rate.ChargeCode;
                }))
                return Out(RateSaved{.Refusal = "Pick the rate's charge code."});
            std::optional<vt::DateTimeOffset> prior;
            if (create) {
                // The id is built from the store's counter: if Next gives 7, the rate becomes
                // R-5007. Any id sent with a new rate is replaced. This comes before the duplicate
                // check, which tells the rate from the others by its id.
                rate.Id = "R-" + std::to_string(5000 + session.Next("rate"));
            } else {
                auto stored = One<Rate>(session, "rate", rate.Id);
                if (!stored) return Out(RateSaved{.Refusal = "Rate " + rate.Id + " no longer exists."});
                // The caller must send back the ChangedAt it read. If someone else has saved the
                // rate since, the stored stamp differs and the save is refused, so their change is
                // not silently overwritten.
                if (stored->ChangedAt != rate.ChangedAt) return Out(RateSaved{.Refusal = Stale("rate")});
                prior = stored->ChangedAt;
            }
            auto others = All<Rate>(session, "rate");
            // The rate's own stored record is taken out first; otherwise an edit that leaves its
            // ends and days alone could be refused as a duplicate of itself.
            std::erase_if(others, [&](const Rate& other) { return other.Id == rate.Id; });
            if (auto duplicate = RateRules::DuplicateOf(rate, others))
                return Out(
                    RateSaved{.Refusal = "Rate " + duplicate->Id +
                                         " already prices this charge between these ends on these days."});
            // Set only after the stale check has compared the caller's stamp. An edit passes on
            // the stored stamp, a new rate has none. The reply holds the new stamp, which the
            // caller needs for its next save.
            rate.ChangedAt = Stamp(clock, prior);
            Keep(session, "rate", rate.Id, rate);
            return Out(RateSaved{.Rate = rate});
        });
    });
    relay.Add("IRateCommands", "DeleteAsync", "55d2a0baf7dafbe8", [&store](const vt::json::Value& args) {
        const auto id = Arg<std::string>(args, "id");
        return store.Write([&](Session& session) {
            // Remove tells whether there was such a rate, so no separate lookup is needed.
            if (!session.Remove("rate", id)) throw RelayRefusal("Rate " + id + " no longer exists.");
            return std::string("null");
        });
    });
}

// Statuses move one way only: a draft becomes active, an active tariff superseded, and each of the
// three can be archived. A draft cannot go straight to superseded, a move to the present status is
// refused, and Archived falls to the default, so nothing leaves it.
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

void AddTariffs(ZiverurRelay& relay, InstallStore& store, const ZiverurRelay::Clock& clock) {
    relay.Add("ITariffQueries", "ListAsync", "a7567edb01f24722", [&store](const vt::json::Value&) {
        return store.Read([](Session& session) {
            const auto names = Names(session);
            // Read once and gone through again for each tariff, so the work grows with tariffs
            // times rates: 20 tariffs and 300 rates make 6000 comparisons.
            const auto rates = All<Rate>(session, "rate");
            std::vector<TariffRow> rows;
            for (const auto& tariff : All<Tariff>(session, "tariff")) {
                std::vector<TariffRateLine> lines;
                // A tariff without rates keeps its row with an empty list of lines. A rate with a
                // missing end shows nothing on that side of the arrow.
                for (const auto& rate : rates)
                    if (rate.TariffId == tariff.Id)
                        lines.push_back(TariffRateLine{.Rate = rate,
                                                       .Pair = Label(names, rate.Origin) + " \u2192 " +
                                                               Label(names, rate.Destination)});
                rows.push_back(TariffRow{.Tariff = tariff,
                                         .Party = PartyName(session, tariff),
                                         .Lines = vt::ReadOnlyList<TariffRateLine>(std::move(lines))});
            }
            return Out(vt::ReadOnlyList<TariffRow>(std::move(rows)));
        });
    });
    relay.Add("ITariffQueries", "PartyChoicesAsync", "e9f9b72387fa261a",
              [&store](const vt::json::Value& args) {
                  const auto direction = Arg<TariffDirection>(args, "direction");
                  // An income tariff is charged to a customer and a cost tariff is paid to a
                  // vendor, so the direction picks the role. An organization with both roles
                  // appears in both lists.
                  const auto role = direction == TariffDirection::Income ? OrganizationRole::Customer
                                                                         : OrganizationRole::Vendor;
                  return store.Read([&](Session& session) {
                      std::vector<OrganizationSummary> choices;
                      for (auto& organization : All<OrganizationSummary>(session, "organization"))
                          if (std::ranges::find(organization.Roles, role) != organization.Roles.end())
                              choices.push_back(std::move(organization));
                      return Out(vt::ReadOnlyList<OrganizationSummary>(std::move(choices)));
                  });
              });
    relay.Add("ITariffQueries", "MarketChoicesAsync", "4e39be79d235cb4a", [&store](const vt::json::Value&) {
        return store.Read(
            [](Session& session) { return Out(vt::ReadOnlyList<Place>(All<Place>(session, "place"))); });
    });

    relay.Add(
        "ITariffCommands", "SaveAsync", "09fcddecd6d45047", [&store, clock](const vt::json::Value& args) {
            const auto draft = Arg<TariffDraft>(args, "draft");
            const bool create = Arg<bool>(args, "create");
            if (!draft.Direction)
                return Out(TariffSaved{.Refusal = "Say whether the tariff is income or cost."});
            if (DatesBackwards(draft.From, draft.To))
                return Out(TariffSaved{.Refusal = "A tariff's last day is on or after its first."});
            return store.Write([&](Session& session) {
                // The party is optional, but one that is named must exist.
                if (draft.PartyOrganizationId && !session.Get("organization", *draft.PartyOrganizationId))
                    return Out(TariffSaved{.Refusal = "The tariff's party no longer exists."});
                Tariff tariff;
                if (create) {
                    // Only a create sets the id and the Draft status; if Next gives 4, the id is
                    // TAR-104.
                    tariff = Tariff{.Id = "TAR-" + std::to_string(100 + session.Next("tariff")),
                                    .Status = TariffStatus::Draft};
                } else {
                    // An edit sent without an id gets the same refusal as one whose tariff is
                    // gone.
                    auto stored = draft.Id ? One<Tariff>(session, "tariff", *draft.Id) : std::nullopt;
                    if (!stored) return Out(TariffSaved{.Refusal = "That tariff no longer exists."});
                    // Starting from the stored record keeps what the lines below do not set, above
                    // all the id and the status. Saving an edit therefore cannot change the
                    // status; that goes through MoveAsync and its rules.
                    tariff = *stored;
                }
                tariff.Direction = *draft.Direction;
                tariff.PartyOrganizationId = draft.PartyOrganizationId;
                tariff.Market = Place::NormaliseLocode(draft.Market);
                tariff.From = draft.From;
                tariff.To = draft.To;
                tariff.Note = vt::text::Trim(draft.Note);
                tariff.ChangedAt = Stamp(clock, tariff.ChangedAt);
                Keep(session, "tariff", tariff.Id, tariff);
                return Out(TariffSaved{.Tariff = tariff});
            });
        });
    relay.Add(
        "ITariffCommands", "MoveAsync", "c9343e285bebdba7", [&store, clock](const vt::json::Value& args) {
            const auto id = Arg<std::string>(args, "id");
            const auto to = Arg<TariffStatus>(args, "to");
            return store.Write([&](Session& session) {
                auto tariff = One<Tariff>(session, "tariff", id);
                if (!tariff) return Out(TariffSaved{.Refusal = "That tariff no longer exists."});
                // Judged by the status stored now, not by what the caller last saw. If two users
                // activate the same draft, the second is refused because Active to Active is no
                // move.
                if (!MoveAllowed(tariff->Status, to))
                    return Out(TariffSaved{.Refusal = "A tariff that is " + vt::EnumName(tariff->Status) +
                                                      " cannot become " + vt::EnumName(to) + "."});
                tariff->Status = to;
                tariff->ChangedAt = Stamp(clock, tariff->ChangedAt);
                Keep(session, "tariff", id, *tariff);
                return Out(TariffSaved{.Tariff = tariff});
            });
        });
    relay.Add("ITariffCommands", "DeleteAsync", "62aec1dc7ca28718", [&store](const vt::json::Value& args) {
        const auto id = Arg<std::string>(args, "id");
        return store.Write([&](Session& session) {
            // Unlike the lane and rate deletes, a refusal here is returned as text and not thrown.
            // The caller tells success by the null reply.
            if (!session.Get("tariff", id))
                return Out(std::optional<std::string>("That tariff no longer exists."));
            const auto rates = std::ranges::count_if(All<Rate>(session, "rate"),
                                                     [&](const Rate& rate) { return rate.TariffId == id; });
            // Rates name their tariff by id, so a tariff keeps its place until its last rate is
            // deleted or moved to another tariff.
            if (rates > 0) return Out(std::optional(TariffRules::RatesOnIt(static_cast<int32_t>(rates))));
            session.Remove("tariff", id);
            return std::string("null");
        });
    });
}

} // namespace

// Lanes take no clock because saving one sets no change stamp, unlike rates and tariffs.
void AddCommercialRelays(ZiverurRelay& relay, InstallStore& store, const ZiverurRelay::Clock& clock) {
    AddLanes(relay, store);
    AddRates(relay, store, clock);
    AddTariffs(relay, store, clock);
}

} // namespace Carrowen::Install
