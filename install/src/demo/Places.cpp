/*
 * Fills the session with the demo's geography and the parties around it, from constant tables and
 * a few records written out in place. Records point to each other by plain string ids that nothing
 * here checks, so an id changed in one table must be changed wherever it is used. AddPlaces runs
 * in a fixed order: the terminal catalogue is stored before the step that reads it back to
 * complete terminals already in the session. The shipping lines come last and join the contacts
 * and terminals through their ids.
 */
#include "demo/Demo.h"

#include "relay/RelayKit.h"

#include "Ziverur/Application/CatalogueTerminal.h"
#include "Ziverur/Application/ContactSummary.h"
#include "Ziverur/Application/IsoCountry.h"
#include "Ziverur/Application/LocodeEntry.h"
#include "Ziverur/Application/OrganizationSummary.h"
#include "Ziverur/Application/Place.h"
#include "Ziverur/Application/ShippingLine.h"
#include "Ziverur/Application/Terminal.h"

#include <array>

namespace Vantrel::Install::Demo {

using namespace Relay;

namespace {

using namespace Vantrel::Ziverur::Application;

// Holds plain pointers and numbers so that the whole table can be a compile-time constant;
// AddPlaces turns each row into a stored record.
struct LocodeInfo {
    // The first two letters are the country code, and AddPlaces cuts them off to fill the Country
    // field.
    const char* Locode;
    const char* Name;
    // Null where the country has no subdivision to give, as for Singapore.
    const char* Subdivision;
    // Decimal degrees, with west as negative: Long Beach is at -118.2165 and Shanghai at 121.4737.
    double Latitude, Longitude;
    LocodeFunctions Functions;
};
// The two flags are joined as integers and cast back, because or-ing enum values does not give the
// enum type unless an operator is defined for it.
constexpr auto PortAndRail = static_cast<LocodeFunctions>(static_cast<int32_t>(LocodeFunctions::Port) |
                                                          static_cast<int32_t>(LocodeFunctions::Rail));
// A slice of UN/LOCODE: the ports the company's boxes come from and the places it trucks them to.
// clang-format off
constexpr std::array<LocodeInfo, 20> Locodes{{
    {"USLGB", "Long Beach", "CA", 33.7542, -118.2165, PortAndRail},
    {"USLAX", "Los Angeles", "CA", 33.7361, -118.2631, PortAndRail},
    {"USOAK", "Oakland", "CA", 37.7955, -122.2790, PortAndRail},
    {"USSEA", "Seattle", "WA", 47.5800, -122.3500, PortAndRail},
    {"USTIW", "Tacoma", "WA", 47.2700, -122.4100, PortAndRail},
    {"USHUE", "Hueneme", "CA", 34.1500, -119.2000, LocodeFunctions::Port},
    {"USSAN", "San Diego", "CA", 32.7000, -117.1700, LocodeFunctions::Port},
    {"USONT", "Ontario", "CA", 34.0633, -117.6509, LocodeFunctions::Multimodal},
    {"USSBD", "San Bernardino", "CA", 34.1083, -117.2898, LocodeFunctions::Rail},
    {"USRAL", "Riverside", "CA", 33.9533, -117.3962, LocodeFunctions::Rail},
    {"USCIY", "City of Industry", "CA", 34.0198, -117.9587, LocodeFunctions::Rail},
    {"USPHX", "Phoenix", "AZ", 33.4484, -112.0740, LocodeFunctions::Rail},
    {"CNSHA", "Shanghai", "31", 31.2304, 121.4737, LocodeFunctions::Port},
    {"CNYTN", "Yantian", "44", 22.5797, 114.2686, LocodeFunctions::Port},
    {"CNNGB", "Ningbo", "33", 29.8683, 121.5440, LocodeFunctions::Port},
    {"KRPUS", "Busan", "26", 35.1028, 129.0403, LocodeFunctions::Port},
    {"JPTYO", "Tokyo", "13", 35.6528, 139.8395, LocodeFunctions::Port},
    {"VNSGN", "Ho Chi Minh City", "SG", 10.7626, 106.6602, LocodeFunctions::Port},
    {"SGSIN", "Singapore", nullptr, 1.2644, 103.8223, LocodeFunctions::Port},
    {"MXZLO", "Manzanillo", "COL", 19.0522, -104.3158, LocodeFunctions::Port},
}};
// clang-format on

constexpr std::array<std::array<const char*, 2>, 12> Countries{{{"US", "United States"},
                                                                {"CA", "Canada"},
                                                                {"MX", "Mexico"},
                                                                {"CN", "China"},
                                                                {"JP", "Japan"},
                                                                {"KR", "Korea, Republic of"},
                                                                {"VN", "Viet Nam"},
                                                                {"TW", "Taiwan"},
                                                                {"SG", "Singapore"},
                                                                {"PA", "Panama"},
                                                                {"NL", "Netherlands"},
                                                                {"DE", "Germany"}}};

// One row of the catalogue, which is wider than the set of terminals the demo works with: most
// rows never get a Terminal record in AddPlaces.
struct CatalogueInfo {
    // The port or ramp town the terminal belongs to; several rows share one.
    const char* Locode;
    // Becomes the record's id with "cat-" in front, so it must be unique in the whole table and
    // not just within a port. "Y258" and "Y258L" are two different entries.
    const char* Code;
    const char* Name;
    // A display name, not the id of an organization record.
    const char* Operator;
    // One line of text, copied to the matching terminal when the gates are filled in, so a change
    // here reaches those terminals as well.
    const char* Address;
    double Latitude, Longitude;
};
// The terminal catalogue of the San Pedro Bay ports and the rail ramps inland.
// clang-format off
constexpr std::array<CatalogueInfo, 13> Catalogue{{
    {"USLGB", "W185", "Long Beach Container Terminal", "LBCT LLC", "1171 Pier F Ave, Long Beach", 33.7606, -118.2148},
    {"USLGB", "Y258", "Total Terminals International", "TTI", "301 Mediterranean Way, Long Beach", 33.7499, -118.2357},
    {"USLGB", "Y309", "Pacific Container Terminal", "PCT", "1521 Pier J Ave, Long Beach", 33.7370, -118.1930},
    {"USLGB", "W182", "SSA Marine Pier A", "SSA Marine", "700 Harbor Plaza, Long Beach", 33.7760, -118.2300},
    {"USLGB", "Y124", "International Transportation Service", "ITS", "1281 Pier G Way, Long Beach", 33.7560, -118.2010},
    {"USLAX", "Y790", "APM Terminals Pier 400", "APM Terminals", "2500 Navy Way, San Pedro", 33.7320, -118.2600},
    {"USLAX", "Y773", "Fenix Marine Services", "Fenix Marine", "614 Terminal Way, San Pedro", 33.7441, -118.2697},
    {"USLAX", "Y949", "Yusen Terminals", "Yusen", "701 New Dock St, San Pedro", 33.7460, -118.2720},
    {"USLAX", "Y178", "TraPac Los Angeles", "TraPac", "630 W Harry Bridges Blvd, Wilmington", 33.7680, -118.2680},
    {"USLAX", "Y258L", "Everport Terminal Services", "Everport", "389 Terminal Island Way, San Pedro", 33.7530, -118.2580},
    {"USSBD", "SBD1", "BNSF San Bernardino Intermodal", "BNSF Railway", "1535 W 4th St, San Bernardino", 34.1040, -117.3170},
    {"USOAK", "Y568", "Oakland International Container Terminal", "SSA Marine", "1717 Middle Harbor Rd, Oakland", 37.7997, -122.3070},
    {"USCIY", "CIY1", "UP City of Industry Ramp", "Union Pacific", "17001 E Gale Ave, City of Industry", 34.0050, -117.9380},
}};
// clang-format on

struct ContactInfo {
    // Both the key and the link: the gates and the shipping lines name their contact by this id,
    // so renaming one here means changing it there.
    const char* Id;
    const char* Name;
    // The id of the organization the person acts for. Several contacts may share one, as the two
    // at Sunridge do.
    const char* Organization;
    // Stored in the affiliation next to the id, so the name must be kept in step with the
    // organization's own record by hand.
    const char* OrganizationName;
    // Describes the person's part in that one organization, so it is stored with the affiliation
    // and not with the contact's own details.
    const char* Role;
    const char* Email;
    const char* Phone;
};
// clang-format off
constexpr std::array<ContactInfo, 18> Contacts{{
    {"ct-maersk-desk", "Priya Natarajan", "org-line-maersk", "Maersk Line", "Import desk", "lgb.imports@maersk.example", "+1 562 555 0181"},
    {"ct-msc-desk", "Carlos Medina", "org-line-msc", "Mediterranean Shipping Company", "Import desk", "uswc.desk@msc.example", "+1 562 555 0182"},
    {"ct-cma-desk", "Hélène Marchand", "org-line-cma", "CMA CGM", "Import desk", "lgb.import@cma-cgm.example", "+1 562 555 0183"},
    {"ct-one-desk", "Kenji Watanabe", "org-line-one", "Ocean Network Express", "Import desk", "wc.import@one.example", "+1 562 555 0184"},
    {"ct-lbct-gate", "Rosa Delgado", "org-op-lbct", "Long Beach Container Terminal (operator)", "Gate supervisor", "gate@lbct.example", "+1 562 555 0191"},
    {"ct-tti-gate", "Mike Sorensen", "org-op-tti", "Total Terminals International (operator)", "Gate supervisor", "gate@tti.example", "+1 562 555 0192"},
    {"ct-apm-gate", "Angela Reyes", "org-op-apm", "APM Terminals Pier 400 (operator)", "Gate supervisor", "gate@apm400.example", "+1 310 555 0193"},
    {"ct-fenix-gate", "Tom Nguyen", "org-op-fenix", "Fenix Marine Services (operator)", "Gate supervisor", "gate@fenix.example", "+1 310 555 0194"},
    {"ct-sunridge-1", "Laura Chen", "org-cust-sunridge", "Sunridge Home Goods", "Logistics manager", "lchen@sunridge.example", "+1 310 555 0121"},
    {"ct-sunridge-2", "Ben Okafor", "org-cust-sunridge", "Sunridge Home Goods", "Receiving", "receiving@sunridge.example", "+1 310 555 0122"},
    {"ct-pacific-1", "Maria Gonzalez", "org-cust-pacific", "Pacific Crest Foods", "Import coordinator", "mgonzalez@pacificcrest.example", "+1 310 555 0131"},
    {"ct-mesa-1", "Steve Park", "org-cust-mesa", "Mesa Verde Furniture", "Traffic manager", "spark@mesaverde.example", "+1 714 555 0141"},
    {"ct-bayline-1", "Nadia Haddad", "org-cust-bayline", "Bayline Electronics", "Supply chain lead", "nhaddad@bayline.example", "+1 562 555 0151"},
    {"ct-bayline-2", "Jorge Ruiz", "org-cust-bayline", "Bayline Electronics", "Dock supervisor", "dock@bayline.example", "+1 562 555 0152"},
    {"ct-golden-1", "Emily Tran", "org-cust-golden", "Golden State Apparel", "Import manager", "etran@goldenstate.example", "+1 323 555 0161"},
    {"ct-harbourline-1", "Dana Whitfield", "org-harbourline", "Harbourline Drayage", "Dispatch manager", "dana@harbourline.example", "+1 562 555 0100"},
    {"ct-harbourline-2", "Omar Siddiqui", "org-harbourline", "Harbourline Drayage", "Billing", "billing@harbourline.example", "+1 562 555 0102"},
    {"ct-harbourline-3", "Grace Liu", "org-harbourline", "Harbourline Drayage", "Night dispatch", "night@harbourline.example", "+1 562 555 0103"},
}};
// clang-format on

PerDiemSchedule Schedule(int freeDays, int base20, int base40) {
    // An empty end means the tier has no last day.
    auto tier = [](const char* size, int from, std::optional<int32_t> to, int rate) {
        return PerDiemTier{.SizeGroup = size, .FromDay = from, .ToDay = to, .DailyRate = vt::Decimal(rate)};
    };
    // For every size the tiers start at day 1 and meet without a gap or an overlap: days 1 to 4,
    // then 5 and on. Free days are stored beside them and do not shift the day numbers. Dry boxes
    // double their rate from day 5, while 40RH costs three times the 40-foot base from the first
    // day. With 4 free days and bases of 75 and 100, 20GP costs 75 and then 150, 40GP and 40HC 100
    // and then 200, and 40RH 300. Other sizes get no tier.
    return PerDiemSchedule{.FreeDays = freeDays,
                           .Tiers = vt::ReadOnlyList<PerDiemTier>(
                               {tier("20GP", 1, 4, base20), tier("20GP", 5, std::nullopt, base20 * 2),
                                tier("40GP", 1, 4, base40), tier("40GP", 5, std::nullopt, base40 * 2),
                                tier("40HC", 1, 4, base40), tier("40HC", 5, std::nullopt, base40 * 2),
                                tier("40RH", 1, std::nullopt, base40 * 3)})};
}

} // namespace

// Expects the terminals term-lbct, term-tti, term-apm and term-fenix to be in the session already,
// as it completes them and does not create them. The two dates are unnamed because nothing here
// depends on the day.
void AddPlaces(InstallStore::Session& session, vt::DateOnly, vt::DateTimeOffset) {
    // The two-letter code is the key. Every country that a row of Locodes starts with is in this
    // list, so the Country values written below can be found here.
    for (const auto& [code, name] : Countries)
        Keep(session, code, IsoCountry{.Code = code, .Name = name});
    // "CNSHA" gives the country "CN". The null test on the subdivision must stay, because building
    // a string from a null pointer is undefined.
    for (const auto& entry : Locodes)
        Keep(session, entry.Locode,
             LocodeEntry{.Locode = entry.Locode,
                         .Name = entry.Name,
                         .Country = std::string(entry.Locode, 2),
                         .Subdivision =
                             entry.Subdivision ? std::optional<std::string>(entry.Subdivision) : std::nullopt,
                         .Latitude = entry.Latitude,
                         .Longitude = entry.Longitude,
                         .Functions = entry.Functions});

    // The company's own list of places: the two ports it serves, the ramps and the inland hub.
    const std::array<Place, 5> places{{
        {.Locode = "USLGB",
         .Name = "Long Beach",
         .Kind = PlaceKind::Seaport,
         .Authority = "Port of Long Beach",
         .Country = "US",
         .TimeZone = "America/Los_Angeles"},
        {.Locode = "USLAX",
         .Name = "Los Angeles",
         .Kind = PlaceKind::Seaport,
         .Authority = "Port of Los Angeles",
         .Country = "US",
         .TimeZone = "America/Los_Angeles"},
        {.Locode = "USSBD",
         .Name = "San Bernardino",
         .Kind = PlaceKind::RailTerminal,
         .Authority = "BNSF Railway",
         .Country = "US",
         .TimeZone = "America/Los_Angeles"},
        {.Locode = "USCIY",
         .Name = "City of Industry",
         .Kind = PlaceKind::RailTerminal,
         .Authority = "Union Pacific",
         .Country = "US",
         .TimeZone = "America/Los_Angeles"},
        {.Locode = "USONT",
         .Name = "Ontario",
         .Kind = PlaceKind::InlandCity,
         .Authority = "",
         .Country = "US",
         .TimeZone = "America/Los_Angeles"},
    }};
    // These keys were used just above for the LocodeEntry records. Keep is given no kind here, so
    // the two sets stay apart by the type of the record alone.
    for (const auto& place : places)
        Keep(session, place.Locode, place);

    // The id is built twice, as the key and as the record's own Id, and the two must match. This
    // loop has to run before the gates are filled in, since they look their entries up by this id.
    for (const auto& entry : Catalogue)
        Keep(session, std::string("cat-") + entry.Code,
             CatalogueTerminal{.Id = std::string("cat-") + entry.Code,
                               .Locode = entry.Locode,
                               .Code = entry.Code,
                               .Name = entry.Name,
                               .Operator = entry.Operator,
                               .Address = entry.Address,
                               .Latitude = entry.Latitude,
                               .Longitude = entry.Longitude});

    // The terminals the bookings use get their gates, catalogue entries and gate contacts.
    const std::array<std::array<const char*, 4>, 4> gates{
        {{"term-lbct", "cat-W185", "ct-lbct-gate", "Pier F gate"},
         {"term-tti", "cat-Y258", "ct-tti-gate", "Pier T gate"},
         {"term-apm", "cat-Y790", "ct-apm-gate", "Pier 400 gate"},
         {"term-fenix", "cat-Y773", "ct-fenix-gate", "Pier 300 gate"}}};
    // A terminal that is not in the session is passed over, so nothing half filled is created for
    // it.
    for (const auto& [id, catalogue, contact, gate] : gates)
        if (auto terminal = One<Terminal>(session, id)) {
            // The catalogue id is kept as a lasting link, besides the address taken from that
            // entry below.
            terminal->CatalogueId = catalogue;
            // Names a contact that is stored further down in this method, so the link has no
            // target until the Contacts loop has run.
            terminal->GateContactId = contact;
            terminal->Gate = gate;
            // The pool and the dual transactions are the same for all four terminals, which is why
            // they are not in the table.
            terminal->ChassisPool = "DCLI pool";
            terminal->DualTransactions = true;
            // term-lbct gets "1171 Pier F Ave, Long Beach" from cat-W185. If the entry is not
            // found, the terminal keeps the address it had.
            if (auto entry = One<CatalogueTerminal>(session, catalogue))
                terminal->Address = entry->Address;
            // The whole record is written again under its id, so fields not set above keep the
            // values that were read.
            Keep(session, id, *terminal);
        }
    // The operator of term-pct below, which refers to it by this id. The address is split into
    // parts here, while a terminal holds it as one line.
    Keep(session, "org-op-pct",
         OrganizationSummary{.Id = "org-op-pct",
                             .Name = "Pacific Container Terminal (operator)",
                             .Address = OrganizationAddress{.Line1 = "1521 Pier J Ave",
                                                            .City = "Long Beach",
                                                            .State = "CA",
                                                            .PostalCode = "90802",
                                                            .Country = "US"},
                             .Roles = vt::ReadOnlyList<OrganizationRole>({OrganizationRole::Vendor})});
    // Operates the rail ramp term-bnsf-sb; its name is the same text as the operator of the SBD1
    // catalogue row and the authority of the San Bernardino place.
    Keep(session, "org-op-bnsf",
         OrganizationSummary{.Id = "org-op-bnsf",
                             .Name = "BNSF Railway",
                             .Address = OrganizationAddress{.Line1 = "1535 W 4th St",
                                                            .City = "San Bernardino",
                                                            .State = "CA",
                                                            .PostalCode = "92410",
                                                            .Country = "US"},
                             .Roles = vt::ReadOnlyList<OrganizationRole>({OrganizationRole::Vendor})});
    // Created whole, not completed like the four above, so its address and coordinates repeat the
    // Y309 catalogue row and must be changed together with it. No gate contact is given, as the
    // Contacts table has nobody for this operator. The lines table below links Maersk to this
    // terminal by its id.
    Keep(session, "term-pct",
         Terminal{.Id = "term-pct",
                  .Name = "Pacific Container Terminal",
                  .OperatorOrganizationId = "org-op-pct",
                  .Firms = "Y309",
                  .PortLocode = "USLGB",
                  .Gate = "Pier J gate",
                  .AppointmentSystem = "eModal",
                  .TimeZone = "America/Los_Angeles",
                  .CatalogueId = "cat-Y309",
                  .Address = "1521 Pier J Ave, Long Beach",
                  .Latitude = 33.7370,
                  .Longitude = -118.1930});
    // The kind is set because this is a ramp; term-pct leaves it at its default. Address and
    // coordinates repeat the SBD1 catalogue row, and the port is the ramp's own town, USSBD, which
    // is also in the places list.
    Keep(session, "term-bnsf-sb",
         Terminal{.Id = "term-bnsf-sb",
                  .Name = "BNSF San Bernardino Intermodal",
                  .OperatorOrganizationId = "org-op-bnsf",
                  .Kind = TerminalKind::RailRamp,
                  .PortLocode = "USSBD",
                  .Gate = "Main gate",
                  .AppointmentSystem = "BNSF Customer Portal",
                  .TimeZone = "America/Los_Angeles",
                  .CatalogueId = "cat-SBD1",
                  .Address = "1535 W 4th St, San Bernardino",
                  .Latitude = 34.1040,
                  .Longitude = -117.3170});

    // Each contact gets exactly one affiliation, marked as primary. The mark belongs to the
    // person's own list, so two contacts of one organization can both carry it.
    for (const auto& contact : Contacts)
        Keep(session, contact.Id,
             ContactRecord{.Contact = ContactSummary{.Id = contact.Id,
                                                     .Name = contact.Name,
                                                     .Email = contact.Email,
                                                     .Phone = contact.Phone},
                           .ActsFor = vt::ReadOnlyList<ContactAffiliation>(
                               {ContactAffiliation{.OrganizationId = contact.Organization,
                                                   .OrganizationName = contact.OrganizationName,
                                                   .Role = contact.Role,
                                                   .IsPrimary = true}})});

    // The lines' desks, per-diem terms and the terminals each calls at.
    struct LineTerms {
        // The line's organization id. It is also the key of the ShippingLine record, so an
        // organization can have one set of line terms.
        const char* Id;
        const char* Scac;
        // Must be an id from the Contacts table, where the four import desks come first.
        const char* Desk;
        // Rates are whole amounts per day for the first tier; Schedule works out the higher ones.
        // The free days are used twice, as a number in the schedule and as text on the terminal
        // links.
        int FreeDays, Rate20, Rate40;
        // Room for up to three terminals, with null in the places not used.
        std::array<const char*, 3> Terminals;
    };
    // clang-format off
    const std::array<LineTerms, 4> lines{{{"org-line-maersk", "MAEU", "ct-maersk-desk", 4, 75, 100, {"term-apm", "term-pct", nullptr}},
                                          {"org-line-msc", "MSCU", "ct-msc-desk", 5, 85, 110, {"term-lbct", "term-fenix", nullptr}},
                                          {"org-line-cma", "CMDU", "ct-cma-desk", 4, 80, 105, {"term-fenix", "term-lbct", nullptr}},
                                          {"org-line-one", "ONEY", "ct-one-desk", 3, 90, 125, {"term-tti", "term-apm", "term-bnsf-sb"}}}};
    // clang-format on
    for (const auto& line : lines) {
        // Ocean Network Express, with 3 free days and rates of 90 and 125, gets 90 and then 180
        // for 20GP, 125 and then 250 for 40GP and 40HC, and 375 for 40RH.
        Keep(session, line.Id,
             ShippingLine{.OrganizationId = line.Id,
                          .Scac = line.Scac,
                          .DeskContactId = line.Desk,
                          .PerDiem = Schedule(line.FreeDays, line.Rate20, line.Rate40)});
        for (const auto* terminal : line.Terminals) {
            // Null must be skipped before the link is built, as its terminal id is made from this
            // pointer. The table gives two links for each of the first three lines and three for
            // the last, nine in all.
            if (!terminal) continue;
            // The free time repeats the line's own number as text, such as "4 days", so the link
            // and the per-diem schedule agree as long as both come from FreeDays.
            LineTerminal link{.LineOrganizationId = line.Id,
                              .TerminalId = terminal,
                              .Services = "Imports, exports",
                              .Empties = "Returns accepted by appointment",
                              .FreeTime = std::to_string(line.FreeDays) + " days",
                              .ChassisPool = "DCLI pool",
                              .AppointmentSystem = "eModal",
                              .DualTransactions = true};
            // The key is asked of the link once it is filled. The line's id would not do, because
            // a line with two terminals would then overwrite its first link with the second.
            Keep(session, link.Id(), link);
        }
    }
}

} // namespace Vantrel::Install::Demo
