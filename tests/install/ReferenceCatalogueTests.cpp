// The reference catalogues: the numbered upgrade that makes their tables, the load from a catalogue
// folder (once per edition of its files, keeping the company's own rows), and the searches, whose
// texts stay values (wildcards escaped, no SQL) and whose page sizes are clamped.

#include "TempDirectory.h"

#include "Install/ReferenceCatalogue.h"
#include "Install/StoreUpgrades.h"

#include "Ziverur/Application/Place.h"
#include "Ziverur/Application/Terminal.h"
#include "Ziverur/Application/ZiverurRelayJson.h"

#include "vt/json_bind.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace StoreUpgrades = Vantrel::Install::StoreUpgrades;
using Vantrel::Install::InstallStore;
using Vantrel::Install::ReferenceCatalogue;
using namespace Vantrel::Ziverur::Application;

// Binary mode keeps each \n as one byte on every platform. Opening the file empties what an
// earlier call wrote, and the stream closes on return, so a load that follows reads the whole
// text.
void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
}

// A small catalogue folder: places of two countries (one named with the wildcards in it), two
// terminals, three census places.
void WriteCatalogue(const std::filesystem::path& folder, const std::string& extraPlaces = "") {
    // An existing folder is no error here, so a test can call this again on the same folder to put
    // a changed edition in place.
    std::filesystem::create_directories(folder);
    WriteFile(folder / "countries.tsv", "code\tname\nUS\tUnited States\nNL\tNetherlands (the)\n");
    WriteFile(folder / "places.tsv",
              "locode\tname\tcountry\tsubdivision\tlatitude\tlongitude\tfunctions\tdemo\n"
              "USLO0\tLong Beach\tUS\tCA\t33.77\t-118.19\t1\t1\n"
              "USLA0\tLos Angeles\tUS\tCA\t34.05\t-118.24\t3\t1\n"
              "USNO1\tNorth Long Lake\tUS\tMN\t45.1\t-94.1\t0\t1\n"
              "US0PC\t100% Pure_City\tUS\t\t\t\t4\t1\n"
              "NLRO0\tRotterdam\tNL\t\t51.9\t4.48\t1\t1\n"
              "NLAM0\tAmsterdam\tNL\t\t52.37\t4.9\t0\t1\n" +
                  extraPlaces);
    WriteFile(
        folder / "terminals.tsv",
        "id\tlocode\tcode\tname\toperator\taddress\tlatitude\tlongitude\tdemo\n"
        "demo-1\tUSLO0\tZ9001\tLong Beach Terminal 1\tDemo Stevedoring\tLong Beach, US\t33.7\t-118.2\t1\n"
        "demo-2\tNLRO0\tZ9002\tRotterdam Terminal 1\tSample Marine\tRotterdam, NL\t51.9\t4.4\t1\n");
    // Lakewood and East Long Pond leave the locode cell empty. Two rows share Los Angeles County,
    // while neither has it in its name, so a search can match them by county alone.
    WriteFile(folder / "cities.tsv",
              "geoid\tname\tstate\tcounty\tcountyGeoid\tlatitude\tlongitude\tcdp\tlocode\tdemo\n"
              "9900001\tLong Beach\tCA\tLos Angeles County\t99001\t33.77\t-118.19\t0\tUSLO0\t1\n"
              "9900002\tLakewood\tCA\tLos Angeles County\t99001\t33.85\t-118.13\t0\t\t1\n"
              "9900003\tEast Long Pond\tME\tHancock County\t99002\t44.5\t-68.4\t1\t\t1\n");
}

const vt::json::SerializerOptions& Wire() {
    return ZiverurRelayJson().Options();
}

// The order of the members matters: folder and store are built from temp's path, so temp comes
// first. Destruction runs in reverse, so the store goes before the directory it lies in.
struct Catalogue {
    vt::testing::TempDirectory temp;
    std::filesystem::path folder = temp.Path() / "catalogue";
    InstallStore store{temp.Path() / "install.sqlite"};

    // The upgrade has to run before the load, since it makes the tables the load fills. The check
    // is an EXPECT because the ASSERT macros return from the function and cannot be used in a
    // constructor.
    explicit Catalogue(const std::string& extraPlaces = "") {
        store.RunUpgrades(StoreUpgrades::Only({StoreUpgrades::CatalogueTables}));
        WriteCatalogue(folder, extraPlaces);
        EXPECT_TRUE(ReferenceCatalogue::Refresh(store, folder));
    }

    ReferenceCatalogue::PlacePage Places(ReferenceCatalogue::PlaceSearch search, int32_t skip = 0,
                                         int32_t take = 50) {
        return store.Read(
            [&](InstallStore::Session& s) { return ReferenceCatalogue::Places(s, search, skip, take); });
    }
    // The codes keep the order of the page, so a test comparing them checks the sorting as well as
    // the matches.
    std::vector<std::string> Codes(ReferenceCatalogue::PlaceSearch search, int32_t skip = 0,
                                   int32_t take = 50) {
        std::vector<std::string> codes;
        // The loop runs over a member of the returned page, which keeps that temporary page alive
        // until the loop ends.
        for (const auto& entry : Places(std::move(search), skip, take).Entries)
            codes.push_back(entry.Locode);
        return codes;
    }
};

TEST(ReferenceCatalogue, TheUpgradeMakesIndexedTablesAndKeepsTheStoresOwnCatalogueRecords) {
    vt::testing::TempDirectory temp;
    InstallStore store(temp.Path() / "install.sqlite");
    // These records go in before the upgrade runs, because the upgrade itself must carry them into
    // the new tables. The lookups below find them before any catalogue file has been loaded.
    store.Write([](InstallStore::Session& s) {
        s.Put("locode", "USLGB", R"({"locode":"USLGB","name":"Long Beach","country":"US","functions":1})");
        s.Put("country", "US", R"({"code":"US","name":"United States of America"})");
    });
    store.RunUpgrades(StoreUpgrades::Only({StoreUpgrades::CatalogueTables}));
    EXPECT_EQ(store.Version(), StoreUpgrades::CatalogueTables);
    store.Read([](InstallStore::Session& s) {
        // Indexes that SQLite makes by itself for keys are named sqlite_autoindex_..., so the
        // pattern leaves them out. The list below is exact, so adding an index with this prefix
        // means adding its name there, in sorted place.
        const auto indexes =
            s.Query("SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE 'reference_%' "
                    "ORDER BY name");
        std::vector<std::string> names;
        for (const auto& row : indexes)
            names.push_back(std::get<std::string>(row[0]));
        EXPECT_EQ(names, (std::vector<std::string>{"reference_city_name", "reference_city_state_name",
                                                   "reference_place_country_name", "reference_place_name",
                                                   "reference_terminal_locode", "reference_terminal_name"}));
        const auto place = ReferenceCatalogue::Place(s, "USLGB");
        // An ASSERT inside a lambda leaves only the lambda, but that is enough to keep the next
        // line from reading an empty optional.
        ASSERT_TRUE(place);
        EXPECT_EQ(place->Functions, LocodeFunctions::Port);
        EXPECT_EQ(ReferenceCatalogue::Countries(s).front().Name, "United States of America");
    });

    // Loading the files replaces demo rows only; the store's own Long Beach and country name stay.
    WriteCatalogue(temp.Path() / "catalogue", "USLGB\tLong Beach (demo)\tUS\t\t\t\t0\t1\n");
    // The load reports true because this edition is new, even though its USLGB row gives way to
    // the store's own.
    EXPECT_TRUE(ReferenceCatalogue::Refresh(store, temp.Path() / "catalogue"));
    store.Read([](InstallStore::Session& s) {
        EXPECT_EQ(ReferenceCatalogue::Place(s, "USLGB")->Name, "Long Beach");
        // A demo value of 0 marks the row as the store's own; the file's row for the same code
        // carries 1. The int64_t matters, since the value must have the integer type the query
        // returns to compare equal.
        EXPECT_EQ(s.Query("SELECT demo FROM reference_place WHERE locode = 'USLGB'").front().front(),
                  InstallStore::SqlValue(int64_t{0}));
    });
}

TEST(ReferenceCatalogue, FilesLoadOncePerEditionAndAMalformedFileIsRefused) {
    Catalogue catalogue;
    // The fixture's constructor has already loaded this edition.
    EXPECT_FALSE(ReferenceCatalogue::Refresh(catalogue.store, catalogue.folder)) << "the same files again";
    // A folder that does not exist counts as nothing to load and does not throw.
    EXPECT_FALSE(ReferenceCatalogue::Refresh(catalogue.store, catalogue.temp.Path() / "none"));

    WriteCatalogue(catalogue.folder, "NLUT0\tUtrecht\tNL\t\t\t\t0\t1\n");
    EXPECT_TRUE(ReferenceCatalogue::Refresh(catalogue.store, catalogue.folder));
    EXPECT_EQ(catalogue.Places({}).Total, 7);

    WriteCatalogue(catalogue.folder, "NLXX0\tBroken\tNL\n");
    try {
        ReferenceCatalogue::Refresh(catalogue.store, catalogue.folder);
        // FAIL returns from the test instead of throwing a runtime_error, so the catch below does
        // not take it for the refusal.
        FAIL() << "a short line was loaded";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("places.tsv has 3 cells on line 8"), std::string::npos)
            << error.what();
    }
    // Seven is the six standard places and Utrecht from the edition before. The load is all or
    // nothing: the good rows of the refused file do not replace what was there.
    EXPECT_EQ(catalogue.Places({}).Total, 7) << "a refused file changes nothing";
}

// A place's coordinates may be left out, but one given is a finite number of degrees within its range.
TEST(ReferenceCatalogue, ACoordinateOutOfItsRangeIsRefusedNamingTheFileAndLine) {
    Catalogue catalogue;
    // Each text fills two cells, latitude and longitude, with the tab between them. The cases
    // cover both ranges, numbers that are not finite, and a number with characters left after it.
    const struct {
        const char* Coordinates;
        const char* Says;
    } cases[] = {
        {"91\t5.1", "places.tsv on line 8 holds '91' where a latitude"},
        {"52.1\t-180.5", "holds '-180.5' where a longitude"},
        {"nan\t5.1", "holds 'nan' where a latitude"},
        {"52.1\tinfinity", "holds 'infinity' where a longitude"},
        {"52.1\t5.1x", "holds '5.1x' where a longitude"},
    };
    for (const auto& c : cases) {
        WriteCatalogue(catalogue.folder, std::string("NLUT0\tUtrecht\tNL\t\t") + c.Coordinates + "\t0\t1\n");
        try {
            ReferenceCatalogue::Refresh(catalogue.store, catalogue.folder);
            // ADD_FAILURE notes the failure and goes on, so one coordinate wrongly accepted does
            // not hide the cases after it.
            ADD_FAILURE() << c.Coordinates << " was loaded";
        } catch (const std::runtime_error& refused) {
            EXPECT_NE(std::string(refused.what()).find(c.Says), std::string::npos) << refused.what();
        }
        EXPECT_EQ(catalogue.Places({}).Total, 6) << "a refused file changes nothing";
    }
    // The limits themselves are allowed. This load also shows that the refused editions before it
    // do not stop a corrected one.
    WriteCatalogue(catalogue.folder, "NLUT0\tUtrecht\tNL\t\t-90\t180\t0\t1\n");
    EXPECT_TRUE(ReferenceCatalogue::Refresh(catalogue.store, catalogue.folder)) << "the poles and the date line";
}

TEST(ReferenceCatalogue, PlaceSearchMatchesStartsOfCodesNamesAndWordsAsPlainText) {
    Catalogue catalogue;
    // The codes are listed in the order expected. For "usl", Long Beach comes before Los Angeles
    // by name, though USLA0 would come before USLO0 by code.
    const struct {
        std::string text;
        std::vector<std::string> codes;
    } cases[] = {
        {"long", {"USLO0", "USNO1"}}, // a name's start and a word's start, in any case
        {"usl", {"USLO0", "USLA0"}},  // a code's start, ordered by name
        {"ong", {}},                  // the middle of a word is no match
        {"100%", {"US0PC"}},          // the wildcards are the characters they are
        {"%", {}},
        {"Pure_", {"US0PC"}},
        {"_", {}},
        {"x' OR '1'='1", {}}, // a value, never SQL
        {"'; DROP TABLE reference_place; --", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(catalogue.Codes({.Text = c.text}), c.codes) << c.text;
    EXPECT_EQ(catalogue.Places({}).Total, 6) << "the table is still whole";

    EXPECT_EQ(catalogue.Codes({.Country = "NL"}), (std::vector<std::string>{"NLAM0", "NLRO0"}));
    // Places sort by country before name, so Rotterdam precedes Long Beach.
    EXPECT_EQ(catalogue.Codes({.Kind = LocodeKind::Seaports}),
              (std::vector<std::string>{"NLRO0", "USLO0", "USLA0"}));
    EXPECT_EQ(catalogue.Codes({.Kind = LocodeKind::RailTerminals}), (std::vector<std::string>{"USLA0"}));
    EXPECT_EQ(catalogue.Codes({.Kind = LocodeKind::InlandDepots}), (std::vector<std::string>{"US0PC"}));
    EXPECT_EQ(catalogue.Codes({.FirstCountry = "US"}).front(), "US0PC") << "the home country first";
    EXPECT_EQ(catalogue.Codes({.Country = "US", .Excluding = {"USLO0", "US0PC"}}),
              (std::vector<std::string>{"USLA0", "USNO1"}));
}

TEST(ReferenceCatalogue, PagesAreClampedAndCountWhatTheCompanyListHolds) {
    std::string many;
    // Two letters give 676 codes, so the 620 rows are all distinct: 0 gives DEAA0, 27 gives DEBB0
    // and 619 gives DEXV0. DE is not in countries.tsv, yet its places load and count.
    for (int i = 0; i < 620; ++i)
        many += "DE" + std::string(1, char('A' + i / 26 % 26)) + std::string(1, char('A' + i % 26)) +
                "0\tTown " + std::to_string(1000 + i) + "\tDE\t\t\t\t0\t1\n";
    Catalogue catalogue(many);
    catalogue.store.Write([](InstallStore::Session& s) {
        s.Put("place", "NLRO0", vt::json::Serialize(Place{.Locode = "NLRO0", .Name = "Rotterdam"}, Wire()));
    });
    const auto page = catalogue.Places({}, 0, 100000);
    EXPECT_EQ(page.Entries.size(), static_cast<size_t>(ReferenceCatalogue::MaxTake));
    // The total counts every match, 620 and the standard six, however few the page holds.
    EXPECT_EQ(page.Total, 626);
    EXPECT_EQ(page.InYourList, 1);
    // SQLite takes a negative LIMIT as no limit at all, so an unclamped -5 would return every row.
    EXPECT_TRUE(catalogue.Places({}, 0, -5).Entries.empty());
    EXPECT_EQ(catalogue.Codes({}, -10, 1), catalogue.Codes({}, 0, 1)) << "a negative skip skips nothing";

    const auto dutch = catalogue.Places({.Country = "NL"});
    ASSERT_EQ(dutch.Entries.size(), 2u);
    // InList runs parallel to Entries: Amsterdam is first and not in the company's list, Rotterdam
    // second and in it.
    EXPECT_EQ(dutch.InList, (std::vector<bool>{false, true}));
    EXPECT_EQ(dutch.InYourList, 1);
}

TEST(ReferenceCatalogue, TerminalSearchKnowsTheCompanysPortsAndTerminals) {
    Catalogue catalogue;
    catalogue.store.Write([](InstallStore::Session& s) {
        s.Put("place", "USLO0", vt::json::Serialize(Place{.Locode = "USLO0", .Name = "Long Beach"}, Wire()));
        // CatalogueId ties the company's terminal to the catalogue row. Its own id and name differ
        // from that row's, so neither could make the match.
        s.Put("terminal", "term-1",
              vt::json::Serialize(Terminal{.Id = "term-1", .Name = "Mine", .CatalogueId = "demo-1"}, Wire()));
    });
    const auto read = [&](std::string text, bool allPorts, int32_t take = 50) {
        return catalogue.store.Read([&](InstallStore::Session& s) {
            return ReferenceCatalogue::Terminals(s, text, allPorts, 0, take);
        });
    };
    // Without allPorts only terminals at the company's own places are searched, which leaves Long
    // Beach and drops Rotterdam.
    const auto mine = read("", false);
    ASSERT_EQ(mine.Rows.size(), 1u);
    EXPECT_EQ(mine.Rows[0].Entry.Code, "Z9001");
    EXPECT_TRUE(mine.Rows[0].InList);
    EXPECT_FALSE(mine.Rows[0].AddsPort);
    EXPECT_EQ(mine.InYourList, 1);

    const auto all = read("", true);
    ASSERT_EQ(all.Total, 2);
    // The second row is Rotterdam, whose port the company does not have yet, so taking this
    // terminal would bring in the port too.
    EXPECT_TRUE(all.Rows[1].AddsPort);
    EXPECT_FALSE(all.Rows[1].InList);
    EXPECT_EQ(read("sample", true).Rows.at(0).Entry.Id, "demo-2") << "by operator";
    EXPECT_EQ(read("z9002", true).Rows.at(0).Entry.Id, "demo-2") << "by code";
    EXPECT_EQ(read("%", true).Total, 0);
    EXPECT_TRUE(read("", true, 0).Rows.empty());
}

TEST(ReferenceCatalogue, CitySearchPutsNameMatchesFirstAndNeedsAText) {
    Catalogue catalogue;
    const auto names = [&](std::string text, int32_t limit = 200) {
        std::vector<std::string> found;
        catalogue.store.Read([&](InstallStore::Session& s) {
            for (const auto& city : ReferenceCatalogue::Cities(s, text, limit))
                found.push_back(city.Name);
        });
        return found;
    };
    // By name alone East Long Pond would come first; a match at the start of the name outranks one
    // at a later word.
    EXPECT_EQ(names("long"), (std::vector<std::string>{"Long Beach", "East Long Pond"}));
    EXPECT_EQ(names("los angeles"), (std::vector<std::string>{"Lakewood", "Long Beach"})) << "by county";
    // An empty text finds no city, while in the place and terminal searches it matches everything.
    EXPECT_EQ(names(""), std::vector<std::string>{});
    // The limit applies after the ranking, so the best match is the one kept.
    EXPECT_EQ(names("long", 1), (std::vector<std::string>{"Long Beach"}));
    EXPECT_EQ(names("long", -1), std::vector<std::string>{});
    catalogue.store.Read([](InstallStore::Session& s) {
        const auto city = ReferenceCatalogue::City(s, "9900003");
        ASSERT_TRUE(city);
        EXPECT_TRUE(city->IsCdp);
        EXPECT_EQ(city->County, "Hancock County");
        // An empty locode cell reads back as no value, not as an empty text.
        EXPECT_EQ(city->Locode, std::nullopt);
        EXPECT_EQ(ReferenceCatalogue::City(s, "9900001")->Locode, std::optional<std::string>("USLO0"));
    });
}

} // namespace
