/*
 * Fills a demo store with the geography the relay works on: cities with their postal codes, the
 * rules that make up the service area, and pricing zones with dated memberships. AddAreas walks
 * constant tables and writes each row through Keep, so the data changes with the code and only the
 * dates depend on the arguments. City ids tie the parts together, since the rules refer to the ids
 * the city table stores. AddFallbackZone can also be called by itself and does nothing when its
 * zone is already there.
 */
#include "demo/Demo.h"

#include "relay/RelayKit.h"

#include "Ziverur/Application/PostalCity.h"
#include "Ziverur/Application/ServiceAreaCity.h"
#include "Ziverur/Application/ServiceAreaRule.h"
#include "Ziverur/Application/Zone.h"

#include <array>

namespace Vantrel::Install::Demo {

using namespace Relay;

namespace {

using namespace Vantrel::Ziverur::Application;

// Serves as the Cbsa of the table's rows, as the key of the Market rule and as the test in
// MarketTitle, so the three agree as long as they use this constant.
constexpr const char* LosAngelesMarket = "31080";
constexpr const char* InlandMarket = "40140";

// Holds pointers to string literals so that the whole table can be constexpr; AddAreas copies the
// text into the stored records.
struct CityInfo {
    const char* Geoid;
    const char* Name;
    const char* County;
    const char* CountyGeoid;
    const char* Cbsa;
    double Latitude, Longitude;
    bool IsCdp;
    // Up to four codes, with nullptr in the unused places. A city with a fifth code needs a larger
    // array here.
    std::array<const char*, 4> Codes;
};
// The postal directory of the company's region: Census places with their counties, markets and codes.
// clang-format off
constexpr std::array<CityInfo, 18> Cities{{
    {"0643000", "Long Beach", "Los Angeles County", "06037", LosAngelesMarket, 33.7701, -118.1937, false, {"90802", "90806", "90810", "90813"}},
    {"0644000", "Los Angeles", "Los Angeles County", "06037", LosAngelesMarket, 34.0522, -118.2437, false, {"90021", "90023", "90058", nullptr}},
    {"0611530", "Carson", "Los Angeles County", "06037", LosAngelesMarket, 33.8317, -118.2820, false, {"90745", "90746", nullptr, nullptr}},
    {"0615044", "Compton", "Los Angeles County", "06037", LosAngelesMarket, 33.8958, -118.2201, false, {"90220", "90221", "90222", nullptr}},
    {"0659514", "Rancho Dominguez", "Los Angeles County", "06037", LosAngelesMarket, 33.8803, -118.2040, true, {"90220", nullptr, nullptr, nullptr}},
    {"0682422", "Vernon", "Los Angeles County", "06037", LosAngelesMarket, 34.0039, -118.2301, false, {"90058", nullptr, nullptr, nullptr}},
    {"0614974", "Commerce", "Los Angeles County", "06037", LosAngelesMarket, 34.0006, -118.1598, false, {"90040", nullptr, nullptr, nullptr}},
    {"0636546", "City of Industry", "Los Angeles County", "06037", LosAngelesMarket, 34.0198, -117.9587, false, {"91744", "91745", "91748", nullptr}},
    {"0640256", "La Mirada", "Los Angeles County", "06037", LosAngelesMarket, 33.9172, -118.0120, false, {"90638", nullptr, nullptr, nullptr}},
    {"0602000", "Anaheim", "Orange County", "06059", LosAngelesMarket, 33.8366, -117.9143, false, {"92801", "92806", "92807", nullptr}},
    {"0628000", "Fullerton", "Orange County", "06059", LosAngelesMarket, 33.8704, -117.9242, false, {"92831", "92833", nullptr, nullptr}},
    {"0680000", "Tustin", "Orange County", "06059", LosAngelesMarket, 33.7458, -117.8262, false, {"92780", "92782", nullptr, nullptr}},
    {"0653896", "Ontario", "San Bernardino County", "06071", InlandMarket, 34.0633, -117.6509, false, {"91761", "91764", nullptr, nullptr}},
    {"0624680", "Fontana", "San Bernardino County", "06071", InlandMarket, 34.0922, -117.4350, false, {"92335", "92336", "92337", nullptr}},
    {"0659451", "Rancho Cucamonga", "San Bernardino County", "06071", InlandMarket, 34.1064, -117.5931, false, {"91730", "91739", nullptr, nullptr}},
    {"0665000", "San Bernardino", "San Bernardino County", "06071", InlandMarket, 34.1083, -117.2898, false, {"92408", "92410", nullptr, nullptr}},
    {"0662000", "Riverside", "Riverside County", "06065", InlandMarket, 33.9533, -117.3962, false, {"92507", "92509", nullptr, nullptr}},
    {"0649270", "Moreno Valley", "Riverside County", "06065", InlandMarket, 33.9425, -117.2297, false, {"92551", "92553", nullptr, nullptr}},
}};
// clang-format on

std::string MarketTitle(std::string_view cbsa) {
    // Comparing with a string_view compares the text and not the pointers. Whatever is not
    // LosAngelesMarket gets the inland title, so a third market needs its own case.
    return cbsa == LosAngelesMarket ? "Los Angeles-Long Beach-Anaheim, CA"
                                    : "Riverside-San Bernardino-Ontario, CA";
}

} // namespace

void AddAreas(InstallStore::Session& session, vt::DateOnly today, vt::DateTimeOffset made) {
    // Each city gives two records under the same id, its Geoid: one with place, county and market,
    // and one with its postal codes. PostalCity repeats the id as PlaceGeoid.
    for (const auto& city : Cities) {
        std::vector<std::string> codes;
        // Skips the empty places: Carson's four slots give the two codes 90745 and 90746. Building
        // a std::string from nullptr would be undefined behaviour.
        for (const auto* code : city.Codes)
            if (code) codes.emplace_back(code);
        Keep(session, city.Geoid,
             ServiceAreaCity{.PlaceGeoid = city.Geoid,
                             .Name = city.Name,
                             .State = "CA",
                             .County = city.County,
                             .CountyGeoid = city.CountyGeoid,
                             .Cbsa = city.Cbsa,
                             .CbsaTitle = MarketTitle(city.Cbsa),
                             .Latitude = city.Latitude,
                             .Longitude = city.Longitude,
                             .IsCdp = city.IsCdp});
        Keep(session, city.Geoid,
             PostalCity{.Country = "US",
                        .State = "CA",
                        .City = city.Name,
                        .PlaceGeoid = city.Geoid,
                        .Codes = vt::ReadOnlyList<std::string>(std::move(codes)),
                        .Edition = "2024"});
    }

    // The service area: the Los Angeles market, the Inland Empire cities the company runs to, less one
    // city whose warehouses it leaves to a partner.
    const std::array<ServiceAreaRule, 5> rules{{
        {.Kind = ServiceAreaRuleKind::Market,
         .Key = LosAngelesMarket,
         .Label = MarketTitle(LosAngelesMarket),
         .AddedAt = made,
         .AddedBy = "Dana Whitfield"},
        {.Kind = ServiceAreaRuleKind::City,
         .Key = "0653896",
         .Label = "Ontario, CA",
         .AddedAt = made,
         .AddedBy = "Dana Whitfield"},
        {.Kind = ServiceAreaRuleKind::City,
         .Key = "0624680",
         .Label = "Fontana, CA",
         .AddedAt = made,
         .AddedBy = "Dana Whitfield"},
        {.Kind = ServiceAreaRuleKind::City,
         .Key = "0662000",
         .Label = "Riverside, CA",
         .AddedAt = made,
         .AddedBy = "Dana Whitfield"},
        {.Kind = ServiceAreaRuleKind::Exclude,
         .Key = "0680000",
         .Label = "Tustin, CA",
         .AddedAt = made,
         .AddedBy = "Dana Whitfield"},
    }};
    // The key comes from the rule's own Id(). City and Exclude rules hold a Geoid from the Cities
    // table, the Market rule a Cbsa. The Exclude rule matters because 0680000 (Tustin) carries
    // Cbsa 31080 and so falls within the Market rule as well.
    for (const auto& rule : rules)
        Keep(session, rule.Id(), rule);

    struct ZoneInfo {
        const char* Id;
        const char* Name;
        const char* Basis;
        // Eight places, filled up with nullptr like the city codes; the loop over them skips the
        // empty ones.
        std::array<const char*, 8> Codes;
    };
    // clang-format off
    const std::array<ZoneInfo, 3> zones{{
        {"zone-la", "LA basin", "Warehouses within 25 miles of the port",
         {"90021", "90023", "90058", "90040", "90220", "90221", "90745", "90746"}},
        {"zone-ie", "Inland Empire", "Ontario, Fontana and Riverside distribution centres",
         {"91761", "91764", "92335", "92336", "92337", "92507", "92509", nullptr}},
        {"zone-oc", "North Orange County", "La Mirada to Anaheim",
         {"90638", "92801", "92806", "92807", "92831", "92833", "90220", nullptr}},
    }};
    // clang-format on
    const auto from = today.AddDays(-120);
    // Zones and their memberships share one first day, 120 days before today, so the demo has some
    // history whatever day it is made.
    for (const auto& zone : zones) {
        // Memberships are keyed by zone, code and first day, as the zone editor's saves key them.
        Keep(session, zone.Id,
             Zone{.Id = zone.Id, .Name = zone.Name, .Created = from, .Basis = zone.Basis});
        // The zone id in the key keeps memberships apart when a code stands under two zones, as
        // 90220 does: "zone-la:90220:" and "zone-oc:90220:", each followed by the day number.
        for (const auto* code : zone.Codes)
            if (code)
                Keep(session,
                     std::string(zone.Id) + ":" + code + ":" + std::to_string(from.DayNumber()),
                     ZoneMembership{.ZoneId = zone.Id, .PostalCode = code, .ValidFrom = from});
    }
    // Uses the same first day as the other zones, so the fallback exists for as long as they do.
    AddFallbackZone(session, from);
    // Riverside's north code moved to the Inland Empire zone from the North Orange County one last month.
    Keep(session, "zone-oc:92509:" + std::to_string(from.DayNumber()),
         ZoneMembership{
             .ZoneId = "zone-oc", .PostalCode = "92509", .ValidFrom = from, .ValidTo = today.AddDays(-30)});
}

void AddFallbackZone(InstallStore::Session& session, vt::DateOnly created) {
    // An existing fallback zone is left as it is, so a repeated call neither moves its Created
    // date nor undoes changes made to it.
    if (session.Get(Relay::StoreKind<Relay::Z::Zone>, "zone-fallback")) return;
    // No memberships are written for this zone: it is told apart by its Kind and not by a list of
    // codes.
    Keep(session, "zone-fallback",
         Zone{.Id = "zone-fallback",
              .Name = "Fallback",
              .Kind = ZoneKind::Fallback,
              .Created = created,
              .Basis = "Whatever no zone, city or county covers"});
}

} // namespace Vantrel::Install::Demo
