#include "Install/MapGeometry.h"
#include "Install/ReferenceCatalogue.h"
#include "Install/Serving/Ziverur/Application/CityCommandsHandler.h"
#include "Install/Serving/Ziverur/Application/CityQueriesHandler.h"
#include "Install/Serving/Ziverur/Application/MapQueriesHandler.h"
#include "Install/Serving/Ziverur/Application/ServiceAreaCitiesHandler.h"
#include "Install/Serving/Ziverur/Application/ServiceAreaCommandsHandler.h"
#include "Install/Serving/Ziverur/Application/ServiceAreaQueriesHandler.h"
#include "Install/Serving/Ziverur/Application/ZoneCommandsHandler.h"
#include "Install/Serving/Ziverur/Application/ZoneQueriesHandler.h"
#include "relay/FreshIds.h"
#include "relay/ziverur/Ports.h"
#include "relay/RelayKit.h"

#include "Application/GeoBounds.h"
#include "Application/GeometryFeature.h"
#include "Ziverur/Application/CityListing.h"
#include "Ziverur/Application/Lane.h"
#include "Ziverur/Application/LocodeEntry.h"
#include "Ziverur/Application/MapPins.h"
#include "Ziverur/Application/MapReach.h"
#include "Ziverur/Application/MapSelection.h"
#include "Ziverur/Application/Place.h"
#include "Ziverur/Application/PostalCity.h"
#include "Ziverur/Application/Rate.h"
#include "Ziverur/Application/RoadFeature.h"
#include "Ziverur/Application/ServiceAreaCity.h"
#include "Ziverur/Application/ServiceAreaListing.h"
#include "Ziverur/Application/ServiceAreaRule.h"
#include "Ziverur/Application/ServiceAreaRules.h"
#include "Ziverur/Application/Terminal.h"
#include "Ziverur/Application/Zone.h"
#include "Ziverur/Application/ZoneHolding.h"
#include "Ziverur/Application/ZoneListing.h"
#include "Ziverur/Application/ZoneRules.h"

#include "vt/record.h"
#include "vt/text.h"

#include <algorithm>
#include <set>

namespace Vantrel::Install::Relay {

namespace {

using namespace Vantrel::Ziverur::Application;

bool Contains(std::string_view text, std::string_view part) {
    return vt::text::ToLowerInvariant(text).find(vt::text::ToLowerInvariant(part)) != std::string::npos;
}

template <class T> std::vector<T> Limited(std::vector<T> items, int32_t limit) {
    if (limit >= 0 && items.size() > static_cast<size_t>(limit)) items.resize(static_cast<size_t>(limit));
    return items;
}

// A zoom a web-mercator map can be at: 0 (the world on one tile) to 30 (where its columns and rows
// run out). Anything else is refused, never read as the nearest one.
constexpr int32_t DeepestZoom = 30;

void CheckZoom(int32_t zoom) {
    if (zoom < 0 || zoom > DeepestZoom)
        throw BadRequest("The zoom must be a whole number from 0 to " + std::to_string(DeepestZoom) + "; " +
                         std::to_string(zoom) + " is not one a map is drawn at.");
}

// ---- The service area ----

// A radius wider than a service area is drawn with is refused, naming the radius.
std::optional<std::string> RadiusRefusal(const ServiceAreaRule& rule) {
    if (rule.Kind != ServiceAreaRuleKind::Radius || !rule.Miles ||
        *rule.Miles <= ServiceAreaRules::MaxRadiusMiles)
        return std::nullopt;
    return "The radius may be at most " + std::to_string(ServiceAreaRules::MaxRadiusMiles) + " miles; " +
           std::to_string(*rule.Miles) + " miles is wider than a service area reaches.";
}

std::vector<ServiceAreaAnchor> Anchors(const Session& session) {
    std::vector<ServiceAreaAnchor> anchors;
    for (const auto& place : All<Place>(session)) {
        auto entry = ReferenceCatalogue::Place(session, place.Locode);
        anchors.push_back(ServiceAreaAnchor{.Kind = "port",
                                            .Id = place.Locode,
                                            .Label = place.ComposedLabel(),
                                            .Latitude = entry ? entry->Latitude : std::nullopt,
                                            .Longitude = entry ? entry->Longitude : std::nullopt});
    }
    for (const auto& terminal : All<Terminal>(session))
        anchors.push_back(ServiceAreaAnchor{.Kind = "terminal",
                                            .Id = terminal.Id,
                                            .Label = terminal.Name,
                                            .Latitude = terminal.Latitude,
                                            .Longitude = terminal.Longitude});
    return anchors;
}

// Where the service area stands: its rules, the directory's cities and which of them it holds.
struct Area {
    std::vector<ServiceAreaRule> rules;
    std::vector<ServiceAreaCity> cities;
    std::vector<ServiceAreaAnchor> anchors;
    std::map<std::string, std::vector<std::string>, std::less<>>
        reasons; // by place geoid, including rules only
    std::set<std::string, std::less<>> excluded;

    explicit Area(const Session& session)
        : rules(All<ServiceAreaRule>(session)), cities(All<ServiceAreaCity>(session)),
          anchors(Anchors(session)) {
        for (const auto& rule : rules)
            if (rule.Kind == ServiceAreaRuleKind::Exclude) excluded.insert(rule.Key);
        for (const auto& city : cities)
            for (const auto& rule : rules)
                if (Takes(rule, city)) reasons[city.PlaceGeoid].push_back(rule.Reason());
    }

    // Whether an including rule takes the city in.
    bool Takes(const ServiceAreaRule& rule, const ServiceAreaCity& city) const {
        switch (rule.Kind) {
        case ServiceAreaRuleKind::Market:
            return city.Cbsa == rule.Key;
        case ServiceAreaRuleKind::County:
            return city.CountyGeoid == rule.Key;
        case ServiceAreaRuleKind::City:
            return city.PlaceGeoid == rule.Key;
        case ServiceAreaRuleKind::Radius: {
            auto anchor = AnchorOf(rule);
            return anchor && anchor->IsPlaced() && rule.Miles &&
                   ServiceAreaRules::MilesBetween(*anchor->Latitude, *anchor->Longitude, city.Latitude,
                                                  city.Longitude) <= *rule.Miles;
        }
        default:
            return false;
        }
    }

    std::optional<ServiceAreaAnchor> AnchorOf(const ServiceAreaRule& rule) const {
        for (const auto& anchor : anchors)
            if (anchor.Id == rule.Anchor && (rule.AnchorKind.empty() || anchor.Kind == rule.AnchorKind))
                return anchor;
        return std::nullopt;
    }

    std::vector<std::string> ReasonsOf(std::string_view geoid) const {
        return Find(reasons, geoid).value_or(std::vector<std::string>{});
    }
    bool Included(std::string_view geoid) const { return reasons.contains(geoid); }
    bool Excluded(std::string_view geoid) const { return excluded.contains(geoid); }
    bool Inside(std::string_view geoid) const { return Included(geoid) && !Excluded(geoid); }

    std::optional<ServiceAreaCity> City(std::string_view geoid) const {
        for (const auto& city : cities)
            if (city.PlaceGeoid == geoid) return city;
        return std::nullopt;
    }
    std::optional<ServiceAreaRule> Rule(std::string_view id) const {
        for (const auto& rule : rules)
            if (rule.Id() == id) return rule;
        return std::nullopt;
    }
};

ServiceAreaRule CityRule(const ServiceAreaCity& city, ServiceAreaRuleKind kind) {
    return ServiceAreaRule{.Kind = kind, .Key = city.PlaceGeoid, .Label = city.Label()};
}

// Takes a directory city into the service area: lifts its exclusion, or adds it by name.
std::optional<std::string> Include(Session& session, const ZiverurRelay::Clock& clock,
                                   const ServiceAreaCity& picked) {
    const Area area(session);
    auto city = area.City(picked.PlaceGeoid);
    if (!city) return picked.Label() + " is not in this install's postal directory.";
    if (area.Inside(city->PlaceGeoid)) return city->Label() + " is already in the service area.";
    if (area.Excluded(city->PlaceGeoid))
        Remove<Z::ServiceAreaRule>(session, CityRule(*city, ServiceAreaRuleKind::Exclude).Id());
    if (!area.Included(city->PlaceGeoid)) {
        auto rule = CityRule(*city, ServiceAreaRuleKind::City);
        rule.AddedAt = clock();
        Keep(session, rule.Id(), rule);
    }
    return std::nullopt;
}

// Leaves a city out: drops its own rule when that is all that takes it in, else excludes it.
std::optional<std::string> Exclude(Session& session, const ZiverurRelay::Clock& clock,
                                   const ServiceAreaCity& picked) {
    const Area area(session);
    if (!area.Inside(picked.PlaceGeoid)) return picked.Label() + " is not in the service area.";
    const auto own = CityRule(picked, ServiceAreaRuleKind::City);
    const auto reasons = area.ReasonsOf(picked.PlaceGeoid);
    if (area.Rule(own.Id()) && reasons.size() == 1) {
        Remove<Z::ServiceAreaRule>(session, own.Id());
        return std::nullopt;
    }
    auto rule = CityRule(*area.City(picked.PlaceGeoid), ServiceAreaRuleKind::Exclude);
    rule.AddedAt = clock();
    Keep(session, rule.Id(), rule);
    return std::nullopt;
}

// ---- Zones ----

// One saved edit of a zone's codes, kept with the reason the user gave for it.
struct ZoneEdit {
    std::string ZoneId;
    vt::DateOnly EffFrom;
    vt::ReadOnlyList<std::string> Codes;
    std::string Reason;
    vt::DateTimeOffset At;
};
VT_RECORD(ZoneEdit, "Vantrel.Install.ZoneEdit", (ZoneId, EffFrom, Codes, Reason, At), ())

} // namespace

template <> inline constexpr std::string_view StoreKind<ZoneEdit> = "zoneEdit";

namespace {

bool HeldOn(const ZoneMembership& membership, vt::DateOnly day) {
    return membership.ValidFrom <= day && (!membership.ValidTo || day <= *membership.ValidTo);
}

std::string MembershipKey(const ZoneMembership& membership) {
    return membership.ZoneId + ":" + membership.PostalCode + ":" +
           std::to_string(membership.ValidFrom.DayNumber());
}

// The zones that hold each code on a day, by code.
std::map<std::string, std::vector<Zone>, std::less<>> HoldersOn(const Session& session, vt::DateOnly day) {
    const auto zones = ById<Zone>(session);
    std::map<std::string, std::vector<Zone>, std::less<>> holders;
    for (const auto& membership : All<ZoneMembership>(session))
        if (HeldOn(membership, day))
            if (auto zone = Find(zones, membership.ZoneId)) holders[membership.PostalCode].push_back(*zone);
    return holders;
}

std::vector<std::string> OthersThan(const std::vector<Zone>& zones,
                                    const std::optional<std::string>& zoneId) {
    std::vector<std::string> names;
    for (const auto& zone : zones)
        if (zone.Id != zoneId) names.push_back(zone.Name);
    return names;
}

bool PostalCode(std::string_view code) {
    return code.size() == 5 && std::ranges::all_of(code, [](char c) { return c >= '0' && c <= '9'; });
}

// ---- The map ----

MapPins Pins(const Session& session) {
    const Area area(session);
    const auto terminals = All<Terminal>(session);
    std::vector<PortPin> ports;
    std::vector<TerminalPin> terminalPins;
    for (const auto& terminal : terminals)
        if (terminal.Latitude && terminal.Longitude)
            terminalPins.push_back(TerminalPin{.Id = terminal.Id,
                                               .Name = terminal.Name,
                                               .PortLocode = terminal.PortLocode,
                                               .Code = terminal.Firms,
                                               .Latitude = *terminal.Latitude,
                                               .Longitude = *terminal.Longitude});
    for (const auto& place : All<Place>(session)) {
        double latitude = 0, longitude = 0;
        int placed = 0;
        for (const auto& pin : terminalPins)
            if (pin.PortLocode == place.Locode) {
                latitude += pin.Latitude;
                longitude += pin.Longitude;
                ++placed;
            }
        if (placed > 0) {
            ports.push_back(PortPin{.Locode = place.Locode,
                                    .Name = place.Name,
                                    .Latitude = latitude / placed,
                                    .Longitude = longitude / placed,
                                    .PlacedBy = "terminals"});
        } else if (auto entry = ReferenceCatalogue::Place(session, place.Locode);
                   entry && entry->Latitude && entry->Longitude) {
            ports.push_back(PortPin{.Locode = place.Locode,
                                    .Name = place.Name,
                                    .Latitude = *entry->Latitude,
                                    .Longitude = *entry->Longitude,
                                    .PlacedBy = "locode"});
        }
    }
    std::vector<CityPin> cities;
    for (const auto& city : area.cities)
        if (area.Inside(city.PlaceGeoid))
            cities.push_back(CityPin{.PlaceGeoid = city.PlaceGeoid,
                                     .Name = city.Name,
                                     .State = city.State,
                                     .Latitude = city.Latitude,
                                     .Longitude = city.Longitude,
                                     .IsCdp = city.IsCdp});
    return MapPins{.Ports = vt::ReadOnlyList<PortPin>(std::move(ports)),
                   .Terminals = vt::ReadOnlyList<TerminalPin>(std::move(terminalPins)),
                   .Cities = vt::ReadOnlyList<CityPin>(std::move(cities)),
                   .Notes = vt::ReadOnlyList<std::string>::Empty()};
}

MapSelectionFact Fact(std::string label, std::string value) {
    return MapSelectionFact{.Label = std::move(label), .Value = std::move(value)};
}

class ZoneQueriesPort final : public ZoneQueriesHandler, PortContext {
public:
    using PortContext::PortContext;

    RelayAnswer<vt::DateOnly> TodayAsync() override {
        // The boards' today is the install's.
        return Today();
    }

    RelayAnswer<ZoneListing> ListAsync() override {
        using Result = ZoneListing;
        const auto today = m_relay.Today();
        return m_store.Read([&](Session& session) -> Result {
            const auto memberships = All<ZoneMembership>(session);
            const auto lanes = All<Lane>(session);
            const auto holders = HoldersOn(session, today);
            std::vector<ZoneRow> rows;
            for (const auto& zone : All<Zone>(session)) {
                std::vector<ZoneMembership> held;
                for (const auto& membership : memberships)
                    if (membership.ZoneId == zone.Id && HeldOn(membership, today)) held.push_back(membership);
                const auto naming = std::ranges::count_if(lanes, [&](const Lane& lane) {
                    return lane.DestinationKind == LaneDestinationKind::Zone &&
                           lane.DestinationRef == zone.Id;
                });
                rows.push_back(ZoneRow{.Zone = zone,
                                       .Codes = vt::ReadOnlyList<ZoneMembership>(std::move(held)),
                                       .Lanes = static_cast<int32_t>(naming)});
            }
            std::vector<std::string> overlapping;
            for (const auto& [code, zones] : holders)
                if (zones.size() > 1) overlapping.push_back(code);
            return Result(
                ZoneListing{.Rows = vt::ReadOnlyList<ZoneRow>(std::move(rows)),
                            .HeldCodes = static_cast<int32_t>(holders.size()),
                            .OverlappingCodes = vt::ReadOnlyList<std::string>(std::move(overlapping))});
        });
    }

    RelayAnswer<vt::ReadOnlyList<std::string>> CodesOnAsync(std::string zoneId, vt::DateOnly date) override {
        using Result = vt::ReadOnlyList<std::string>;
        return m_store.Read([&](Session& session) -> Result {
            std::set<std::string> codes;
            for (const auto& membership : All<ZoneMembership>(session))
                if (membership.ZoneId == zoneId && HeldOn(membership, date))
                    codes.insert(membership.PostalCode);
            return vt::ReadOnlyList<std::string>(std::vector<std::string>(codes.begin(), codes.end()));
        });
    }

    RelayAnswer<vt::ReadOnlyList<CodeHolders>> OtherHoldersAsync(std::optional<std::string> zoneId,
                                                                 vt::ReadOnlyList<std::string> codes,
                                                                 vt::DateOnly effFrom) override {
        using Result = vt::ReadOnlyList<CodeHolders>;
        return m_store.Read([&](Session& session) -> Result {
            const auto holders = HoldersOn(session, effFrom);
            std::vector<CodeHolders> held;
            for (const auto& code : codes) {
                std::vector<Zone> others;
                for (const auto& zone : Find(holders, code).value_or(std::vector<Zone>{}))
                    if (zone.Id != zoneId) others.push_back(zone);
                if (!others.empty())
                    held.push_back(
                        CodeHolders{.Code = code, .Holders = vt::ReadOnlyList<Zone>(std::move(others))});
            }
            return vt::ReadOnlyList<CodeHolders>(std::move(held));
        });
    }
};

class CityQueriesPort final : public CityQueriesHandler, PortContext {
public:
    using PortContext::PortContext;

    RelayAnswer<CityListing> ListAsync() override {
        using Result = CityListing;
        const auto today = m_relay.Today();
        return m_store.Read([&](Session& session) -> Result {
            const Area area(session);
            const auto postal = ById<PostalCity>(session);
            const auto holders = HoldersOn(session, today);
            std::vector<CityView> rows;
            int32_t inside = 0;
            std::string edition;
            for (const auto& city : area.cities) {
                if (!area.Included(city.PlaceGeoid) && !area.Excluded(city.PlaceGeoid)) continue;
                std::vector<CityCode> codes;
                if (auto directory = Find(postal, city.PlaceGeoid)) {
                    edition = directory->Edition;
                    for (const auto& code : directory->Codes) {
                        auto held = Find(holders, code);
                        codes.push_back(
                            CityCode{.PostalCode = code,
                                     .HeldBy = held ? std::optional(held->front().Name) : std::nullopt});
                    }
                }
                if (area.Inside(city.PlaceGeoid)) ++inside;
                rows.push_back(
                    CityView{.City = city,
                             .Reasons = vt::ReadOnlyList<std::string>(area.ReasonsOf(city.PlaceGeoid)),
                             .Excluded = area.Excluded(city.PlaceGeoid),
                             .Codes = vt::ReadOnlyList<CityCode>(std::move(codes))});
            }
            return CityListing{.Rows = vt::ReadOnlyList<CityView>(std::move(rows)),
                               .Inside = inside,
                               .Rules = static_cast<int32_t>(area.rules.size()),
                               .Edition = edition};
        });
    }

    RelayAnswer<vt::ReadOnlyList<ZonePickRow>> PickRowsAsync(std::optional<std::string> zoneId,
                                                             vt::DateOnly date) override {
        using Result = vt::ReadOnlyList<ZonePickRow>;
        return m_store.Read([&](Session& session) -> Result {
            const Area area(session);
            const auto postal = ById<PostalCity>(session);
            const auto holders = HoldersOn(session, date);
            std::vector<ZonePickRow> rows;
            for (const auto& city : area.cities) {
                if (!area.Inside(city.PlaceGeoid)) continue;
                auto directory = Find(postal, city.PlaceGeoid);
                if (!directory) continue;
                for (const auto& code : directory->Codes)
                    rows.push_back(
                        ZonePickRow{.State = city.State,
                                    .City = city.Name,
                                    .County = city.County,
                                    .Code = code,
                                    .OtherHolders = vt::ReadOnlyList<std::string>(OthersThan(
                                        Find(holders, code).value_or(std::vector<Zone>{}), zoneId))});
            }
            return vt::ReadOnlyList<ZonePickRow>(std::move(rows));
        });
    }
};

class CityCommandsPort final : public CityCommandsHandler, PortContext {
public:
    using PortContext::PortContext;

    RelayAnswer<std::optional<std::string>> ExcludeAsync(CityView city) override {
        using Result = std::optional<std::string>;
        const auto view = city;
        return m_store.Write(
            [&](Session& session) -> Result { return Result(Exclude(session, m_clock, view.City)); });
    }

    RelayAnswer<std::optional<std::string>> IncludeAsync(CityView city) override {
        using Result = std::optional<std::string>;
        const auto view = city;
        return m_store.Write(
            [&](Session& session) -> Result { return Result(Include(session, m_clock, view.City)); });
    }
};

class ServiceAreaQueriesPort final : public ServiceAreaQueriesHandler, PortContext {
public:
    using PortContext::PortContext;

    RelayAnswer<ServiceAreaListing> ListAsync() override {
        using Result = ServiceAreaListing;
        return m_store.Read([](Session& session) -> Result {
            const Area area(session);
            std::vector<ServiceAreaMember> members;
            std::vector<ServiceAreaCity> excluded;
            vt::OrderedMap<std::string, vt::ReadOnlyList<std::string>> excludedReasons;
            for (const auto& city : area.cities) {
                if (area.Inside(city.PlaceGeoid))
                    members.push_back(ServiceAreaMember{
                        .City = city,
                        .Reasons = vt::ReadOnlyList<std::string>(area.ReasonsOf(city.PlaceGeoid))});
                else if (area.Excluded(city.PlaceGeoid)) {
                    excluded.push_back(city);
                    excludedReasons.Set(city.PlaceGeoid,
                                        vt::ReadOnlyList<std::string>(area.ReasonsOf(city.PlaceGeoid)));
                }
            }
            return ServiceAreaListing{.Rules = vt::ReadOnlyList<ServiceAreaRule>(area.rules),
                                      .Cities = vt::ReadOnlyList<ServiceAreaMember>(std::move(members)),
                                      .Excluded = vt::ReadOnlyList<ServiceAreaCity>(std::move(excluded)),
                                      .ExcludedReasons = std::move(excludedReasons)};
        });
    }

    RelayAnswer<ServiceAreaPreview> PreviewAsync(ServiceAreaRule rule) override {
        using Result = ServiceAreaPreview;
        return m_store.Read([&](Session& session) -> Result {
            const Area area(session);
            if (area.Rule(rule.Id()))
                return ServiceAreaPreview{.Refusal = "This rule is already in the service area."};
            if (auto refusal = RadiusRefusal(rule)) return ServiceAreaPreview{.Refusal = *refusal};
            if (rule.Kind == ServiceAreaRuleKind::Radius &&
                !(area.AnchorOf(rule) && area.AnchorOf(rule)->IsPlaced()))
                return ServiceAreaPreview{
                    .Refusal = "The radius needs a placed anchor: a port or terminal on the map."};
            ServiceAreaPreview preview;
            for (const auto& city : area.cities) {
                if (!area.Takes(rule, city)) continue;
                if (area.Excluded(city.PlaceGeoid))
                    ++preview.StayExcluded;
                else if (area.Included(city.PlaceGeoid))
                    ++preview.AlreadyInside;
                else
                    ++preview.Adds;
            }
            return Result(preview);
        });
    }

    RelayAnswer<vt::ReadOnlyList<ServiceAreaAnchor>> AnchorsAsync() override {
        using Result = vt::ReadOnlyList<ServiceAreaAnchor>;
        return m_store.Read(
            [](Session& session) -> Result { return vt::ReadOnlyList<ServiceAreaAnchor>(Anchors(session)); });
    }

    RelayAnswer<ServiceAreaReach> ReachAsync() override {
        return ServiceAreaReach{.CanStore = true, .CanResolve = true};
    }
};

class ServiceAreaCommandsPort final : public ServiceAreaCommandsHandler, PortContext {
public:
    using PortContext::PortContext;

    RelayAnswer<std::optional<std::string>> AddAsync(ServiceAreaRule rule) override {
        using Result = std::optional<std::string>;
        return m_store.Write([&](Session& session) -> Result {
            const Area area(session);
            if (rule.Key.empty()) return std::optional<std::string>("The rule names nothing to take in.");
            if (area.Rule(rule.Id()))
                return std::optional<std::string>("This rule is already in the service area.");
            if (auto refusal = RadiusRefusal(rule)) return refusal;
            if (rule.Kind == ServiceAreaRuleKind::Radius &&
                (!rule.Miles || *rule.Miles <= 0 || !area.AnchorOf(rule)))
                return std::optional<std::string>(
                    "A radius needs a placed anchor and a number of miles above zero.");
            rule.AddedAt = m_clock();
            Keep(session, rule.Id(), rule);
            return Result();
        });
    }

    RelayAnswer<std::optional<std::string>> AddCityAsync(ServiceAreaCity city) override {
        using Result = std::optional<std::string>;
        return m_store.Write(
            [&](Session& session) -> Result { return Result(Include(session, m_clock, city)); });
    }

    RelayAnswer<std::optional<std::string>> AddCitiesAsync(vt::ReadOnlyList<ServiceAreaCity> picks) override {
        using Result = std::optional<std::string>;
        return m_store.Write([&](Session& session) -> Result {
            const Area area(session);
            std::vector<ServiceAreaCity> adopted;
            for (const auto& city : picks) {
                if (area.City(city.PlaceGeoid)) continue;
                // A census place of the reference catalogue joins the install's cities as it is picked;
                // the install's own copy, never the client's, is what is kept.
                auto known = ReferenceCatalogue::City(session, city.PlaceGeoid);
                if (!known)
                    return Result(city.Label() +
                                  " is not in this install's postal directory; nothing was added.");
                adopted.push_back(std::move(*known));
            }
            for (const auto& city : adopted)
                Keep(session, city.PlaceGeoid, city);
            for (const auto& city : picks)
                if (!Area(session).Inside(city.PlaceGeoid)) Include(session, m_clock, city);
            return Result();
        });
    }

    RelayAnswer<std::optional<std::string>> ExcludeCityAsync(ServiceAreaCity city) override {
        using Result = std::optional<std::string>;
        return m_store.Write(
            [&](Session& session) -> Result { return Result(Exclude(session, m_clock, city)); });
    }

    RelayAnswer<std::optional<std::string>> RemoveAsync(std::string ruleId) override {
        using Result = std::optional<std::string>;
        const auto id = ruleId;
        return m_store.Write([&](Session& session) -> Result {
            if (!Remove<Z::ServiceAreaRule>(session, id)) return Result("That rule is no longer in the service area.");
            return Result();
        });
    }
};

class ServiceAreaCitiesPort final : public ServiceAreaCitiesHandler, PortContext {
public:
    using PortContext::PortContext;

    RelayAnswer<vt::ReadOnlyList<ServiceAreaCity>> FindAsync(vt::ReadOnlyList<std::string> geoids) override {
        using Result = vt::ReadOnlyList<ServiceAreaCity>;
        return m_store.Read([&](Session& session) -> Result {
            std::vector<ServiceAreaCity> found;
            for (const auto& geoid : geoids) {
                auto city = One<ServiceAreaCity>(session, geoid);
                if (!city) city = ReferenceCatalogue::City(session, geoid);
                if (city) found.push_back(std::move(*city));
            }
            return vt::ReadOnlyList<ServiceAreaCity>(std::move(found));
        });
    }

    RelayAnswer<vt::ReadOnlyList<ServiceAreaCity>> SearchAsync(std::string text, int32_t limit) override {
        using Result = vt::ReadOnlyList<ServiceAreaCity>;
        return m_store.Read([&](Session& session) -> Result {
            // The install's own cities first, then the census places of the reference catalogue.
            const auto trimmed = std::string(vt::text::Trim(text));
            limit = std::clamp(limit, 0, ReferenceCatalogue::MaxTake);
            std::vector<ServiceAreaCity> found;
            std::set<std::string, std::less<>> seen;
            for (auto& city : All<ServiceAreaCity>(session))
                if (Contains(city.Name, trimmed) || Contains(city.County, trimmed))
                    found.push_back(std::move(city));
            std::ranges::stable_sort(found, {}, [&](const ServiceAreaCity& city) {
                return !vt::text::ToLowerInvariant(city.Name).starts_with(
                    vt::text::ToLowerInvariant(trimmed));
            });
            found = Limited(std::move(found), limit);
            // A census place the install already keeps (by its id, or by its name in its state) is
            // not offered twice.
            const auto placeKey = [](const ServiceAreaCity& city) {
                return vt::text::ToLowerInvariant(city.Name) + "|" + city.State;
            };
            for (const auto& city : found) {
                seen.insert(city.PlaceGeoid);
                seen.insert(placeKey(city));
            }
            for (auto& city : ReferenceCatalogue::Cities(session, trimmed, limit))
                if (found.size() < static_cast<size_t>(limit) && !seen.contains(city.PlaceGeoid) &&
                    !seen.contains(placeKey(city)))
                    found.push_back(std::move(city));
            return vt::ReadOnlyList<ServiceAreaCity>(std::move(found));
        });
    }

    RelayAnswer<vt::ReadOnlyList<ServiceAreaCity>> InBoxAsync(double south, double west, double north,
                                                              double east, int32_t limit) override {
        using Result = vt::ReadOnlyList<ServiceAreaCity>;
        return m_store.Read([&](Session& session) -> Result {
            std::vector<ServiceAreaCity> found;
            for (auto& city : All<ServiceAreaCity>(session))
                if (city.Latitude >= south && city.Latitude <= north && city.Longitude >= west &&
                    city.Longitude <= east)
                    found.push_back(std::move(city));
            // A map view asks for one screenful: however many it asks for, it gets at most the cap.
            const auto capped = limit < 0 || limit > MapGeometry::MaxFeatures ? MapGeometry::MaxFeatures : limit;
            return vt::ReadOnlyList<ServiceAreaCity>(Limited(std::move(found), capped));
        });
    }

    RelayAnswer<vt::ReadOnlyList<ServiceAreaMarket>> MarketsAsync(std::string text, int32_t limit) override {
        using Result = vt::ReadOnlyList<ServiceAreaMarket>;
        return m_store.Read([&](Session& session) -> Result {
            std::map<std::string, std::string> markets;
            for (const auto& city : All<ServiceAreaCity>(session))
                if (Contains(city.CbsaTitle, text) || Contains(city.Cbsa, text))
                    markets.emplace(city.Cbsa, city.CbsaTitle);
            std::vector<ServiceAreaMarket> found;
            for (const auto& [cbsa, title] : markets)
                found.push_back(ServiceAreaMarket{.Cbsa = cbsa, .Title = title});
            return vt::ReadOnlyList<ServiceAreaMarket>(Limited(std::move(found), limit));
        });
    }

    RelayAnswer<vt::ReadOnlyList<std::string>> StatesAsync() override {
        using Result = vt::ReadOnlyList<std::string>;
        return m_store.Read([](Session& session) -> Result {
            std::set<std::string> states;
            for (const auto& city : All<ServiceAreaCity>(session))
                states.insert(city.State);
            return vt::ReadOnlyList<std::string>(std::vector<std::string>(states.begin(), states.end()));
        });
    }

    RelayAnswer<vt::ReadOnlyList<ServiceAreaCounty>> CountiesAsync(std::string state) override {
        using Result = vt::ReadOnlyList<ServiceAreaCounty>;
        return m_store.Read([&](Session& session) -> Result {
            std::map<std::string, ServiceAreaCounty> counties;
            for (const auto& city : All<ServiceAreaCity>(session))
                if (city.State == state)
                    counties.emplace(city.CountyGeoid, ServiceAreaCounty{.Geoid = city.CountyGeoid,
                                                                         .Name = city.County,
                                                                         .State = city.State});
            std::vector<ServiceAreaCounty> found;
            for (auto& [geoid, county] : counties)
                found.push_back(std::move(county));
            return vt::ReadOnlyList<ServiceAreaCounty>(std::move(found));
        });
    }
};

class ZoneCommandsPort final : public ZoneCommandsHandler, PortContext {
public:
    using PortContext::PortContext;

    RelayAnswer<ZoneSaved> SaveEditAsync(Zone zone, bool create, vt::ReadOnlyList<std::string> codes,
                                         vt::DateOnly effFrom, std::string reason) override {
        using Result = ZoneSaved;
        zone.Name = vt::text::Trim(zone.Name);
        if (zone.Name.empty()) return ZoneSaved{.Refusal = "A zone needs its name."};
        for (const auto& code : codes)
            if (!PostalCode(code))
                return Result(
                    ZoneSaved{.Refusal = "\u201C" + code + "\u201D is not a five-digit postal code."});
        const std::set<std::string, std::less<>> wanted(codes.begin(), codes.end());
        return m_store.Write([&](Session& session) -> Result {
            if (create) {
                zone.Id = NewId(session, Counters::Zones);
                zone.Created = m_relay.Today();
            } else {
                auto stored = One<Zone>(session, zone.Id);
                if (!stored) return ZoneSaved{.Refusal = "That zone no longer exists."};
                zone.Kind = stored->Kind;
                zone.Created = stored->Created;
                zone.LinkedPlaceId = stored->LinkedPlaceId;
            }
            for (const auto& name : All<Zone>(session))
                if (name.Id != zone.Id &&
                    vt::text::ToLowerInvariant(name.Name) == vt::text::ToLowerInvariant(zone.Name))
                    return ZoneSaved{.Refusal = "Another zone is already called " + name.Name + "."};
            // From effFrom on the zone holds exactly the codes sent: others end the day before, new ones
            // start.
            std::set<std::string, std::less<>> held;
            for (auto& membership : All<ZoneMembership>(session)) {
                if (membership.ZoneId != zone.Id) continue;
                if (membership.ValidTo && *membership.ValidTo < effFrom) continue;
                Remove<Z::ZoneMembership>(session, MembershipKey(membership));
                if (wanted.contains(membership.PostalCode)) {
                    // Held on effFrom: it stays, now open-ended. Starting later: it starts on effFrom
                    // instead.
                    if (membership.ValidFrom <= effFrom) {
                        membership.ValidTo = std::nullopt;
                        Keep(session, MembershipKey(membership), membership);
                        held.insert(membership.PostalCode);
                    }
                    continue;
                }
                if (membership.ValidFrom < effFrom) {
                    membership.ValidTo = effFrom.AddDays(-1);
                    Keep(session, MembershipKey(membership), membership);
                }
            }
            for (const auto& code : wanted)
                if (!held.contains(code)) {
                    ZoneMembership membership{.ZoneId = zone.Id, .PostalCode = code, .ValidFrom = effFrom};
                    Keep(session, MembershipKey(membership), membership);
                }
            Keep(session, zone.Id, zone);
            Keep(session,
                 FreshId(
                     session, "zoneEdit", [&](int64_t n) { return zone.Id + ":" + std::to_string(n); },
                     [&](const std::string& key) { return session.Get(StoreKind<ZoneEdit>, key).has_value(); }),
                 ZoneEdit{.ZoneId = zone.Id,
                          .EffFrom = effFrom,
                          .Codes = vt::ReadOnlyList<std::string>(codes),
                          .Reason = vt::text::Trim(reason),
                          .At = m_clock()});
            return ZoneSaved{.Zone = zone};
        });
    }

    RelayAnswer<std::optional<std::string>> DeleteAsync(std::string id) override {
        using Result = std::optional<std::string>;
        return m_store.Write([&](Session& session) -> Result {
            auto zone = One<Zone>(session, id);
            if (!zone) return Result("That zone no longer exists.");
            const auto lanes =
                static_cast<int32_t>(std::ranges::count_if(All<Lane>(session), [&](const Lane& lane) {
                    return lane.DestinationKind == LaneDestinationKind::Zone && lane.DestinationRef == id;
                }));
            const auto rates =
                static_cast<int32_t>(std::ranges::count_if(All<Rate>(session), [&](const Rate& rate) {
                    auto names = [&](const std::optional<RateEndpoint>& end) {
                        return end && end->Type == RateEndpointType::Zone && end->Ref == id;
                    };
                    return names(rate.Origin) || names(rate.Destination);
                }));
            if (auto refusal = ZoneRules::DeleteRefusal(*zone, lanes)) return Result(refusal);
            if (rates > 0) return Result(ZoneRules::LanesNameIt(lanes, rates));
            for (const auto& membership : All<ZoneMembership>(session))
                if (membership.ZoneId == id) Remove<Z::ZoneMembership>(session, MembershipKey(membership));
            Remove<Z::Zone>(session, id);
            return Result();
        });
    }
};

class MapQueriesPort final : public MapQueriesHandler, PortContext {
public:
    using PortContext::PortContext;

    RelayAnswer<MapReach> ReachAsync() override {
        using Result = MapReach;
        return m_store.Read([](Session& session) -> Result {
            return MapReach{.HasPins = Pins(session).Any(), .HasLayers = MapGeometry::Any(session)};
        });
    }

    RelayAnswer<MapPins> PinsAsync() override {
        using Result = MapPins;
        return m_store.Read([](Session& session) -> Result { return Result(Pins(session)); });
    }

    RelayAnswer<MapSelection> DescribeAsync(std::string kind, std::string id) override {
        using Result = MapSelection;
        const auto today = m_relay.Today();
        return m_store.Read([&](Session& session) -> Result {
            std::vector<MapSelectionFact> facts;
            std::string title;
            if (kind == "port") {
                auto place = One<Place>(session, id);
                if (!place) throw Refused("There is no place " + id + " in your list.");
                title = place->ComposedLabel();
                facts.push_back(Fact("UN/LOCODE", place->Locode));
                if (!place->Authority.empty()) facts.push_back(Fact("Authority", place->Authority));
                const auto terminals =
                    std::ranges::count_if(All<Terminal>(session), [&](const Terminal& terminal) {
                        return terminal.PortLocode == id;
                    });
                facts.push_back(Fact("Terminals", std::to_string(terminals)));
            } else if (kind == "terminal") {
                auto terminal = One<Terminal>(session, id);
                if (!terminal) throw Refused("There is no terminal " + id + ".");
                title = terminal->Name;
                facts.push_back(Fact("Port", terminal->PortLocode));
                if (!terminal->Firms.empty()) facts.push_back(Fact("FIRMS", terminal->Firms));
                if (!terminal->Gate.empty()) facts.push_back(Fact("Gate", terminal->Gate));
                if (!terminal->AppointmentSystem.empty())
                    facts.push_back(Fact("Appointments", terminal->AppointmentSystem));
                if (!terminal->Address.empty()) facts.push_back(Fact("Address", terminal->Address));
            } else if (kind == "city") {
                const Area area(session);
                auto city = area.City(id);
                if (!city) throw Refused("There is no city " + id + " in the postal directory.");
                title = city->Label();
                facts.push_back(Fact("County", city->County));
                facts.push_back(Fact("Market", city->CbsaTitle));
                facts.push_back(Fact("Service area", area.Inside(id)     ? "Inside"
                                                     : area.Excluded(id) ? "Excluded"
                                                                         : "Outside"));
                if (auto postal = One<PostalCity>(session, id)) {
                    const auto holders = HoldersOn(session, today);
                    std::vector<std::string> codes, zones;
                    for (const auto& code : postal->Codes) {
                        codes.push_back(code);
                        for (const auto& zone : Find(holders, code).value_or(std::vector<Zone>{}))
                            if (std::ranges::find(zones, zone.Name) == zones.end())
                                zones.push_back(zone.Name);
                    }
                    facts.push_back(Fact("Postal codes", vt::text::Join(", ", codes)));
                    if (!zones.empty()) facts.push_back(Fact("Zones", vt::text::Join(", ", zones)));
                }
            } else {
                throw Refused("This install has nothing of kind \u201C" + kind +
                              "\u201D to describe on the map.");
            }
            return MapSelection{
                .Kind = kind, .Title = title, .Facts = vt::ReadOnlyList<MapSelectionFact>(std::move(facts))};
        });
    }

    RelayAnswer<vt::ReadOnlyList<Vantrel::Application::GeometryFeature>>
    StatesAsync(Vantrel::Application::GeoBounds viewport, int32_t zoom) override {
        return Geometry("state", "", viewport, zoom);
    }

    RelayAnswer<vt::ReadOnlyList<Vantrel::Application::GeometryFeature>>
    CountiesAsync(Vantrel::Application::GeoBounds viewport, int32_t zoom) override {
        return Geometry("county", "", viewport, zoom);
    }

    RelayAnswer<vt::ReadOnlyList<Vantrel::Application::GeometryFeature>>
    BuildingsAsync(Vantrel::Application::GeoBounds viewport, int32_t zoom) override {
        return Geometry("building", "", viewport, zoom);
    }

    RelayAnswer<vt::ReadOnlyList<Vantrel::Application::GeometryFeature>>
    RoadsAsync(std::string roadClass, Vantrel::Application::GeoBounds viewport, int32_t zoom) override {
        return Geometry("road", roadClass, viewport, zoom);
    }

    RelayAnswer<vt::ReadOnlyList<Vantrel::Application::GeometryFeature>>
    WaterAsync(Vantrel::Application::GeoBounds viewport, int32_t zoom) override {
        return Geometry("water", "", viewport, zoom);
    }

    RelayAnswer<vt::ReadOnlyList<Vantrel::Application::GeometryFeature>>
    ZctasAsync(Vantrel::Application::GeoBounds viewport, int32_t zoom) override {
        return Geometry("zcta", "", viewport, zoom);
    }

    RelayAnswer<vt::ReadOnlyList<RoadFeature>>
    RoadLayerAsync(std::string kind, Vantrel::Application::GeoBounds viewport, int32_t zoom) override {
        CheckZoom(zoom);
        using Result = vt::ReadOnlyList<RoadFeature>;
        return m_store.Read([&](Session& session) -> Result {
            return Result(MapGeometry::RoadLayer(session, kind, viewport, zoom));
        });
    }

    RelayAnswer<vt::ReadOnlyMap<std::string, vt::ReadOnlyList<ZoneHolding>>> ZoneHoldingsAsync() override {
        using Result = vt::ReadOnlyMap<std::string, vt::ReadOnlyList<ZoneHolding>>;
        const auto today = m_relay.Today();
        return m_store.Read([&](Session& session) -> Result {
            vt::OrderedMap<std::string, vt::ReadOnlyList<ZoneHolding>> holdings;
            for (const auto& [code, zones] : HoldersOn(session, today)) {
                std::vector<ZoneHolding> held;
                for (const auto& zone : zones)
                    held.push_back(ZoneHolding{.ZoneId = zone.Id, .ZoneName = zone.Name});
                holdings.Set(code, vt::ReadOnlyList<ZoneHolding>(std::move(held)));
            }
            return vt::ReadOnlyMap<std::string, vt::ReadOnlyList<ZoneHolding>>(std::move(holdings));
        });
    }

private:
    // One reference layer's features in the viewport at the zoom, as the install's geometry holds them.
    RelayAnswer<vt::ReadOnlyList<Vantrel::Application::GeometryFeature>>
    Geometry(std::string_view layer, std::string_view roadClass,
             const Vantrel::Application::GeoBounds& viewport, int32_t zoom) {
        CheckZoom(zoom);
        using Result = vt::ReadOnlyList<Vantrel::Application::GeometryFeature>;
        return m_store.Read([&](Session& session) -> Result {
            return Result(MapGeometry::InBox(session, layer, roadClass, viewport, zoom));
        });
    }
};

// A map query's viewport names its four sides: one left out would read as 0 degrees, so "{}" would
// ask for the features around the point where the equator meets the prime meridian.
void RequireWholeViewport(const vt::json::Value& args) {
    const auto* viewport = args.TryGetProperty("viewport");
    if (!viewport || viewport->ValueKind() != vt::json::JsonValueKind::Object) return;
    std::string missing;
    for (const auto* side : {"west", "south", "east", "north"})
        if (!viewport->TryGetProperty(side)) missing += std::string(missing.empty() ? "" : ", ") + side;
    if (!missing.empty())
        throw BadRequest("The map's viewport leaves out its " + missing + "; a viewport names all four sides.");
}

} // namespace

void ServeAreaPorts(ZiverurRelay& relay, RelayDispatch& dispatch) {
    ServeZoneQueries(dispatch, std::make_shared<ZoneQueriesPort>(relay));
    ServeCityQueries(dispatch, std::make_shared<CityQueriesPort>(relay));
    ServeCityCommands(dispatch, std::make_shared<CityCommandsPort>(relay));
    ServeServiceAreaQueries(dispatch, std::make_shared<ServiceAreaQueriesPort>(relay));
    ServeServiceAreaCommands(dispatch, std::make_shared<ServiceAreaCommandsPort>(relay));
    ServeServiceAreaCities(dispatch, std::make_shared<ServiceAreaCitiesPort>(relay));
    ServeZoneCommands(dispatch, std::make_shared<ZoneCommandsPort>(relay));
    ServeMapQueries(dispatch, std::make_shared<MapQueriesPort>(relay));
    for (const auto* method : {"StatesAsync", "CountiesAsync", "BuildingsAsync", "RoadsAsync", "WaterAsync",
                               "ZctasAsync", "RoadLayerAsync"})
        dispatch.Screen(MapQueriesHandler::Port, method, RequireWholeViewport);
}

} // namespace Vantrel::Install::Relay
