#pragma once

// The demo company a fresh install starts with: a small container-trucking firm in the Port of Long
// Beach area, made the same way on every start and dated around the install's today.

#include "Install/InstallStore.h"

#include "vt/date_only.h"

#include <string>
#include <vector>

namespace Vantrel::Install {

class DemoCompany {
public:
    DemoCompany() = delete;

    // Fills the store when it holds no organisation yet, and marks it as the demo's; an install that has
    // data keeps it.
    static void FillIfEmpty(InstallStore& store, vt::DateOnly today);

    // The demo's store steps, run on every start after FillIfEmpty (StoreUpgrades numbers and orders
    // them): each adds what the demo gained since a store was seeded to a store the demo seeded, and
    // leaves every other store's records as they are.
    struct Steps {
        // Marks a store the demo seeded before the store counted its versions, by its first line.
        static void MarkSeededBefore(InstallStore::Session& session);
        // The demo's book over its customers and vendors, where the store has no book yet.
        static void AddBook(InstallStore::Session& session);
        // The demo's mail and faults, where the store has no mail yet.
        static void AddMail(InstallStore::Session& session);
        // The system's floor zone in the zones list.
        static void AddFloorZone(InstallStore::Session& session);
        // The data factory's records, where the store has no pipeline yet.
        static void AddDataFactory(InstallStore::Session& session);
        // Sizes written "20", "40" and "45" become the container size codes.
        static void RecodeContainerSizes(InstallStore::Session& session);
        // The demo's lanes to the Inland Empire and the LA basin end in those zones, where they still
        // read as the facility lanes to a city an earlier demo wrote.
        static void EndLanesInTheirZones(InstallStore::Session& session);
        // The demo notebooks' cells, where a notebook has none of its own.
        static void AddNotebookCells(InstallStore::Session& session);
        // The chat workspaces of the install's accounts by their subjects in order (the dispatcher
        // first, then the billing clerk).
        static void AddChats(InstallStore::Session& session, const std::vector<std::string>& subjects);
    };
    // Whether the demo seeded the store.
    static bool Seeded(const InstallStore::Session& session);

    // Adds `bookings` further bookings with two container lines, orders and containers each, and two
    // trips an order (for measuring the lists and saves at volume), in one transaction.
    static void AddVolume(InstallStore& store, vt::DateOnly today, int bookings);
    // Adds `postings` journal postings in today's month (two to an entry) and `invoices` further sent
    // invoices to the demo's book (for measuring the book at volume), in one transaction.
    static void AddBookVolume(InstallStore& store, vt::DateOnly today, int postings, int invoices);
    // The book at the volume the benchmarks measure (100,000 postings in today's month, 10,000 more
    // invoices), added once to a store the demo seeded; a store that had it keeps it as it is.
    static void AddBookVolumeOnce(InstallStore& store, vt::DateOnly today);
};

} // namespace Vantrel::Install
