/*
 * Fills an empty store with a demo drayage company and brings stores seeded earlier up to date.
 * FillIfEmpty writes the whole company from the fixed tables below, with dates counted from the
 * given day, and leaves a marker record; the Steps methods do nothing in a store without that
 * marker, so a store with its own data is left alone. MarkSeededBefore therefore has to run ahead
 * of the other steps. AddVolume and the two book volume methods add bulk data on top, in number
 * ranges the demo itself does not use.
 */
#include "Install/DemoCompany.h"

#include "demo/Demo.h"
#include "relay/FreshIds.h"
#include "relay/accounting/Book.h"
#include "relay/chat/ChatStoreRelay.h"
#include "relay/communications/CommunicationsRecords.h"
#include "relay/datafactory/FactoryRecords.h"
#include "relay/ziverur/BookingLines.h"
#include "relay/ziverur/Charges.h"
#include "relay/ziverur/Field.h"

#include "Ziverur/Application/Booking.h"
#include "Ziverur/Application/BookingContainer.h"
#include "Ziverur/Application/Container.h"
#include "Ziverur/Application/Lane.h"
#include "Ziverur/Application/Order.h"
#include "Ziverur/Application/OrganizationSummary.h"
#include "Ziverur/Application/PartyContact.h"
#include "Ziverur/Application/Terminal.h"
#include "Ziverur/Application/Trip.h"
#include "Ziverur/Application/ZiverurDriver.h"
#include "Ziverur/Application/ZiverurRelayJson.h"

#include "vt/json_bind.h"

#include <array>
#include <string>
#include <string_view>

namespace Vantrel::Install {

namespace {

using namespace Vantrel::Ziverur::Application;
using Session = InstallStore::Session;

using Relay::Keep;

// The record that says the demo seeded the store.
constexpr std::string_view SeededKind = "install";
constexpr std::string_view SeededKey = "seededByDemo";

// Seeded only asks whether this record exists; its value is not read.
void MarkSeeded(Session& session) {
    session.Put(SeededKind, SeededKey, "true");
}

// Records made on the demo's first day carry this instant as their ChangedAt.
// When the demo's records were last changed: the morning of its day, or now when the demo is made before
// that morning (a record changed in the future would keep that time through every later save).
vt::DateTimeOffset Made(vt::DateOnly today) {
    // Six o'clock is UTC, as the offset is zero. A demo made at 09:00 UTC for the same day gets
    // 06:00, and one made at 04:00 gets 04:00.
    const vt::DateTimeOffset morning(today.Year(), today.Month(), today.Day(), 6, 0, 0, vt::TimeSpan());
    const auto now = vt::DateTimeOffset::UtcNow();
    return now < morning ? now : morning;
}

// State and country are fixed, so it suits only Californian addresses. The texts are taken by
// value and moved into the record.
OrganizationSummary Organisation(std::string id, std::string name, std::vector<OrganizationRole> roles,
                                 std::string line1, std::string city, std::string postal, std::string phone) {
    return OrganizationSummary{.Id = std::move(id),
                               .Name = std::move(name),
                               .Address = OrganizationAddress{.Line1 = std::move(line1),
                                                              .City = std::move(city),
                                                              .State = "CA",
                                                              .PostalCode = std::move(postal),
                                                              .Country = "US"},
                               .Roles = vt::ReadOnlyList<OrganizationRole>(std::move(roles)),
                               .Phone = std::move(phone)};
}

struct LineInfo {
    const char* Id;
    const char* Name;
    const char* Scac;
};
// AddBooking uses one index for this table and for Prefixes, so the two must keep the same order
// and length. MarkSeededBefore recognises an older demo store by the first entry's id, which must
// therefore stay as it is.
constexpr std::array<LineInfo, 4> Lines{{{"org-line-maersk", "Maersk Line", "MAEU"},
                                         {"org-line-msc", "Mediterranean Shipping Company", "MSCU"},
                                         {"org-line-cma", "CMA CGM", "CMDU"},
                                         {"org-line-one", "Ocean Network Express", "ONEY"}}};
constexpr std::array<const char*, 4> Prefixes{"MSKU", "MSCU", "CMAU", "ONEU"};

struct CustomerInfo {
    const char* Id;
    const char* Name;
    const char* Street;
    const char* City;
    const char* Postal;
};
// The position in this table also decides a customer's phone number in FillIfEmpty, so a new entry
// belongs at the end.
constexpr std::array<CustomerInfo, 5> Customers{{
    {"org-cust-sunridge", "Sunridge Home Goods", "1840 E Dominguez St", "Carson", "90746"},
    {"org-cust-pacific", "Pacific Crest Foods", "2301 E Pacifica Pl", "Rancho Dominguez", "90220"},
    {"org-cust-mesa", "Mesa Verde Furniture", "14700 Firestone Blvd", "La Mirada", "90638"},
    {"org-cust-bayline", "Bayline Electronics", "3333 E Spring St", "Long Beach", "90806"},
    {"org-cust-golden", "Golden State Apparel", "5800 S Boyle Ave", "Vernon", "90058"},
}};

struct TerminalInfo {
    const char* Id;
    const char* Name;
    const char* Firms;
    const char* Operator;
    double Latitude, Longitude;
};
// An Operator is the id of an organisation that FillIfEmpty creates along with the terminal.
constexpr std::array<TerminalInfo, 4> Terminals{{
    {"term-lbct", "Long Beach Container Terminal", "W185", "org-op-lbct", 33.7606, -118.2148},
    {"term-tti", "Total Terminals International", "Y258", "org-op-tti", 33.7499, -118.2357},
    {"term-apm", "APM Terminals Pier 400", "Y790", "org-op-apm", 33.7320, -118.2600},
    {"term-fenix", "Fenix Marine Services", "Y773", "org-op-fenix", 33.7441, -118.2697},
}};

// The demo's two lanes out of Long Beach end in the zones its standard drayage rates price. An earlier
// demo wrote them as facility lanes to a city ("Ontario, CA", "Vernon, CA"), which named no terminal and
// no zone: the lanes list read "terminal gone" and found no rate.
struct ZoneLane {
    const char* Code;
    // The destination an unedited lane of the earlier demo still holds; EndLanesInTheirZones
    // changes a lane only while it matches exactly.
    const char* FormerRef;
    const char* Zone;
};
constexpr const char* InlandZone = "zone-ie";
constexpr const char* BasinZone = "zone-la";
constexpr std::array<ZoneLane, 2> ZoneLanes{{{"LGB-IE", "Ontario, CA", InlandZone},
                                            {"LGB-LA", "Vernon, CA", BasinZone}}};

// Sizes as the editors pick them (the container size codes), so a demo line opens with its size shown.
constexpr std::array<const char*, 4> Sizes{"40HC", "40GP", "20GP", "45HC"};
constexpr std::array<const char*, 6> Vessels{"MAERSK EMDEN", "MSC AURORA",     "CMA CGM ZEPHYR",
                                             "ONE HARMONY",  "MAERSK SALALAH", "MSC TESSA"};

// A check-digit-free but well-formed container number, the same for the same seed.
std::string BoxNumber(int line, int seed) {
    // The remainder is below 9000000, so the sum always has seven digits: seed 1 gives 1007919.
    // The seed must not be negative, and must stay at or below 271181 for the product to fit a
    // 32-bit int.
    auto digits = std::to_string(1000000 + (seed * 7919) % 9000000);
    return std::string(Prefixes[static_cast<size_t>(line)]) + digits.substr(digits.size() - 7);
}

// One booking with its lines, orders and containers; the status walks the life cycle by number.
void AddBooking(Session& session, vt::DateOnly today, int n, vt::DateTimeOffset made) {
    // Available stands in the walk twice, so two of every eight steps give a box that waits at the
    // terminal.
    static constexpr std::array<ContainerStatus, 8> Walk{
        ContainerStatus::OnVessel, ContainerStatus::Available,  ContainerStatus::ApptSet,
        ContainerStatus::OutGated, ContainerStatus::AtCustomer, ContainerStatus::EmptyReady,
        ContainerStatus::Returned, ContainerStatus::Available};
    // The same index picks the line, its code in the bill of lading and the prefix of the box
    // number, so the three agree.
    const int line = n % static_cast<int>(Lines.size());
    const auto& customer = Customers[static_cast<size_t>(n % static_cast<int>(Customers.size()))];
    // Halving n gives neighbouring bookings the same terminal: 0 and 1 use the first, 2 and 3 the
    // second, and 8 starts over. It also keeps the terminal from moving in step with the line.
    const auto& terminal = Terminals[static_cast<size_t>((n / 2) % static_cast<int>(Terminals.size()))];
    // AddVolume reads the number after "B-" back to tell its own bookings from the demo's, so the
    // prefix and the base of 10000 must change in both places.
    const auto ref = "B-" + std::to_string(10000 + n);
    // Arrivals run from five days ago (n = 0) to three days ahead (n = 8), so the demo shows both
    // landed and expected bookings whatever day it is made.
    const auto eta = today.AddDays((n % 9) - 5);
    // Everything here follows from n, so the same n and day give the same booking apart from its
    // change time. Even numbers take the inland lane and odd ones the basin lane; n = 10 and n =
    // 21 are only Booked, the rest of the first 24 Confirmed.
    Booking booking{.Ref = ref,
                    .CustomerRef = "PO-" + std::to_string(48000 + n * 13),
                    .CustomerOrganizationId = customer.Id,
                    .LaneCode = std::string(n % 2 == 0 ? "LGB-IE" : "LGB-LA"),
                    .SteamshipLineOrganizationId = Lines[static_cast<size_t>(line)].Id,
                    .Vessel = Vessels[static_cast<size_t>(n % static_cast<int>(Vessels.size()))],
                    .Mbl = std::string(Lines[static_cast<size_t>(line)].Scac) +
                           std::to_string(771000000 + n * 37),
                    .Eta = eta,
                    .Status = n % 11 == 10 ? BookingStatus::Booked : BookingStatus::Confirmed,
                    .ChangedAt = made};
    Keep(session, ref, booking);
    // One to three boxes a booking. The seeds and order numbers below leave room for exactly
    // three, so a larger count would make neighbouring bookings share numbers.
    const int boxes = 1 + n % 3;
    for (int seq = 1; seq <= boxes; ++seq) {
        // Booking n takes the seeds from n * 3 + 1 to n * 3 + 3, which no other booking uses:
        // booking 0 has 1 to 3 and booking 1 starts at 4.
        const auto number = BoxNumber(line, n * 3 + seq);
        const auto lineId = ref + ":L" + std::to_string(seq);
        char key[16];
        // The zeros make the keys sort as text in line order, with ":0002" ahead of ":0010". This
        // key is separate from the line id, which orders refer to as "B-10000:L1".
        std::snprintf(key, sizeof key, ":%04d", seq);
        Keep(session, ref + key,
             BookingContainer{.BookingRef = ref,
                              .Seq = seq,
                              .Size = Sizes[static_cast<size_t>((n + seq) % 4)],
                              .Number = number,
                              .LineId = lineId});
        // Adding seq puts the boxes of one booking at successive steps of the walk: booking 0 has
        // its single box Available, and booking 1 has one at ApptSet and one at OutGated.
        const auto status = Walk[static_cast<size_t>((n + seq) % static_cast<int>(Walk.size()))];
        // The size repeats the booking line's expression, so the box and its line agree. Last free
        // day is four days after arrival, and the per diem is 75, 100, 125 and 75 again for the
        // four lines.
        Container box{.Num = number,
                      .Size = Sizes[static_cast<size_t>((n + seq) % 4)],
                      .SteamshipLineOrganizationId = Lines[static_cast<size_t>(line)].Id,
                      .Mbl = booking.Mbl,
                      .CustomerOrganizationId = customer.Id,
                      .TerminalId = terminal.Id,
                      .LastFreeDay = eta.AddDays(4),
                      .PerDiem = vt::Decimal(75 + 25 * (line % 3)),
                      .Chassis = status >= ContainerStatus::OutGated ? "DCLZ" + std::to_string(400100 + n)
                                                                     : std::string(),
                      .Status = status,
                      .ChangedAt = made};
        // The comparison goes by the order in which ContainerStatus declares its values, here and
        // for the chassis above, so reordering that enum changes which boxes get a chassis and
        // dates.
        if (status >= ContainerStatus::OutGated && status != ContainerStatus::Held) {
            // Out between today and three days ago, and due back five days after that: n = 3 left
            // three days ago and is due in two. ReturnBy reads OutGatedOn, so the two lines must
            // stay in this order.
            box.OutGatedOn = today.AddDays(-(n % 4));
            box.ReturnBy = box.OutGatedOn->AddDays(5);
        }
        Keep(session, number, box);
        // A box still on the vessel gets no order, so a booking can have fewer orders than boxes.
        if (status != ContainerStatus::OnVessel) {
            // Four numbers are set aside for each booking and at most three used, so refs never
            // meet: booking 0 starts at O-50001 and booking 1 at O-50005.
            const auto orderRef = "O-" + std::to_string(50000 + n * 4 + seq);
            Keep(session, orderRef,
                 Order{.Ref = orderRef,
                       .BookingRef = ref,
                       .CustomerOrganizationId = customer.Id,
                       .LaneCode = booking.LaneCode,
                       .ContainerLineId = lineId,
                       .ChangedAt = made,
                       .Parties = vt::ReadOnlyList<RecordParty>(
                           {RecordParty{.Role = "Consignee", .OrganizationId = customer.Id}})});
        }
    }
}

// Rewrites every size a record's JSON holds (its own, its lines' and its price scale's steps) from the bare
// sizes an earlier demo wrote to the container size codes the editors pick from; true when one changed. The
// text is changed in place, member by member, so the rest of the record keeps its bytes: a quoted member
// name followed by its quoted value cannot occur inside a string, where every quote is escaped.
bool RecodeSizes(std::string& json) {
    static constexpr std::array<std::array<std::string_view, 2>, 3> Codes{
        {{"20", "20GP"}, {"40", "40GP"}, {"45", "45HC"}}};
    bool changed = false;
    // Both member names are searched for, as either may hold a size.
    for (const std::string_view member : {"size", "equipment"})
        for (const auto& [bare, code] : Codes) {
            // The closing quote is part of the match, so "40" is found but "40HC" is not. The
            // pattern has no space after the colon and so finds sizes only in compactly written
            // JSON.
            const auto from = "\"" + std::string(member) + "\":\"" + std::string(bare) + "\"";
            const auto to = "\"" + std::string(member) + "\":\"" + std::string(code) + "\"";
            // The search goes on behind the text just written. A recoded value no longer matches
            // any bare size, so a second run changes nothing and returns false.
            for (size_t at = json.find(from); at != std::string::npos; at = json.find(from, at + to.size())) {
                json.replace(at, from.size(), to);
                changed = true;
            }
        }
    return changed;
}

} // namespace

bool DemoCompany::Seeded(const InstallStore::Session& session) {
    return session.Get(SeededKind, SeededKey).has_value();
}

// Marks a store that holds the demo's first steamship line but no marker, as one filled before the
// marker was written would. Without this the other steps would take it for a store with its users'
// own data and pass it over.
void DemoCompany::Steps::MarkSeededBefore(Session& session) {
    if (!Seeded(session) && session.Get(Relay::StoreKind<Relay::Z::OrganizationSummary>, Lines.front().Id))
        MarkSeeded(session);
}

// Accounts already in the ledger stop this step, so books that exist are never mixed with the
// demo's. The day comes from the UTC clock, as the step is given none.
void DemoCompany::Steps::AddBook(Session& session) {
    if (Seeded(session) &&
        session.Count(Relay::StoreKind<Vantrel::Accounting::Application::Ledger::Account>) == 0) {
        const auto today = vt::DateOnly::FromDateTime(vt::DateTimeOffset::UtcNow().UtcDateTime());
        Demo::AddBook(session, today, Made(today));
    }
}

// The count of messages guards the faults as well: a store with a single message gets neither.
// FillIfEmpty does not call this, so a fresh demo store gets its mail from here.
void DemoCompany::Steps::AddMail(Session& session) {
    if (!Seeded(session) || session.Count(Relay::CommunicationsRecords::Messages) > 0) return;
    const auto now = vt::DateTimeOffset::UtcNow();
    Demo::AddMessages(session, now);
    Demo::AddFaults(session, now);
}

void DemoCompany::Steps::AddFloorZone(Session& session) {
    if (!Seeded(session)) return;
    const auto today = vt::DateOnly::FromDateTime(vt::DateTimeOffset::UtcNow().UtcDateTime());
    // Unlike the mail and book steps, this one has no count to stop it, so every call on a seeded
    // store reaches AddFallbackZone.
    Demo::AddFallbackZone(session, today);
}

void DemoCompany::Steps::AddDataFactory(Session& session) {
    // One pipeline in the store, whoever made it, is enough to skip the step.
    if (!Seeded(session) || session.Count(Relay::Factory::Pipelines) > 0) return;
    Demo::AddDataFactory(session, vt::DateTimeOffset::UtcNow());
}

void DemoCompany::Steps::RecodeContainerSizes(Session& session) {
    if (!Seeded(session)) return;
    for (const std::string_view kind :
         {Relay::StoreKind<Relay::Z::Container>, Relay::StoreKind<Relay::Z::BookingContainer>,
          Relay::StoreKind<Relay::Z::Quote>, Relay::StoreKind<Relay::Z::QuoteContainer>,
          Relay::StoreKind<Relay::Z::Rate>, Relay::StoreKind<Relay::Z::Tariff>})
        for (auto& [key, json] : session.List(kind))
            if (RecodeSizes(json)) session.Put(kind, key, json);
}

void DemoCompany::Steps::EndLanesInTheirZones(Session& session) {
    if (!Seeded(session)) return;
    for (const auto& lane : ZoneLanes) {
        auto stored = Relay::One<Lane>(session, lane.Code);
        // A lane its users have edited since, or a zone they removed, is theirs to keep as it is.
        if (!stored || stored->DestinationKind != LaneDestinationKind::Facility ||
            stored->DestinationRef != lane.FormerRef || !session.Get(Relay::StoreKind<Relay::Z::Zone>, lane.Zone))
            continue;
        // Kind and reference change together, because the reference is a zone's id only under the
        // Zone kind. The lane then no longer passes the Facility test above, so the next run
        // leaves it alone.
        stored->DestinationKind = LaneDestinationKind::Zone;
        stored->DestinationRef = lane.Zone;
        Keep(session, stored->Code, *stored);
    }
}

void DemoCompany::Steps::AddNotebookCells(Session& session) {
    if (!Seeded(session)) return;
    Demo::AddNotebookCells(session);
}

// The caller supplies the subjects; this method adds only the marker test and the current time.
void DemoCompany::Steps::AddChats(Session& session, const std::vector<std::string>& subjects) {
    if (Seeded(session)) Demo::AddChats(session, subjects, vt::DateTimeOffset::UtcNow());
}

// A single organisation of any origin makes this a no-op, and such a store is not marked as seeded
// either. The test runs inside the same write that fills the store.
void DemoCompany::FillIfEmpty(InstallStore& store, vt::DateOnly today) {
    store.Write([&](Session& session) {
        if (session.Count(Relay::StoreKind<Relay::Z::OrganizationSummary>) > 0) return;
        MarkSeeded(session);
        const auto made = Made(today);
        for (const auto& line : Lines) {
            // The line is kept twice under one id, as an organisation and as the choice that
            // carries its SCAC code. The drivers below share an id between two records in the same
            // way.
            Keep(session, line.Id,
                 Organisation(line.Id, line.Name, {OrganizationRole::Vendor}, "", "Long Beach", "90802", ""));
            Keep(session, line.Id,
                 LineChoice{.OrganizationId = line.Id, .Name = line.Name, .Scac = line.Scac});
        }
        // The phone number comes from the customer's position, found by subtracting addresses:
        // 0110 for the first up to 0114 for the fifth. The loop must therefore bind by reference,
        // as a copy would not lie inside the table.
        for (const auto& customer : Customers)
            Keep(session, customer.Id,
                 Organisation(customer.Id, customer.Name, {OrganizationRole::Customer}, customer.Street,
                              customer.City, customer.Postal,
                              "+1 562 555 01" + std::to_string(10 + (&customer - Customers.data()))));
        for (const auto& terminal : Terminals) {
            // The operator gets an organisation of its own, named after the terminal, so that the
            // terminal's OperatorOrganizationId finds a record.
            Keep(session, terminal.Operator,
                 Organisation(terminal.Operator, std::string(terminal.Name) + " (operator)",
                              {OrganizationRole::Vendor}, "", "Long Beach", "90802", ""));
            Keep(session, terminal.Id,
                 Terminal{.Id = terminal.Id,
                          .Name = terminal.Name,
                          .OperatorOrganizationId = terminal.Operator,
                          .Firms = terminal.Firms,
                          .PortLocode = "USLGB",
                          .AppointmentSystem = "eModal",
                          .TimeZone = "America/Los_Angeles",
                          .Latitude = terminal.Latitude,
                          .Longitude = terminal.Longitude});
        }
        // AddBooking writes these two lane codes into its bookings as literal text, so renaming a
        // lane here means renaming it there. Both lanes end in a zone from the start, and
        // EndLanesInTheirZones passes over them.
        Keep(session, "LGB-IE",
             Lane{.Code = "LGB-IE",
                  .Name = "Long Beach → Inland Empire",
                  .PortLocode = "USLGB",
                  .OriginTerminalId = "term-lbct",
                  .DestinationKind = LaneDestinationKind::Zone,
                  .DestinationRef = std::string(InlandZone),
                  .Miles = 58});
        Keep(session, "LGB-LA",
             Lane{.Code = "LGB-LA",
                  .Name = "Long Beach → Los Angeles basin",
                  .PortLocode = "USLGB",
                  .OriginTerminalId = "term-tti",
                  .DestinationKind = LaneDestinationKind::Zone,
                  .DestinationRef = std::string(BasinZone),
                  .Miles = 22});
        Keep(session, "org-harbourline",
             Organisation("org-harbourline", "Harbourline Drayage", {OrganizationRole::Vendor},
                          "1200 Harbor Plaza", "Long Beach", "90802", "+1 562 555 0100"));
        constexpr std::array<std::array<const char*, 2>, 6> Drivers{{{"Marcus", "Alvarez"},
                                                                     {"Tanya", "Brooks"},
                                                                     {"Luis", "Ortega"},
                                                                     {"Grace", "Kim"},
                                                                     {"Dmitri", "Volkov"},
                                                                     {"Aisha", "Bello"}}};
        int index = 0;
        for (const auto& [first, last] : Drivers) {
            // The index is raised before use, so ids run from org-driver-1 to org-driver-6 and the
            // tests below count from one: the third driver is off duty today, and the fifth and
            // sixth are subcontracted. Insurance runs out between 150 and 300 days from today.
            const auto id = "org-driver-" + std::to_string(++index);
            Keep(session, id,
                 Organisation(id, std::string(first) + " " + last, {OrganizationRole::Vendor}, "",
                              "Long Beach", "90813", ""));
            Keep(session, id,
                 ZiverurDriver{.OrganizationId = id,
                               .First = first,
                               .Last = last,
                               .Cdl = "CA-D" + std::to_string(7340000 + index * 113),
                               .Twic = "TWIC-" + std::to_string(88200 + index),
                               .DomicileLocode = "USLGB",
                               .TripsPerDay = 3,
                               .Subcontracted = index > 4,
                               .InsuranceExpiry = today.AddDays(120 + index * 30),
                               .ChangedAt = made,
                               .OffDutyOn = index == 3 ? std::optional<vt::DateOnly>(today) : std::nullopt});
        }
        // Refs B-10000 to B-10023. The count must stay at 1000 or below, since AddVolume numbers
        // its bookings from 1000.
        for (int n = 0; n < 24; ++n)
            AddBooking(session, today, n, made);
        // Whatever else is seeded has to be added before the mending calls below, which go on from
        // the numbers already stored.
        Demo::AddPlaces(session, today, made);
        Demo::AddRates(session, today, made);
        Demo::AddAreas(session, today, made);
        Demo::AddContacts(session, today, made);
        Demo::AddChargeCodes(session, today, made);
        Demo::AddYardsAndEquipment(session, today, made);
        Demo::AddTrips(session, today, made);
        Demo::AddAppointments(session, today, made);
        Demo::AddCharges(session, today, made);
        Demo::AddQuotes(session, today, made);
        Demo::AddBook(session, today, made);
        // The lines above are numbered within their bookings, and the charge lines within their
        // records: the sequences go on from them, as every counter goes on from the numbers seeded.
        Relay::MendLineIds(session);
        Relay::MendChargeIds(session);
        Relay::ReachCounters(session);
    });
}

// Neither the marker nor an earlier run is checked here; AddBookVolumeOnce is the guarded way in.
void DemoCompany::AddBookVolume(InstallStore& store, vt::DateOnly today, int postings, int invoices) {
    store.Write([&](Session& session) { Demo::AddBookVolume(session, today, postings, invoices); });
}

void DemoCompany::AddBookVolumeOnce(InstallStore& store, vt::DateOnly today) {
    store.Write([&](Session& session) {
        // The "bookVolume" record lies beside the seeded marker and stops a second run. A store
        // without accounts returns before that record is written, so a later call can still add
        // the volume once the book exists.
        if (!Seeded(session) || session.Get(SeededKind, "bookVolume") ||
            session.Count(Relay::StoreKind<Vantrel::Accounting::Application::Ledger::Account>) == 0)
            return;
        Demo::AddBookVolume(session, today, 100000, 10000);
        session.Put(SeededKind, "bookVolume", "true");
    });
}

void DemoCompany::AddVolume(InstallStore& store, vt::DateOnly today, int bookings) {
    store.Write([&](Session& session) {
        const auto made = Made(today);
        // Starting at 1000 gives refs from B-11000 and orders from O-54001 on, clear of the demo's
        // own, whose order numbers stay below O-50100. A second run starts from the same numbers
        // again and does not continue after the first.
        for (int n = 0; n < bookings; ++n)
            AddBooking(session, today, 1000 + n, made);
        // Each order of the volume is pulled from its terminal and delivered to its customer, as the
        // demo's own are, so that a store at volume holds trips in proportion.
        for (const auto& [ref, json] : session.List(Relay::StoreKind<Relay::Z::Order>)) {
            const auto order = vt::json::Deserialize<Order>(json, Relay::Wire());
            // Orders of the demo's own bookings, below B-11000, are passed over. The prefix test
            // has to come first, because substr(2) and the number parse rely on it.
            if (!order.BookingRef.starts_with("B-") || std::stoi(order.BookingRef.substr(2)) < 10000 + 1000)
                continue;
            const auto& terminal = Terminals[static_cast<size_t>(ref.back() % static_cast<int>(Terminals.size()))];
            const TripEnd pier{.Kind = TripEndKind::Terminal, .Id = terminal.Id};
            const TripEnd site{.Kind = TripEndKind::Site, .Id = order.CustomerOrganizationId};
            int seq = 0;
            // Order O-54001 gets T-54001-1, a pull from the terminal to the customer today, and
            // T-54001-2, the empty going back the other way tomorrow.
            for (const auto type : {TripType::PullFromTerminal, TripType::EmptyReturn}) {
                ++seq;
                const Trip trip{.Ref = "T-" + ref.substr(2) + "-" + std::to_string(seq),
                                .OrderRef = ref,
                                .Seq = seq,
                                .Type = type,
                                .From = seq == 1 ? pier : site,
                                .To = seq == 1 ? site : pier,
                                .Date = today.AddDays(seq - 1)};
                Keep(session, trip.Ref, trip);
            }
        }
        // AddBooking numbered the new lines within their bookings, so the line sequence has to be
        // brought past them here as well.
        Relay::MendLineIds(session);
    });
}

} // namespace Vantrel::Install
