#pragma once

// The field as one query sees it: orders with their containers and trips, drivers, yards and the
// names the rows resolve, read once from the store. The dispatch board, the drivers list, the day's
// snapshot and the status line all build their rows from it.

#include "relay/RelayKit.h"

#include "Ziverur/Application/BoardRow.h"
#include "Ziverur/Application/Container.h"
#include "Ziverur/Application/DutyRow.h"
#include "Ziverur/Application/EquipmentUnit.h"
#include "Ziverur/Application/Order.h"
#include "Ziverur/Application/OrganizationSummary.h"
#include "Ziverur/Application/PartyContact.h"
#include "Ziverur/Application/Place.h"
#include "Ziverur/Application/Terminal.h"
#include "Ziverur/Application/Trip.h"
#include "Ziverur/Application/Yard.h"
#include "Ziverur/Application/ZiverurDriver.h"

#include <unordered_map>

namespace Vantrel::Install::Relay {

namespace Z = Vantrel::Ziverur::Application;

// Whether a container's last free day still counts: only while the box waits at the terminal. Once it
// is out-gated the terminal's free time no longer runs against it, however long ago that day was.
bool LastFreeDayCounts(Z::ContainerStatus status);

// Whether a hired unit is a genset (else a chassis).
bool IsGenset(const Z::EquipmentUnit& unit);

// The contacts who act for one organisation, in key order, each titled by their role there or else by
// the book's title for them.
std::vector<Z::PartyContact> ContactsOf(const Session& session, std::string_view organizationId);
// Moves the people a store kept under "partyContact" ("<organisation id>:<contact id>") into the
// contacts, each acting for that organisation; a person already among the contacts gains the link.
void MovePartyContacts(Session& session);
// A contact by its own id, wherever it is kept.
std::optional<Z::ContactSummary> ContactById(const Session& session, std::string_view contactId);

struct Field {
    Field(const Session& session, vt::DateOnly today);

    vt::DateOnly today;
    std::map<std::string, Z::OrganizationSummary, std::less<>> organizations;
    std::map<std::string, Z::Terminal, std::less<>> terminals;
    std::map<std::string, Z::Container, std::less<>> containers;
    std::map<std::string, Z::Yard, std::less<>> yards;
    std::map<std::string, Z::Place, std::less<>> places;
    std::map<std::string, Z::ZiverurDriver, std::less<>> drivers;
    std::vector<Z::Order> orders;
    std::vector<Z::Trip> trips;
    std::unordered_map<std::string, std::string> numberByLine;
    std::unordered_map<std::string, Z::ContactSummary> contacts;

    std::vector<std::string> Numbers(const Z::Order& order) const;
    std::optional<Z::Container> BoxOf(const Z::Order& order) const;
    std::optional<Z::Order> OrderOf(std::string_view ref) const;
    // An order's trips in their order.
    std::vector<Z::Trip> TripsOf(std::string_view orderRef) const;
    // Every trip that names the driver.
    std::vector<Z::Trip> TripsOfDriver(std::string_view driverId) const;
    std::string PlaceName(std::string_view locode) const;
    std::string EndName(const Z::TripEnd& end) const;
    std::optional<std::string> DriverName(const std::optional<std::string>& driverId) const;
    Z::TripRow RowOf(const Z::Trip& trip) const;
    Z::DriverRow DriverRowOf(const Z::ZiverurDriver& driver) const;
    // The open orders that have a trip still to do, earliest first.
    std::vector<Z::BoardRow> Board() const;
    // The board row of the order that a trip belongs to, as the board would show it for that trip.
    std::optional<Z::BoardRow> BoardRowOf(const Z::Trip& trip) const;
    // The drivers not off today.
    std::vector<Z::DutyRow> OnDuty() const;
    Z::DutyRow DutyOf(const Z::ZiverurDriver& driver) const;
};

} // namespace Vantrel::Install::Relay

namespace Vantrel::Install::Relay {

// Stands the unit in the first free position of the block of the yard; none when the block is full or
// the yard lacks it.
std::optional<Z::YardPosition> GateIn(Session& session, std::string_view yardId, Z::YardBlock block,
                                      std::string_view unitNum, Z::YardUnitKind kind, vt::DateTimeOffset at);
// The appointment windows of terminals that keep their own, and a terminal's windows (its own, else the
// default ones).
const std::map<std::string, std::vector<vt::TimeOnly>, std::less<>>& OwnWindows();
std::vector<vt::TimeOnly> WindowsOf(std::string_view terminalId);

// Takes the unit out of whatever yard position it stands in.
void GateOut(Session& session, std::string_view unitNum);

} // namespace Vantrel::Install::Relay
