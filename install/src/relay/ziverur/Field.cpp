/*
 * Takes one reading of orders, trips, containers, drivers and the records that name them, and
 * builds board, driver and duty rows from it. The Field constructor does all the store access; the
 * methods look only at the members, so a Field shows nothing written after it was made. Board goes
 * from an order to its trips and, through booking lines and their numbers, to its container, while
 * OnDuty goes through DutyOf to DriverRowOf. The contact functions work on the session directly,
 * and only MovePartyContacts writes.
 */
#include "relay/ziverur/Field.h"

#include "relay/accounting/Book.h"

#include "Ziverur/Application/BookingContainer.h"
#include "Ziverur/Application/ContactSummary.h"
#include "Ziverur/Application/DriverRules.h"
#include "Ziverur/Application/Trips.h"

#include <algorithm>

namespace Vantrel::Install::Relay {

using namespace Vantrel::Ziverur::Application;

std::vector<PartyContact> ContactsOf(const Session& session, std::string_view organizationId) {
    std::vector<PartyContact> people;
    for (const auto& record : All<ContactRecord>(session))
        for (const auto& at : record.ActsFor) {
            // The break below ends the search at the first match, so a person linked twice to the
            // organisation is listed once, with the first link's role.
            if (at.OrganizationId != organizationId) continue;
            const auto extras = Accounting::Get<Accounting::ContactExtras>(
                session, StoreKind<Accounting::ContactExtras>, record.Contact.Id);
            people.push_back(PartyContact{.Id = record.Contact.Id,
                                          .Name = record.Contact.Name,
                                          .Title = !at.Role.empty() ? at.Role
                                                   : extras         ? extras->Title
                                                                    : std::string(),
                                          .Phone = record.Contact.Phone,
                                          .Email = record.Contact.Email});
            break;
        }
    return people;
}

std::optional<ContactSummary> ContactById(const Session& session, std::string_view contactId) {
    if (auto record = One<ContactRecord>(session, contactId)) return record->Contact;
    return std::nullopt;
}

// An old entry is removed only after its contact is stored, and one whose key has no colon or
// whose record cannot be read stays where it is. Someone already among the contacts keeps the
// name, email and phone held there.
void MovePartyContacts(Session& session) {
    const auto organizations = ById<OrganizationSummary>(session);
    for (const auto& [key, json] : session.List(StoreKind<Z::PartyContact>)) {
        const auto colon = key.find(':');
        auto person = Readable<PartyContact>(key, json);
        if (colon == std::string::npos || !person) continue;
        const auto organizationId = key.substr(0, colon);
        const auto organization = Find(organizations, organizationId);
        auto record = One<ContactRecord>(session, person->Id)
                          .value_or(ContactRecord{.Contact = ContactSummary{.Id = person->Id,
                                                                            .Name = person->Name,
                                                                            .Email = person->Email,
                                                                            .Phone = person->Phone},
                                                  .ActsFor = vt::ReadOnlyList<ContactAffiliation>::Empty()});
        std::vector<ContactAffiliation> actsFor(record.ActsFor.begin(), record.ActsFor.end());
        // A link the contact already has to this organisation is left as it is. A new one is
        // primary only when the contact had no links before, and takes the id as its name when the
        // organisation is not found.
        if (std::ranges::none_of(
                actsFor, [&](const ContactAffiliation& at) { return at.OrganizationId == organizationId; }))
            actsFor.push_back(
                ContactAffiliation{.OrganizationId = organizationId,
                                   .OrganizationName = organization ? organization->Name : organizationId,
                                   .Role = person->Title,
                                   .IsPrimary = actsFor.empty()});
        record.ActsFor = vt::ReadOnlyList<ContactAffiliation>(std::move(actsFor));
        Keep(session, person->Id, record);
        if (!Accounting::Get<Accounting::ContactExtras>(session, StoreKind<Accounting::ContactExtras>,
                                                        person->Id))
            Accounting::Put(session, StoreKind<Accounting::ContactExtras>, person->Id,
                            Accounting::ContactExtras{.Title = person->Title, .Mobile = {}});
        Remove<Z::PartyContact>(session, key);
    }
}

Field::Field(const Session& session, vt::DateOnly day)
    : today(day), organizations(ById<OrganizationSummary>(session)),
      terminals(ById<Terminal>(session)), containers(ById<Container>(session)),
      yards(ById<Yard>(session)), places(ById<Place>(session)),
      drivers(ById<ZiverurDriver>(session)), orders(All<Order>(session)),
      trips(All<Trip>(session)) {
    for (const auto& line : All<BookingContainer>(session))
        numberByLine[line.Id()] = line.Number;
    for (const auto& record : All<ContactRecord>(session))
        contacts.emplace(record.Contact.Id, record.Contact);
    // TripsOf and TripsOfDriver copy from this vector without sorting, so their order rests on
    // this sort. Trips of one order with equal Seq stay in the order they were read.
    std::ranges::stable_sort(trips, [](const Trip& a, const Trip& b) {
        return a.OrderRef != b.OrderRef ? a.OrderRef < b.OrderRef : a.Seq < b.Seq;
    });
}

// Ids with no line and lines with no number are skipped, so the result can be shorter than the
// order's line ids and its positions need not match them.
std::vector<std::string> Field::Numbers(const Order& order) const {
    std::vector<std::string> numbers;
    for (const auto& id : order.LineIds()) {
        auto found = numberByLine.find(id);
        if (found != numberByLine.end() && !found->second.empty()) numbers.push_back(found->second);
    }
    return numbers;
}

// Takes the first number that has a container record. With numbers A and B where only B is on
// record, the box is B.
std::optional<Container> Field::BoxOf(const Order& order) const {
    for (const auto& number : Numbers(order))
        if (auto box = Find(containers, number)) return box;
    return std::nullopt;
}

std::optional<Order> Field::OrderOf(std::string_view ref) const {
    auto found = std::ranges::find_if(orders, [&](const Order& order) { return order.Ref == ref; });
    if (found == orders.end()) return std::nullopt;
    return *found;
}

std::vector<Trip> Field::TripsOf(std::string_view orderRef) const {
    std::vector<Trip> own;
    std::ranges::copy_if(trips, std::back_inserter(own),
                         [&](const Trip& trip) { return trip.OrderRef == orderRef; });
    return own;
}

std::vector<Trip> Field::TripsOfDriver(std::string_view driverId) const {
    std::vector<Trip> own;
    std::ranges::copy_if(trips, std::back_inserter(own),
                         [&](const Trip& trip) { return trip.DriverId && *trip.DriverId == driverId; });
    return own;
}

std::string Field::PlaceName(std::string_view locode) const {
    if (auto place = Find(places, locode)) return place->Name;
    return std::string(locode);
}

std::string Field::EndName(const TripEnd& end) const {
    switch (end.Kind) {
    case TripEndKind::Terminal:
        if (auto terminal = Find(terminals, end.Id)) return terminal->Name;
        break;
    case TripEndKind::Port:
        return PlaceName(end.Id);
    case TripEndKind::Site:
        if (auto site = Find(organizations, end.Id)) return site->Name;
        break;
    case TripEndKind::Yard:
        if (auto yard = Find(yards, end.Id)) return yard->Name;
        break;
    }
    return end.Id;
}

// No value means no driver is assigned; an id without a driver record comes back as the id, so the
// two cases stay apart.
std::optional<std::string> Field::DriverName(const std::optional<std::string>& driverId) const {
    if (!driverId || driverId->empty()) return std::nullopt;
    auto driver = Find(drivers, *driverId);
    if (!driver) return *driverId;
    return DriverRow{.Driver = *driver, .Organization = Find(organizations, driver->OrganizationId)}.Name();
}

TripRow Field::RowOf(const Trip& trip) const {
    return TripRow{.Trip = trip,
                   .From = EndName(trip.From),
                   .To = EndName(trip.To),
                   .Driver = DriverName(trip.DriverId)};
}

DriverRow Field::DriverRowOf(const ZiverurDriver& driver) const {
    // Trips name their driver by the driver's organisation id, so that is the key passed here.
    auto own = TripsOfDriver(driver.OrganizationId);
    // Only a date equal to today counts, so a driver whose OffDutyOn is yesterday is back on.
    const bool off = driver.OffDutyOn && *driver.OffDutyOn == today;
    std::optional<ContactSummary> contact;
    if (!driver.ContactId.empty())
        if (auto found = contacts.find(driver.ContactId); found != contacts.end()) contact = found->second;
    // Worked out before own is moved into the row below, after which the trips would be gone. A
    // driver off today has 0 minutes whatever the trips say.
    const auto minutes = off ? 0 : DriverRules::MinutesLeft(own, today);
    // Insurance that expires today still holds and counts as lapsed from tomorrow; a missing
    // expiry does not count as lapsed.
    return DriverRow{.Driver = driver,
                     .Organization = Find(organizations, driver.OrganizationId),
                     .Domicile = PlaceName(driver.DomicileLocode),
                     .Trips = vt::ReadOnlyList<Trip>(std::move(own)),
                     .MinutesLeft = minutes,
                     .Contact = contact,
                     .InsuranceLapsed = driver.InsuranceExpiry && *driver.InsuranceExpiry < today,
                     .OffToday = off};
}

// Gives no row when the trip's order is not found. TripCount covers all trips of the order, done
// or not. Without a container the status is empty and Reefer is false; with one, Reefer tells
// whether it names a genset.
std::optional<BoardRow> Field::BoardRowOf(const Trip& trip) const {
    auto order = OrderOf(trip.OrderRef);
    if (!order) return std::nullopt;
    const auto own = TripsOf(order->Ref);
    const auto box = BoxOf(*order);
    std::string customer;
    if (auto organization = Find(organizations, order->CustomerOrganizationId)) customer = organization->Name;
    return BoardRow{.Order = *order,
                    .Current = RowOf(trip),
                    .TripCount = static_cast<int32_t>(own.size()),
                    .Status = box ? std::optional<ContainerStatus>(box->Status) : std::nullopt,
                    .Numbers = vt::ReadOnlyList<std::string>(Numbers(*order)),
                    .Customer = customer,
                    .DriverName = DriverName(trip.DriverId),
                    .Reefer = box && !box->Genset.empty()};
}

std::vector<BoardRow> Field::Board() const {
    std::vector<BoardRow> rows;
    for (const auto& order : orders) {
        const auto box = BoxOf(order);
        // An order without a container stays on the board, since only a box known to be returned
        // closes it.
        if (box && box->Status == ContainerStatus::Returned) continue;
        auto current = Trips::Current(TripsOf(order.Ref));
        if (!current) continue;
        if (auto row = BoardRowOf(*current)) rows.push_back(std::move(*row));
    }
    // Earliest first; undated trips after the dated ones, then by order.
    auto when = [](const BoardRow& row) {
        const auto& trip = row.Current.Trip;
        // The maximum values stand in for missing parts: on one day a trip at 08:00 comes before
        // one with no start. The order ref breaks ties, which the sort would otherwise leave in no
        // fixed order.
        return std::tuple(trip.Date ? trip.Date->DayNumber() : INT32_MAX,
                          trip.Start ? trip.Start->Ticks() : INT64_MAX, row.Order.Ref);
    };
    std::ranges::sort(rows, [&](const BoardRow& a, const BoardRow& b) { return when(a) < when(b); });
    return rows;
}

DutyRow Field::DutyOf(const ZiverurDriver& driver) const {
    auto row = DriverRowOf(driver);
    std::vector<Trip> ofToday;
    // Undated trips count as today's. With one finished trip today, one pending undated and one
    // pending tomorrow, Today holds two and OpenToday is 1.
    for (const auto& trip : row.Trips)
        if (!trip.Date || *trip.Date == today) ofToday.push_back(trip);
    const auto open =
        std::ranges::count_if(ofToday, [](const Trip& trip) { return trip.Status == TripStatus::Pending; });
    return DutyRow{.Driver = std::move(row),
                   .Today = vt::ReadOnlyList<Trip>(std::move(ofToday)),
                   .OpenToday = static_cast<int32_t>(open)};
}

std::vector<DutyRow> Field::OnDuty() const {
    std::vector<DutyRow> rows;
    // This is the same test as off in DriverRowOf, so no row listed here has OffToday set.
    for (const auto& [id, driver] : drivers)
        if (!driver.OffDutyOn || *driver.OffDutyOn != today) rows.push_back(DutyOf(driver));
    return rows;
}

} // namespace Vantrel::Install::Relay
