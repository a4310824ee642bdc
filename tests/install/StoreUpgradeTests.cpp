// The store's numbered upgrades: a store made before the store counted its versions opens at this
// build's layout with every row it had, the install's steps run once each and each in one transaction,
// and the demo's steps reach only stores the demo seeded.

#include "StoreDamage.h"
#include "TempDirectory.h"
#include "relay/RelayKit.h"

#include "Install/AccountingRelay.h"
#include "Install/DemoCompany.h"
#include "Install/InstallStore.h"
#include "Install/StoreUpgrades.h"
#include "Install/ZiverurRelay.h"

#include "Accounting/Application/InvoiceQueriesRelayClient.h"

#include "vt/json.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

namespace StoreUpgrades = Vantrel::Install::StoreUpgrades;
using Vantrel::Install::DemoCompany;
using Vantrel::Install::InstallStore;

std::string Fixture(const std::string& name) {
    std::ifstream file(std::filesystem::path(CARROWEN_INSTALL_FIXTURES) / name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Writes the SQL into a new SQLite file, as the older build left it.
void MakeStore(const std::filesystem::path& path, const std::string& sql) {
    ASSERT_NO_THROW(vt::testing::RunSql(path, sql));
}

// Every ziverur record of the store, as text.
std::string Everything(InstallStore& store) {
    return store.Read([](InstallStore::Session& s) {
        std::string all;
        for (const char* kind : {"organization", "line", "order", "booking", "bookingLine", "container",
                                 "trip", "charge", "place", "terminal", "rate", "driver", "contact"})
            for (const auto& [key, json] : s.List(kind))
                all += std::string(kind) + "/" + key + "=" + json + "\n";
        return all;
    });
}

// What a store the demo fills today and brings up to this build holds, as read by the reader; the store
// is closed again before this returns.
template <class Reader> std::string SeededDemo(const std::filesystem::path& path, Reader read) {
    InstallStore store(path);
    DemoCompany::FillIfEmpty(store, vt::DateOnly::FromDateTime(vt::DateTimeOffset::UtcNow().UtcDateTime()));
    store.RunUpgrades(StoreUpgrades::All());
    return read(store);
}

TEST(StoreUpgrade, AStoreOfTheLayoutBeforeVersionsOpensUpgradedWithEveryRow) {
    vt::testing::TempDirectory temp;
    const auto path = temp.Path() / "install.sqlite";
    MakeStore(path, Fixture("StoreBeforeVersions.sql"));
    {
        InstallStore store(path);
        EXPECT_EQ(store.Version(), InstallStore::LayoutVersion);
        EXPECT_EQ(store.Generation(), 42u);
        store.RunUpgrades(StoreUpgrades::All());
        EXPECT_EQ(store.Version(), StoreUpgrades::Latest);
        store.Write([](InstallStore::Session& s) {
            EXPECT_EQ(s.Get("order", "O-10007"),
                      std::optional<std::string>(R"({"ref":"O-10007","customerRef":"PO-991"})"));
            EXPECT_TRUE(s.Get("booking", "B-20003"));
            EXPECT_EQ(s.Get("organization", "org-line-maersk"),
                      std::optional<std::string>(
                          R"({"id":"org-line-maersk","name":"Maersk Line","roles":["Vendor"]})"));
            // The sequences go on from where the older build left them.
            EXPECT_EQ(s.Next("order"), 8);
            EXPECT_TRUE(DemoCompany::Seeded(s));
        });
    }
    // Opened again, nothing runs twice and nothing is lost.
    InstallStore again(path);
    const auto generation = again.Generation();
    again.RunUpgrades(StoreUpgrades::All());
    EXPECT_EQ(again.Generation(), generation);
    again.Read([](InstallStore::Session& s) { EXPECT_EQ(s.Count("order"), 1); });
}

// The whole demo as a build before versions seeded it (the same records, no mark and version 0) keeps
// every record through the upgrade and is found to be the demo's.
TEST(StoreUpgrade, ADemoStoreOfTheLayoutBeforeVersionsKeepsEveryRecord) {
    vt::testing::TempDirectory temp;
    const auto path = temp.Path() / "install.sqlite";
    std::string before;
    {
        InstallStore store(path);
        DemoCompany::FillIfEmpty(store, vt::DateOnly(2026, 3, 10));
    }
    MakeStore(path, "DELETE FROM records WHERE kind = 'install'; PRAGMA user_version = 0;");
    InstallStore store(path);
    before = Everything(store);
    ASSERT_FALSE(before.empty());
    store.RunUpgrades(StoreUpgrades::All());
    EXPECT_EQ(Everything(store), before);
    store.Read([](InstallStore::Session& s) { EXPECT_TRUE(DemoCompany::Seeded(s)); });
}

TEST(StoreUpgrade, TheDemosStepsLeaveAStoreTheDemoDidNotSeedAsItIs) {
    vt::testing::TempDirectory temp;
    const auto path = temp.Path() / "install.sqlite";
    auto sql = Fixture("StoreBeforeVersions.sql");
    // The user's own shipping line instead of the demo's.
    for (size_t at; (at = sql.find("org-line-maersk")) != std::string::npos;)
        sql.replace(at, std::string("org-line-maersk").size(), "org-line-own");
    MakeStore(path, sql);
    InstallStore store(path);
    store.RunUpgrades(StoreUpgrades::All());
    store.Read([](InstallStore::Session& s) {
        EXPECT_FALSE(DemoCompany::Seeded(s));
        EXPECT_EQ(s.Count("organization"), 1);
    });
    // A store the demo fills now is the demo's from the start.
    vt::testing::TempDirectory fresh;
    InstallStore seeded(fresh.Path() / "install.sqlite");
    DemoCompany::FillIfEmpty(seeded, vt::DateOnly(2026, 3, 10));
    seeded.RunUpgrades(StoreUpgrades::All());
    seeded.Read([](InstallStore::Session& s) { EXPECT_TRUE(DemoCompany::Seeded(s)); });
}

// A demo store an earlier build made, before the install kept a book, gains the demo's book on start and
// keeps every ziverur record it had; the accounting ports then answer over it. A store that is not the
// demo's keeps its records and no book is made up for it.
TEST(StoreUpgrade, AnEarlierDemoStoreGainsTheBookAndKeepsItsRecords) {
    vt::testing::TempDirectory temp;
    const auto path = temp.Path() / "install.sqlite";
    const auto today = vt::DateOnly::FromDateTime(vt::DateTimeOffset::UtcNow().UtcDateTime());
    {
        InstallStore store(path);
        DemoCompany::FillIfEmpty(store, today);
        store.RunUpgrades(StoreUpgrades::All());
    }
    // As the build before the book left it: its records, at the version before the book's.
    MakeStore(path,
              "DELETE FROM records WHERE kind LIKE 'acc.%'; DELETE FROM sequences WHERE name LIKE 'acc.%';"
              "PRAGMA user_version = 2;");
    InstallStore store(path);
    const auto before = Everything(store);
    store.Read([](InstallStore::Session& s) { EXPECT_EQ(s.Count("acc.account"), 0); });
    store.RunUpgrades(StoreUpgrades::All());
    EXPECT_EQ(store.Version(), StoreUpgrades::Latest);
    const auto after = Everything(store);
    // Every record it had is kept as it was; the book's own parties are added beside them.
    for (size_t start = 0, end; (end = before.find('\n', start)) != std::string::npos; start = end + 1)
        EXPECT_NE(after.find(before.substr(start, end - start + 1)), std::string::npos)
            << before.substr(start, end - start);
    store.Read([](InstallStore::Session& s) {
        EXPECT_EQ(s.Count("acc.account"), 45);
        EXPECT_GE(s.Count("acc.invoice"), 300);
    });
    Vantrel::Install::ZiverurRelay ziverur(store);
    Vantrel::Install::AccountingRelay accounting(store);
    const auto totals =
        accounting.Call("IInvoiceQueries", "TotalsAsync",
                        Vantrel::Accounting::Application::InvoiceQueriesRelayClient::Contract::TotalsAsync,
                        vt::json::Parse("{}"));
    EXPECT_NE(totals.find("\"overdueCount\":20"), std::string::npos) << totals;

    // Not the demo's: nothing is added.
    vt::testing::TempDirectory other;
    auto sql = Fixture("StoreBeforeVersions.sql");
    for (size_t at; (at = sql.find("org-line-maersk")) != std::string::npos;)
        sql.replace(at, std::string("org-line-maersk").size(), "org-line-own");
    MakeStore(other.Path() / "install.sqlite", sql);
    InstallStore own(other.Path() / "install.sqlite");
    own.RunUpgrades(StoreUpgrades::All());
    own.Read([](InstallStore::Session& s) {
        EXPECT_EQ(s.Count("acc.account"), 0);
        EXPECT_EQ(s.Count("organization"), 1);
    });
}

// A demo store seeded while the demo wrote bare sizes ("20", "40", "45") opens with the container size codes
// the editors pick from, on every record that carries a size, and its own codes ("40HC") as they were; a
// store the demo did not seed keeps the sizes its users wrote.
TEST(StoreUpgrade, AnEarlierDemoStoreGainsTheContainerSizeCodes) {
    vt::testing::TempDirectory temp;
    const auto path = temp.Path() / "install.sqlite";
    const std::string seeded = SeededDemo(path, Everything);
    const std::string sized = "kind IN ('container', 'bookingLine', 'quote', 'quoteLine', 'rate', 'tariff')";
    MakeStore(path,
              "UPDATE records SET json = replace(replace(replace(json, '\"40GP\"', '\"40\"'), '\"20GP\"', "
              "'\"20\"'), '\"45HC\"', '\"45\"') WHERE " +
                  sized + "; PRAGMA user_version = 12;");
    const auto bare = [&](InstallStore& store) {
        return store.Read([&](InstallStore::Session& s) {
            std::vector<std::string> found;
            for (const char* kind : {"container", "bookingLine", "quote", "quoteLine", "rate", "tariff"})
                for (const auto& [key, json] : s.List(kind))
                    for (const char* size : {"\"20\"", "\"40\"", "\"45\""})
                        if (json.find(size) != std::string::npos)
                            found.push_back(std::string(kind) + "/" + key);
            return found;
        });
    };
    {
        InstallStore store(path);
        ASSERT_FALSE(bare(store).empty()) << "the fixture holds no bare size";
        store.RunUpgrades(StoreUpgrades::All());
        EXPECT_EQ(store.Version(), StoreUpgrades::Latest);
        EXPECT_EQ(bare(store), std::vector<std::string>{});
        // Every record reads as the demo seeds it today, its other fields and its "40HC" lines untouched.
        EXPECT_EQ(Everything(store), seeded);
        // A quote's equipment and a scale rate's steps are sizes too.
        store.Read([](InstallStore::Session& s) {
            for (const char* kind : {"quote", "rate"}) {
                bool coded = false;
                for (const auto& [key, json] : s.List(kind))
                    coded = coded || json.find("\"equipment\":\"45HC\"") != std::string::npos;
                EXPECT_TRUE(coded) << "no " << kind << " carries 45HC";
            }
        });
    }

    // Not the demo's: a size its users wrote is theirs.
    vt::testing::TempDirectory other;
    InstallStore own(other.Path() / "install.sqlite");
    own.Write([](InstallStore::Session& s) {
        s.Put("container", "OWNU1234567", R"({"num":"OWNU1234567","size":"40"})");
    });
    own.RunUpgrades(StoreUpgrades::All());
    own.Read([](InstallStore::Session& s) {
        EXPECT_EQ(s.Get("container", "OWNU1234567"), R"({"num":"OWNU1234567","size":"40"})");
    });
}

// An earlier demo wrote its lanes to the Inland Empire and the LA basin as facility lanes to a city
// ("Ontario, CA"), so the lanes list read "terminal gone" and no rate priced them: they end in their zones
// on start. A lane its users changed since, and a store that is not the demo's, keep theirs.
TEST(StoreUpgrade, AnEarlierDemoStoresLanesEndInTheirZones) {
    vt::testing::TempDirectory temp;
    const auto path = temp.Path() / "install.sqlite";
    const std::string seeded = SeededDemo(path, [](InstallStore& store) {
        return store.Read([](InstallStore::Session& s) {
            std::string all;
            for (const auto& [key, json] : s.List("lane")) all += key + "=" + json + "\n";
            return all;
        });
    });
    ASSERT_NE(seeded.find(R"("code":"LGB-IE")"), std::string::npos);
    EXPECT_NE(seeded.find(R"("destinationKind":1,"destinationRef":"zone-ie")"), std::string::npos) << seeded;
    EXPECT_NE(seeded.find(R"("destinationKind":1,"destinationRef":"zone-la")"), std::string::npos) << seeded;
    // The store as the earlier demo left it, with LGB-LA since pointed at a terminal by its users.
    MakeStore(path,
              "UPDATE records SET json = replace(json, '\"destinationKind\":1,\"destinationRef\":\"zone-ie\"', "
              "'\"destinationKind\":0,\"destinationRef\":\"Ontario, CA\"') WHERE kind = 'lane' AND key = 'LGB-IE';"
              "UPDATE records SET json = replace(json, '\"destinationKind\":1,\"destinationRef\":\"zone-la\"', "
              "'\"destinationKind\":0,\"destinationRef\":\"term-apm\"') WHERE kind = 'lane' AND key = 'LGB-LA';"
              "PRAGMA user_version = 18;");
    InstallStore store(path);
    store.Read([](InstallStore::Session& s) {
        ASSERT_NE(s.Get("lane", "LGB-IE")->find("Ontario, CA"), std::string::npos) << "the fixture is not the old lane";
    });
    store.RunUpgrades(StoreUpgrades::All());
    EXPECT_EQ(store.Version(), StoreUpgrades::Latest);
    store.Read([](InstallStore::Session& s) {
        const auto inland = s.Get("lane", "LGB-IE").value_or("");
        EXPECT_NE(inland.find(R"("destinationKind":1,"destinationRef":"zone-ie")"), std::string::npos) << inland;
        EXPECT_NE(inland.find(R"("miles":58)"), std::string::npos) << inland;
        const auto basin = s.Get("lane", "LGB-LA").value_or("");
        EXPECT_NE(basin.find(R"("destinationKind":0,"destinationRef":"term-apm")"), std::string::npos) << basin;
    });

    // Not the demo's: a lane to a city its users wrote stays theirs.
    vt::testing::TempDirectory other;
    InstallStore own(other.Path() / "install.sqlite");
    const std::string lane = R"({"code":"LGB-IE","destinationKind":0,"destinationRef":"Ontario, CA"})";
    own.Write([&](InstallStore::Session& s) {
        s.Put("lane", "LGB-IE", lane);
        s.Put("zone", "zone-ie", R"({"id":"zone-ie"})");
    });
    own.RunUpgrades(StoreUpgrades::All());
    own.Read([&](InstallStore::Session& s) { EXPECT_EQ(s.Get("lane", "LGB-IE"), lane); });
}

TEST(StoreUpgrade, AnEarlierDemoStoreGainsItsNotebooksCellsAndKeepsCellsOfItsOwn) {
    vt::testing::TempDirectory temp;
    const auto path = temp.Path() / "install.sqlite";
    const auto today = vt::DateOnly::FromDateTime(vt::DateTimeOffset::UtcNow().UtcDateTime());
    {
        InstallStore store(path);
        DemoCompany::FillIfEmpty(store, today);
        store.RunUpgrades(StoreUpgrades::All());
    }
    // A store seeded before the notebooks had cells, one of which its user has written since.
    MakeStore(path, "DELETE FROM records WHERE kind = 'df.notebook-cells' AND key <> 'nb-scratch'; "
                    "UPDATE records SET json = '[{\"source\":\"mine\"}]' WHERE kind = 'df.notebook-cells'; "
                    "PRAGMA user_version = 13;");
    InstallStore store(path);
    store.RunUpgrades(StoreUpgrades::All());
    EXPECT_EQ(store.Version(), StoreUpgrades::Latest);
    store.Read([](InstallStore::Session& s) {
        EXPECT_EQ(s.List("df.notebook-cells").size(), 7u);
        EXPECT_EQ(s.Get("df.notebook-cells", "nb-scratch"), R"([{"source":"mine"}])");
        const auto aging = s.Get("df.notebook-cells", "nb-invoice-aging");
        ASSERT_TRUE(aging);
        EXPECT_NE(aging->find("Invoice ageing"), std::string::npos);
    });
}

TEST(StoreUpgrade, EachStepRunsOnceInOneTransactionWithItsVersion) {
    vt::testing::TempDirectory temp;
    InstallStore store(temp.Path() / "s.sqlite");
    int runs = 0;
    const std::vector<InstallStore::Upgrade> steps{
        {2, [&](InstallStore::Session& s) { ++runs, s.Put("note", "two", "2"); }},
        {3,
         [&](InstallStore::Session& s) {
             s.Put("note", "three", "3");
             throw std::runtime_error("step three fails");
         }},
    };
    EXPECT_THROW(store.RunUpgrades(steps), std::runtime_error);
    // Step two is kept with its version; step three left nothing, not even its version.
    EXPECT_EQ(store.Version(), 2);
    store.Read([](InstallStore::Session& s) {
        EXPECT_TRUE(s.Get("note", "two"));
        EXPECT_FALSE(s.Get("note", "three"));
    });
    EXPECT_THROW(store.RunUpgrades(steps), std::runtime_error);
    EXPECT_EQ(runs, 1);
    // Steps out of order, or not above the layout's version, are the build's mistake.
    EXPECT_THROW(store.RunUpgrades({{3, [](InstallStore::Session&) {}}, {3, [](InstallStore::Session&) {}}}),
                 std::invalid_argument);
    EXPECT_THROW(store.RunUpgrades({{InstallStore::LayoutVersion, [](InstallStore::Session&) {}}}),
                 std::invalid_argument);
}

} // namespace


// An upgraded store finds an order's trips through their index, and a trip that is not JSON neither stops
// the index nor a save of another order's.
TEST(StoreUpgrade, AnOrdersTripsAreFoundByTheirIndex) {
    vt::testing::TempDirectory temp;
    InstallStore store(temp.Path() / "install.sqlite");
    store.Write([](InstallStore::Session& s) {
        s.Put("trip", "T-1", R"({"ref":"T-1","orderRef":"O-1","seq":1})");
        s.Put("trip", "T-2", "not json at all");
        s.Put("trip", "T-3", R"({"ref":"T-3","orderRef":"O-2","seq":1})");
    });
    store.RunUpgrades(StoreUpgrades::Only({StoreUpgrades::TripsByOrder}));
    store.Write([](InstallStore::Session& s) { s.Put("trip", "T-4", R"({"ref":"T-4","orderRef":"O-1","seq":2})"); });
    store.Read([](InstallStore::Session& s) {
        const InstallStore::SqlValue ref{std::string("O-1")};
        std::string plan;
        for (const auto& row :
             s.Query("EXPLAIN QUERY PLAN " + Vantrel::Install::Relay::OrderTripsQuery(), std::span(&ref, 1)))
            plan += std::get<std::string>(row.back()) + "\n";
        EXPECT_NE(plan.find("records_trip_order"), std::string::npos) << plan;
        const auto trips = Vantrel::Install::Relay::OrderTrips(s, "O-1");
        ASSERT_EQ(trips.size(), 2u);
        EXPECT_EQ(trips[0].first, "T-1");
        EXPECT_EQ(trips[1].first, "T-4");
    });
}

// A store keeps the number of the last step it ran, so the numbers a build gave out keep their meaning:
// a step may only be added after the last, never renumbered or taken out.
TEST(StoreUpgrade, TheStepsKeepTheNumbersStoresWereLeftAt) {
    std::vector<int32_t> numbers;
    for (const auto& step : StoreUpgrades::All())
        numbers.push_back(step.Version);
    EXPECT_EQ(numbers, (std::vector<int32_t>{2, 3, 4, 5, 7, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}));
    EXPECT_EQ(numbers.back(), StoreUpgrades::Latest);
    EXPECT_THROW(StoreUpgrades::Only({StoreUpgrades::CatalogueTables, 6}), std::invalid_argument);
}

// A store an older build left at version 9 runs the steps after it, once each, and none before it: the
// people of its organisation become contacts, its chat session becomes the first account's, and the
// place the company added to the catalogue is kept.
TEST(StoreUpgrade, AStoreLeftAtVersionNineRunsOnlyTheLaterSteps) {
    vt::testing::TempDirectory temp;
    const auto path = temp.Path() / "install.sqlite";
    MakeStore(path, Fixture("StoreAtVersion9.sql"));
    InstallStore store(path);
    ASSERT_EQ(store.Version(), 9);
    store.RunUpgrades(StoreUpgrades::All({"user-dana"}));
    EXPECT_EQ(store.Version(), StoreUpgrades::Latest);
    store.Read([](InstallStore::Session& s) {
        EXPECT_EQ(s.Count("partyContact"), 0);
        const auto contact = s.Get("contact", "p-1");
        ASSERT_TRUE(contact);
        EXPECT_NE(contact->find("\"organizationId\":\"org-acme\""), std::string::npos) << *contact;
        EXPECT_NE(contact->find("Rosa Diaz"), std::string::npos) << *contact;
        EXPECT_EQ(s.Count("chat.session"), 0);
        EXPECT_TRUE(s.Get("chat.session@user-dana", "s-old"));
        // Not the demo's store: the demo's later steps add nothing to it.
        EXPECT_EQ(s.Count("chat.session@user-dana"), 1);
        EXPECT_EQ(s.Count("organization"), 1);
        const auto places = s.Query("SELECT name FROM reference_place WHERE locode = 'USXQA'");
        ASSERT_EQ(places.size(), 1u);
        EXPECT_EQ(std::get<std::string>(places[0][0]), "Acme Yard");
        EXPECT_EQ(s.Query("SELECT count(*) FROM map_box").size(), 1u);
    });
}
