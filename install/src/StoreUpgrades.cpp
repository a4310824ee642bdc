#include "Install/StoreUpgrades.h"

#include "Install/DemoCompany.h"
#include "Install/KeptTiles.h"
#include "Install/MapGeometry.h"
#include "Install/ReferenceCatalogue.h"
#include "relay/FreshIds.h"
#include "relay/accounting/Book.h"
#include "relay/chat/ChatStoreRelay.h"
#include "relay/ziverur/BookingLines.h"
#include "relay/ziverur/Charges.h"
#include "relay/ziverur/Field.h"
#include "relay/RelayKit.h"

#include <algorithm>
#include <stdexcept>

namespace Vantrel::Install::StoreUpgrades {

namespace {

using Session = InstallStore::Session;

// The install's default first account, who owned the chat records of an install that named none.
constexpr const char* DefaultFirstSubject = "local-user-1";

} // namespace

std::vector<InstallStore::Upgrade> All(const std::vector<std::string>& subjects) {
    const std::string owner = subjects.empty() ? std::string(DefaultFirstSubject) : subjects.front();
    return {
        // A store the demo seeded before the store counted its versions is marked as the demo's, by the
        // demo's first shipping line, so that the later steps add what the demo gains to it.
        {DemoMarked, &DemoCompany::Steps::MarkSeededBefore},
        // The book: a store the demo seeded gains the demo's book over its own customers and vendors;
        // any other store keeps its records and is offered the sample ledgers to set its book up from.
        {DemoBook, &DemoCompany::Steps::AddBook},
        // The demo's mail and faults, dated around the time of the upgrade; a store that has mail of its
        // own already keeps it as it is.
        {DemoMail, &DemoCompany::Steps::AddMail},
        // The catalogue tables and their indexes; the catalogue records an older store kept among its
        // records move into them.
        {CatalogueTables, &ReferenceCatalogue::MakeTables},
        // The map geometry table and its box index.
        {GeometryTables, &MapGeometry::MakeTables},
        // The zones list names the system's floor zone, so a demo store made before it had one gains it.
        {DemoFloorZone, &DemoCompany::Steps::AddFloorZone},
        // The people of organisations become the book's contacts, so that the ziverur parties and the
        // accounting contacts are one list; nobody a store kept is lost on the way.
        {PartyContacts, &Relay::MovePartyContacts},
        // The data factory's pipelines, triggers, services, datasets, notebooks and run history, dated
        // around the time of the upgrade; a store that has pipelines of its own keeps them.
        {DemoDataFactory, &DemoCompany::Steps::AddDataFactory},
        // The demo once wrote sizes as "20", "40" and "45", which no size picker offers, so its lines
        // opened with no size and its scale rates found no step; they become the container size codes.
        {DemoSizeCodes, &DemoCompany::Steps::RecodeContainerSizes},
        // The demo notebooks gained their cells after they were seeded: they open on the same cells as
        // a new demo's, and a notebook that has cells of its own keeps them.
        {DemoNotebookCells, &DemoCompany::Steps::AddNotebookCells},
        // Chat records were once the install's, not a user's: they become the first account's.
        {ChatOwners, [owner](Session& session) { Relay::OwnChatRecords(session, owner); }},
        // The demo's users gain chat workspaces of their own, written from the demo's records; they are
        // kept per user, so they come after the step before.
        {DemoChats, [subjects](Session& session) { DemoCompany::Steps::AddChats(session, subjects); }},
        // An order's trips are found by the order they belong to, without reading every trip.
        {TripsByOrder, [](Session& session) { session.Execute(Relay::TripsByOrderIndex()); }},
        // The map tiles leave the records for a table of their own, each user's kept apart from the
        // install's drawn ones and all of them bounded; the tiles the records held are let go.
        {TileTables, &KeptTiles::MakeTables},
        // The demo numbered its first lines within their bookings, apart from the sequence new lines are
        // numbered from, so a new line could be given the id of a stored one and take over the orders
        // naming it: the sequence goes on from every id stored, and lines that came to share an id keep
        // it on the first of them, the others given ids of their own.
        {LineIds, &Relay::MendLineIds},
        // The demo once wrote its lanes to the Inland Empire and the LA basin as facility lanes to a
        // city, which named no terminal and no zone: they end in the zones their rates price.
        {DemoZoneLanes, &DemoCompany::Steps::EndLanesInTheirZones},
        // The counters the install numbers its records from were passed by records numbered apart from
        // them (the demo numbered each order's charge lines from 1, a counter shared by every order gave
        // the next new line the id of a stored one, and the order could never be saved again): each goes
        // on from every number stored, and charge lines, and an invoice's or a bill's lines, that came to
        // share an id keep it on the first of them in key order, the others given ids of their own.
        {Ids,
         [](Session& session) {
             Relay::ReachCounters(session);
             Relay::MendChargeIds(session);
             Relay::Accounting::MendDocumentLineIds(session);
         }},
    };
}

std::vector<InstallStore::Upgrade> Before(int32_t version, const std::vector<std::string>& subjects) {
    auto steps = All(subjects);
    std::erase_if(steps, [version](const InstallStore::Upgrade& step) { return step.Version >= version; });
    return steps;
}

std::vector<InstallStore::Upgrade> Only(std::initializer_list<int32_t> numbers,
                                        const std::vector<std::string>& subjects) {
    auto steps = All(subjects);
    for (const auto number : numbers)
        if (std::ranges::none_of(steps, [number](const auto& step) { return step.Version == number; }))
            throw std::invalid_argument("The store has no upgrade " + std::to_string(number) + ".");
    std::erase_if(steps, [numbers](const InstallStore::Upgrade& step) {
        return std::ranges::find(numbers, step.Version) == numbers.end();
    });
    return steps;
}

} // namespace Vantrel::Install::StoreUpgrades
