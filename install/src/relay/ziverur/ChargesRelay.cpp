// Charges: the charge lines of bookings and orders, the charge codes, payees and party contacts the
// editors offer, and the rating of charge lines against the rates of a lane and a customer.

#include "Install/Serving/Ziverur/Application/ChargeRatingHandler.h"
#include "Install/Serving/Ziverur/Application/ChargedRecordQueriesHandler.h"
#include "relay/FreshIds.h"
#include "relay/ziverur/Charges.h"
#include "relay/ziverur/Field.h"
#include "relay/ziverur/Ports.h"

#include "Ziverur/Application/ChargeCodeSummary.h"
#include "Ziverur/Application/Lane.h"
#include "Ziverur/Application/Rate.h"
#include "Ziverur/Application/RateRules.h"
#include "Ziverur/Application/RatedLine.h"
#include "Ziverur/Application/RatingInput.h"
#include "Ziverur/Application/Tariff.h"

#include <algorithm>
#include <array>
#include <set>

namespace Vantrel::Install::Relay {

using namespace Vantrel::Ziverur::Application;

// The storage key is built from the owner's ref and the line number and leaves the kind out, so
// charges read under a ref are still tested for both kind and exact ref.
std::vector<Charge> ChargesOwnedBy(const Session& session, ChargeOwnerKind kind, std::string_view ref) {
    std::vector<Charge> charges;
    for (auto& charge : AllUnder<Charge>(session, ref))
        if (charge.OwnerKind == kind && charge.OwnerRef == ref) charges.push_back(std::move(charge));
    return charges;
}

// Charges are keyed by their present owner, so finding where they came from takes a scan of every
// charge. MovedFrom holds just the last owner: a charge moved from A to B and then to C is found
// under B, not under A.
std::vector<Charge> ChargesMovedFrom(const Session& session, std::string_view ref) {
    std::vector<Charge> charges;
    for (auto& charge : All<Charge>(session))
        if (charge.MovedFrom && *charge.MovedFrom == ref) charges.push_back(std::move(charge));
    return charges;
}

// The key follows OwnerRef and Line. Whoever changes either on a stored charge must remove the old
// entry first, as MoveCharges does, or the charge stays under both keys.
void KeepCharge(Session& session, const Charge& charge) {
    Keep(session, LineKey(charge.OwnerRef, charge.Line), charge);
}

// Charges go whatever their state, invoiced ones included; a caller that must keep those has to
// check beforehand. The loop runs over a copied list, so removing entries does not disturb it.
void RemoveCharges(Session& session, ChargeOwnerKind kind, std::string_view ref) {
    for (const auto& charge : ChargesOwnedBy(session, kind, ref))
        Remove<Z::Charge>(session, LineKey(charge.OwnerRef, charge.Line));
}

// An id is the owner's ref, a colon and a number from the shared charge sequence: ref B7 and
// number 12 give "B7:12". Ids stored under the ref are ruled out here, for owners of either kind;
// `taken` rules out those the store cannot show, such as lines removed earlier in the same save.
std::string NewChargeId(Session& session, std::string_view ownerRef,
                        const std::function<bool(const std::string&)>& taken) {
    std::set<std::string, std::less<>> held;
    for (auto& charge : AllUnder<Charge>(session, ownerRef))
        held.insert(std::move(charge.Id));
    return FreshId(
        session, ChargeSequence, [&](int64_t n) { return std::string(ownerRef) + ":" + std::to_string(n); },
        [&](const std::string& id) { return held.contains(id) || taken(id); });
}

// Gives charges that share an id an id of their own. The first pass must see every readable charge
// before any id is drawn, because both the sequence and the set of held ids depend on the whole
// store. Entries that cannot be read are passed over and left as they are.
void MendChargeIds(Session& session) {
    std::vector<std::pair<std::string, Charge>> charges;
    for (const auto& [key, json] : session.List(StoreKind<Charge>))
        if (auto charge = Readable<Charge>(key, json)) charges.emplace_back(key, std::move(*charge));
    int64_t highest = 0;
    std::set<std::string, std::less<>> held;
    // `ids` runs parallel to `charges`, so a position reported by Repeats is also the position of
    // the charge to change.
    std::vector<std::string> ids;
    for (const auto& [key, charge] : charges) {
        held.insert(charge.Id);
        ids.push_back(charge.Id);
        if (const auto number = NumberAfter(charge.Id, ":")) highest = std::max(highest, *number);
    }
    // With ids A:3, A:3 and B:9 the highest number is 9. The sequence is told of it before the
    // loop below draws new ids, so that numbering does not start among those in use.
    session.Reach(ChargeSequence, highest);
    for (const auto at : Repeats(ids)) {
        auto& [key, charge] = charges[at];
        charge.Id = NewChargeId(session, charge.OwnerRef, [&](const std::string& id) { return held.contains(id); });
        held.insert(charge.Id);
        // Saved under the key it was listed by, since only the id changes and not the owner or
        // line.
        Keep(session, key, charge);
    }
}

namespace {

int32_t NextLine(const std::vector<Charge>& charges) {
    int32_t line = 0;
    for (const auto& charge : charges)
        line = std::max(line, charge.Line);
    return line + 1;
}

} // namespace

// ProductWithin gives nothing when the product is out of range; that becomes a refusal the user
// can act on, so no charge is stored with an amount that does not fit.
vt::Decimal ChargeAmount(const vt::Decimal& qty, const vt::Decimal& rate) {
    if (auto amount = ProductWithin(qty, rate)) return *amount;
    throw Refused("A charge line of " + qty.ToString() + " at " + rate.ToString() +
                  " comes to more than the book takes; amounts stay below 1,000,000,000,000,000,000,000, so enter a "
                  "smaller quantity or rate.");
}

// The line is named by its description, or by its charge code id when that is empty. Quantity is
// tested before rate, so a line failing on both is refused for its quantity. The loop takes each
// refusal by copy because the elements of an initializer list are const and could not be moved
// from.
void CheckChargePlaces(const ChargeLineInput& line) {
    const auto name = "The charge line " + (line.Description.empty() ? line.ChargeCodeId : line.Description);
    for (auto refusal : {PlacesRefusal(name, "quantity", line.Qty, QuantityPlaces),
                         PlacesRefusal(name, "rate", line.Rate, RatePlaces)})
        if (refusal) throw Refused(std::move(*refusal));
}

// Replaces the owner's pending lines with the ones sent: a pending line left out is thereby
// deleted, while an invoiced line stays whether sent or not. Refused may be thrown after the
// pending lines are removed, so the caller must run this in a write that is dropped as a whole on
// a throw.
void SaveCharges(Session& session, ChargeOwnerKind kind, std::string_view ref,
                 const vt::ReadOnlyList<ChargeLineInput>& lines) {
    auto stored = ChargesOwnedBy(session, kind, ref);
    int32_t next = NextLine(stored);
    for (const auto& charge : stored)
        if (charge.State == ChargeState::Pending)
            Remove<Z::Charge>(session, LineKey(charge.OwnerRef, charge.Line));
    // The ids of the stored lines and of the lines this save keeps: a new line takes none of them.
    std::set<std::string, std::less<>> held, sent;
    // Needed because the pending lines have just left the store, where NewChargeId would otherwise
    // find their ids. A new line sent ahead of a kept one could take the kept one's id.
    for (const auto& charge : stored)
        held.insert(charge.Id);
    for (const auto& input : lines) {
        // An id that matches none of this owner's stored lines counts as no id: the line is
        // treated as new and gets a fresh id and line number.
        auto prior = input.Id
                         ? std::ranges::find_if(stored, [&](const Charge& c) { return c.Id == *input.Id; })
                         : stored.end();
        if (prior != stored.end() && !sent.insert(prior->Id).second)
            throw Refused("The charge line " + prior->Id + " is sent twice; reopen the " +
                          (kind == ChargeOwnerKind::Quote ? "quote" : "booking") + " and save it again.");
        // An invoiced line is left exactly as stored; whatever edits were sent for it are ignored
        // without a refusal.
        if (prior != stored.end() && prior->State == ChargeState::Invoiced) continue;
        // A line kept before the places were held to the book's is saved again as it stands.
        if (prior == stored.end() || prior->Qty != input.Qty || prior->Rate != input.Rate) CheckChargePlaces(input);
        const int32_t line = prior != stored.end() ? prior->Line : next++;
        auto id = prior != stored.end()
                      ? prior->Id
                      : NewChargeId(session, ref, [&](const std::string& candidate) { return held.contains(candidate); });
        // Has to come before the id is moved into the charge below, which leaves the string
        // unspecified.
        held.insert(id);
        // The amount is worked out again from quantity and rate on each save rather than taken
        // from the input. MovedFrom comes from the stored line, since it would otherwise be lost
        // on the first edit after a move.
        KeepCharge(session, Charge{.Id = std::move(id),
                                   .OwnerKind = kind,
                                   .OwnerRef = std::string(ref),
                                   .Line = line,
                                   .ChargeCodeId = input.ChargeCodeId,
                                   .Scope = input.Scope,
                                   .Direction = input.Direction,
                                   .Amount = ChargeAmount(input.Qty, input.Rate),
                                   .Provenance = input.Provenance.value_or("Unrated"),
                                   .MovedFrom = prior != stored.end() ? prior->MovedFrom : std::nullopt,
                                   .Description = input.Description,
                                   .Qty = input.Qty,
                                   .Unit = input.Unit,
                                   .Rate = input.Rate,
                                   .PayeeId = input.PayeeId,
                                   .ContainerLineId = input.ContainerLineId});
    }
}

void MoveCharges(Session& session, ChargeOwnerKind fromKind, std::string_view fromRef, ChargeOwnerKind toKind,
                 std::string_view toRef) {
    auto target = ChargesOwnedBy(session, toKind, toRef);
    int32_t next = NextLine(target);
    std::set<std::string, std::less<>> given;
    for (auto charge : ChargesOwnedBy(session, fromKind, fromRef)) {
        // Must come before OwnerRef and Line change, because the old key is built from them.
        Remove<Z::Charge>(session, LineKey(charge.OwnerRef, charge.Line));
        charge.MovedFrom = charge.OwnerRef;
        charge.OwnerKind = toKind;
        charge.OwnerRef = std::string(toRef);
        charge.Line = next++;
        charge.Id = NewChargeId(session, toRef, [&](const std::string& id) { return given.contains(id); });
        given.insert(charge.Id);
        KeepCharge(session, charge);
    }
}

namespace {

// Ignores case byte by byte; texts of different length are unequal. The characters are taken as
// unsigned because std::toupper is undefined for negative values.
bool SameText(std::string_view a, std::string_view b) {
    return std::ranges::equal(
        a, b, [](unsigned char x, unsigned char y) { return std::toupper(x) == std::toupper(y); });
}

// Both ends are inclusive and a missing end is open: from 10 to 20 takes in day 20 but not 21.
bool Within(vt::DateOnly day, const std::optional<vt::DateOnly>& from,
            const std::optional<vt::DateOnly>& to) {
    return (!from || *from <= day) && (!to || day <= *to);
}

// Where a lane ends, as a rate end: the zone of a zone lane, the terminal of a facility lane.
RateEndpoint DestinationOf(const Lane& lane) {
    return RateEndpoint{.Type = lane.DestinationKind == LaneDestinationKind::Zone ? RateEndpointType::Zone
                                                                                  : RateEndpointType::Terminal,
                        .Ref = lane.DestinationRef};
}

// Whether a rate's end fits the lane: a terminal origin is the lane's origin terminal and a terminal
// destination its destination terminal; a port is the lane's port; any other end is where the lane ends.
// An end the rate leaves open fits every lane.
bool EndFits(const std::optional<RateEndpoint>& end, const Lane& lane, bool destination) {
    if (!end) return true;
    switch (end->Type) {
    case RateEndpointType::Port:
        return SameText(end->Ref, lane.PortLocode);
    case RateEndpointType::Terminal:
        return destination ? end->Key() == DestinationOf(lane).Key() : end->Ref == lane.OriginTerminalId;
    case RateEndpointType::City:
    case RateEndpointType::Site:
    case RateEndpointType::Zone:
        // `destination` plays no part here, so a zone or site given as the rate's origin is also
        // compared with where the lane ends. For those two a matching ref is enough whatever kind
        // of place the lane ends in; a city needs the whole key to match.
        return end->Key() == DestinationOf(lane).Key() ||
               (end->Type != RateEndpointType::City && end->Ref == lane.DestinationRef);
    }
    return false;
}

// The price per unit the rate gives a line of this size on this lane; none when it cannot price it.
std::optional<vt::Decimal> PriceOf(const Rate& rate, const Lane& lane, std::string_view size) {
    switch (rate.Price.Basis) {
    case PriceBasis::Flat:
        return rate.Price.Flat;
    case PriceBasis::ContainerScale:
        // The first step for the size wins, ignoring case. A size without a step leaves the rate
        // unable to price the line; there is no fall back to another size.
        for (const auto& step : rate.Price.ScaleList())
            if (SameText(step.Equipment, size)) return step.Amount;
        return std::nullopt;
    case PriceBasis::PerMile: {
        if (!rate.Price.PerMile || !lane.Miles) return std::nullopt;
        // A rate too large to multiply by the distance prices nothing.
        auto amount = ProductWithin(*rate.Price.PerMile, vt::Decimal(*lane.Miles));
        if (!amount) return std::nullopt;
        // The minimum applies to the whole distance, not to each mile: 2.50 over 40 miles is 100,
        // which a minimum of 150 raises to 150.
        if (rate.Price.Minimum && amount < *rate.Price.Minimum) amount = *rate.Price.Minimum;
        return amount;
    }
    }
    return std::nullopt;
}

// Pairs what the user is shown with its sort key. Pairs compare first part first, so a customer's
// own tariff at {0, 5} goes before a standard one at {1, 1}.
struct Candidate {
    RateResolution Resolution;
    // The customer's own tariff before the standard one, then the more specific door end.
    std::pair<int, int32_t> Order;
};

// Sifts the rates down to those that apply today, ranks them, and prices the line only when one
// stands alone at the top. Every other outcome returns `unrated`: with a refusal when nothing
// could fit, or with candidates and no refusal when several tie.
RatedLine RateLine(const RatingInput& input, const std::optional<Lane>& lane, std::string_view laneCode,
                   std::string_view customerId, const std::optional<ChargeCodeSummary>& code,
                   const std::vector<Rate>& rates, const std::map<std::string, Tariff, std::less<>>& tariffs,
                   vt::DateOnly today) {
    RatedLine unrated{.Key = input.Key, .Provenance = "Unrated"};
    if (!code) {
        unrated.Refusal = "Charge code " + input.ChargeCodeId + " is not on the books.";
        return unrated;
    }
    if (!lane) {
        unrated.Refusal = laneCode.empty() ? "The record has no lane to rate on."
                                           : "Lane " + std::string(laneCode) + " is not on the books.";
        return unrated;
    }
    std::vector<Candidate> fits;
    for (const auto& rate : rates) {
        // A rate may name its charge by code, where case is ignored, or by id, which must match
        // exactly.
        if (!SameText(rate.ChargeCode, code->Code) && rate.ChargeCode != code->Id) continue;
        if (!Within(today, rate.From, rate.To)) continue;
        // The tariff has to be income, active and within its own dates, besides the rate being
        // within its dates. A rate whose tariff cannot be found is skipped.
        auto tariff = Find(tariffs, rate.TariffId);
        if (!tariff || tariff->Direction != TariffDirection::Income ||
            tariff->Status != TariffStatus::Active || !Within(today, tariff->From, tariff->To))
            continue;
        if (!tariff->IsStandard() && tariff->PartyOrganizationId != std::string(customerId)) continue;
        if (!EndFits(rate.Origin, *lane, false) || !EndFits(rate.Destination, *lane, true)) continue;
        auto amount = PriceOf(rate, *lane, input.Size);
        if (!amount) continue;
        const auto door = RateRules::DoorEnd(rate);
        const auto matched = door ? *door : rate.Origin ? *rate.Origin : RateEndpoint{};
        // A rate without a rank of its own takes that of its origin, and failing that 9. Lower
        // ranks sort first.
        const auto rank = RateRules::Rank(rate).value_or(RateRules::Rank(rate.Origin).value_or(9));
        fits.push_back(Candidate{.Resolution = RateResolution{.RateId = rate.Id,
                                                              .TariffId = rate.TariffId,
                                                              .Rank = rank,
                                                              .MatchedEnd = matched,
                                                              .Basis = rate.Price.Basis,
                                                              .Amount = *amount,
                                                              .Origin = rate.Origin,
                                                              .Destination = rate.Destination,
                                                              .From = rate.From,
                                                              .To = rate.To},
                                 .Order = {tariff->IsStandard() ? 1 : 0, rank}});
    }
    if (fits.empty()) {
        unrated.Refusal = "No rate for " + code->Code + " fits lane " + lane->Code + ".";
        return unrated;
    }
    // Stable, so that rates level on both parts stay in the order they were read and the user's
    // list does not shuffle.
    std::ranges::stable_sort(fits, [](const Candidate& a, const Candidate& b) { return a.Order < b.Order; });
    std::vector<RateResolution> candidates;
    for (const auto& fit : fits)
        candidates.push_back(fit.Resolution);
    // One rate ahead of the rest wins; rates level at the top are for the user to pick from.
    if (fits.size() == 1 || fits[0].Order < fits[1].Order)
        return RatedLine{.Key = input.Key,
                         .Rate = fits[0].Resolution.Amount,
                         .Provenance = "Rated by " + fits[0].Resolution.RateId,
                         .Candidates = vt::ReadOnlyList<RateResolution>(std::move(candidates))};
    unrated.Candidates = vt::ReadOnlyList<RateResolution>(std::move(candidates));
    return unrated;
}

} // namespace

vt::ReadOnlyList<Charge> OwnedCharges(InstallStore& store, ChargeOwnerKind kind, const std::string& ref) {
    return store.Read(
        [&](Session& session) { return vt::ReadOnlyList<Charge>(ChargesOwnedBy(session, kind, ref)); });
}

namespace {

class ChargeRatingPort final : public ChargeRatingHandler, PortContext {
public:
    using PortContext::PortContext;

    RelayAnswer<vt::ReadOnlyList<RatedLine>> RateLinesAsync(std::string laneCode, std::string customerId,
                                                            vt::ReadOnlyList<RatingInput> lines) override {
        using Result = vt::ReadOnlyList<RatedLine>;
        // Taken once, so lines rated together cannot fall on two different days around midnight.
        const auto day = Today();
        return m_store.Read([&](Session& session) -> Result {
            // An empty code is not looked up; RateLine gets the code too, to tell a record without
            // a lane from a lane that is not on the books.
            const auto lane = laneCode.empty() ? std::nullopt : One<Lane>(session, laneCode);
            const auto rates = All<Rate>(session);
            const auto tariffs = ById<Tariff>(session);
            std::vector<RatedLine> rated;
            for (const auto& input : lines) {
                // Only the first line with a given key is rated, so the answer can be shorter than
                // the input; callers should match by key, not by position.
                if (std::ranges::any_of(rated, [&](const RatedLine& line) { return line.Key == input.Key; }))
                    continue;
                rated.push_back(
                    RateLine(input, lane, laneCode, customerId,
                             One<ChargeCodeSummary>(session, input.ChargeCodeId), rates,
                             tariffs, day));
            }
            return vt::ReadOnlyList<RatedLine>(std::move(rated));
        });
    }
};

// What the order, booking and quote editors read alike.
class ChargedRecordQueriesPort final : public ChargedRecordQueriesHandler, PortContext {
public:
    using PortContext::PortContext;

    RelayAnswer<vt::ReadOnlyList<PartyContact>> PartyContactsAsync(std::string organizationId) override {
        return m_store.Read([&](Session& session) {
            return vt::ReadOnlyList<PartyContact>(ContactsOf(session, organizationId));
        });
    }

    // The codes not retired, and those the record's lines use even when retired, so that its own lines
    // keep their code.
    RelayAnswer<vt::ReadOnlyList<ChargeCodeSummary>>
    ChargeCodeChoicesAsync(vt::ReadOnlyList<std::string> used) override {
        return m_store.Read([&](Session& session) {
            std::vector<ChargeCodeSummary> choices;
            // Each call to All yields a list of its own, so its entries can be moved from.
            for (auto& code : All<ChargeCodeSummary>(session))
                if (!code.IsRetired || std::ranges::find(used, code.Id) != used.end())
                    choices.push_back(std::move(code));
            return vt::ReadOnlyList<ChargeCodeSummary>(std::move(choices));
        });
    }
};

} // namespace

// The port classes sit in an unnamed namespace, so other code reaches them through this
// registration alone.
void ServeChargePorts(ZiverurRelay& relay, RelayDispatch& dispatch) {
    ServeChargeRating(dispatch, std::make_shared<ChargeRatingPort>(relay));
    ServeChargedRecordQueries(dispatch, std::make_shared<ChargedRecordQueriesPort>(relay));
}

} // namespace Vantrel::Install::Relay
