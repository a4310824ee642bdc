#pragma once

// A check of the install's store as a test or a person leaves it: given the install's data folder, the
// store is read (read-only, never opened for writing) and every rule its records keep together is
// checked, each broken one said as a sentence that names the records. The rules:
//
// - every record reads as its kind, or is one the caller names as damaged on purpose (which the install
//   answers as none); every record's text is JSON, and a record's key is the one its own members give;
// - booking lines belong to a stored booking and quote lines to a stored quote; every line id is held
//   by one line only, within and across bookings; every order's container lines exist on its booking;
//   a container number is on one open order at most (an order is open while the first of its
//   containers on the books is not returned, or none is);
// - each journal entry balances exactly (its postings sum to zero) and posts to accounts the chart
//   holds; each account's balance is the sum of the postings to it and its entry count the number of
//   entries that post to it;
// - an invoice's and a bill's allocations add up to between 0 and its amount, and one marked Paid is
//   paid in whole; each allocation names a line the document has;
// - a receipt's and a payment's allocations sum to its amount and an offset's two sides meet exactly;
//   every allocation a settlement made that is not reversed is on its document and every allocation on
//   a document is one a standing settlement holds; every pay run names bills the book holds, and every
//   settlement's and reversal's journal entry exists;
// - chat records are each kept under one user's kinds, none under the shared kinds a store kept before
//   records were each user's; a user's session has its list entry and names only that user's project;
// - the tile store's held counts per owner equal its rows, each tile counted as its key and its text,
//   and what is kept stays within the bounds (all of an owner's tiles but its newest, all tiles but the
//   newest);
// - every id a record carries beside its key is that record's alone: charge lines' ids across every
//   owner, each invoice's and bill's line ids and allocation ids, every settlement's allocation ids, and
//   journal entry ids across the months they are kept under; and each keyed record (bookings, orders,
//   trips, appointments, rates, tariffs, terminals, yards, zones, lanes, organisations, settlements,
//   documents, accounts) is kept under its own id, so no two of a kind hold one;
// - every counter that makes numbers and ids stands at or above every number it made that is stored
//   (the charge counter at or above the number every charge line's id ends in).

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace vt::testing {

class StoreCheck final {
public:
    StoreCheck() = delete;

    struct Options {
        // Records the caller damaged on purpose, as "<kind> '<key>'": the install answers them as none,
        // so they are no finding.
        std::set<std::string> Damaged;
        // The tile store's bounds the install ran with.
        int64_t TilesPerOwner = int64_t{64} << 20;
        int64_t TilesTotal = int64_t{256} << 20;
    };

    // Every broken rule of the store in the data folder ("install.sqlite"), one sentence each; none for
    // a sound store. A folder without a store is one finding.
    static std::vector<std::string> Findings(const std::filesystem::path& dataFolder, const Options& options);
    static std::vector<std::string> Findings(const std::filesystem::path& dataFolder) {
        return Findings(dataFolder, Options{});
    }
};

// Fails the running test with each finding of the store in the data folder (a test's last check of the
// install it ran).
void ExpectSoundStore(const std::filesystem::path& dataFolder, const StoreCheck::Options& options = {});

} // namespace vt::testing
