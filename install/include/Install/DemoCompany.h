#pragma once

// The demo company a fresh install starts with: a small container-trucking firm in the Port of Long
// Beach area, made the same way on every start and dated around the install's today.

#include "Install/InstallStore.h"

#include "vt/date_only.h"

#include <string>
#include <vector>

namespace Carrowen::Install {

class DemoCompany {
public:
    DemoCompany() = delete;

    // Fills the store when it holds no organisation yet, and marks it as the demo's; an install that has
    // data keeps it.
    static void FillIfEmpty(InstallStore& store, vt::DateOnly today);

    // The numbered steps that bring a store's records up to this build's, run on every start after
    // FillIfEmpty: each adds what the demo gained since a store was seeded to a store the demo seeded,
    // and leaves every other store's records as they are.
    static std::vector<InstallStore::Upgrade> Upgrades();
    // The store step at which a store the demo seeded gains its users' chat workspaces.
    static constexpr int32_t ChatsVersion = 16;
    // That step, for the install's accounts by their subjects in order (the dispatcher first, then the
    // billing clerk); it runs after the step that made chat records each user's.
    static InstallStore::Upgrade Chats(std::vector<std::string> subjects);
    // Whether the demo seeded the store.
    static bool Seeded(const InstallStore::Session& session);

    // Adds `bookings` further bookings with two container lines, orders and containers each (for
    // measuring the lists at volume), in one transaction.
    static void AddVolume(InstallStore& store, vt::DateOnly today, int bookings);
    // Adds `postings` journal postings in today's month (two to an entry) and `invoices` further sent
    // invoices to the demo's book (for measuring the book at volume), in one transaction.
    static void AddBookVolume(InstallStore& store, vt::DateOnly today, int postings, int invoices);
    // The book at the volume the benchmarks measure (100,000 postings in today's month, 10,000 more
    // invoices), added once to a store the demo seeded; a store that had it keeps it as it is.
    static void AddBookVolumeOnce(InstallStore& store, vt::DateOnly today);
};

} // namespace Carrowen::Install
