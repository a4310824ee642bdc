#pragma once

// The install's reference catalogues: the countries, a UN/LOCODE-shaped list of places, an SMDG-shaped
// list of marine terminals and the census places of the United States. They live in tables of their
// own beside the records (made by a numbered store upgrade), are filled from the files of a catalogue
// folder (install/catalogue, written by scripts/make-reference-catalogue; every generated row is
// flagged as demo data) and are searched in SQLite: every value a caller gives is bound as a
// parameter, the LIKE wildcards in a search text are escaped, and every page size is clamped.

#include "Install/InstallStore.h"

#include "Ziverur/Application/CatalogueTerminal.h"
#include "Ziverur/Application/IsoCountry.h"
#include "Ziverur/Application/LocodeEntry.h"
#include "Ziverur/Application/ServiceAreaCity.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Install {

class ReferenceCatalogue final {
public:
    ReferenceCatalogue() = delete;

    // The store step that makes the catalogue tables and their indexes, and moves the catalogue
    // records an older store kept among its records ("country", "locode", "terminalCatalogue") into
    // them (StoreUpgrades numbers it).
    static void MakeTables(InstallStore::Session& session);

    // The most entries one page or search answers, whatever it asks for.
    static constexpr int32_t MaxTake = 500;

    // The folder "catalogue" beside the running program.
    static std::filesystem::path BesideProgram();
    // Fills the tables from the folder's files when they differ from what the store last loaded (a
    // fingerprint of the files is kept in the store), in one transaction: the demo rows are replaced,
    // the rest (the company's own catalogue records) kept. Returns whether it loaded anything; a folder
    // without the files loads nothing. A malformed file throws std::runtime_error naming file and line.
    static bool Refresh(InstallStore& store, const std::filesystem::path& folder);

    // "%" and "_" match themselves, and so does the escape character "\\".
    static std::string EscapeLike(std::string_view text);

    struct PlaceSearch {
        // Matched against the start of the code, of the name or of a word of the name, in any case.
        std::string Text;
        std::optional<std::string> Country;
        Vantrel::Ziverur::Application::LocodeKind Kind = Vantrel::Ziverur::Application::LocodeKind::All;
        // This country's entries come first.
        std::optional<std::string> FirstCountry;
        std::vector<std::string> Excluding;
    };
    struct PlacePage {
        std::vector<Vantrel::Ziverur::Application::LocodeEntry> Entries;
        // Per entry: whether the company's list of places holds it.
        std::vector<bool> InList;
        int64_t Total = 0;
        int32_t InYourList = 0;
    };
    // Ordered by country (the first country before the rest), then name, then code.
    static PlacePage Places(const InstallStore::Session& session, const PlaceSearch& search, int32_t skip,
                            int32_t take);
    static std::optional<Vantrel::Ziverur::Application::LocodeEntry>
    Place(const InstallStore::Session& session, std::string_view locode);
    static std::vector<Vantrel::Ziverur::Application::IsoCountry>
    Countries(const InstallStore::Session& session);

    struct TerminalRow {
        Vantrel::Ziverur::Application::CatalogueTerminal Entry;
        bool InList = false;
        bool AddsPort = false;
    };
    struct TerminalPage {
        std::vector<TerminalRow> Rows;
        int64_t Total = 0;
        int32_t InYourList = 0;
    };
    // With allPorts false, only the terminals at a port of the company's list. Ordered by name.
    static TerminalPage Terminals(const InstallStore::Session& session, std::string_view text, bool allPorts,
                                  int32_t skip, int32_t take);

    // Census places whose name or county starts with the text (or a word of it), those whose name
    // does first; at most `limit` (clamped to MaxTake).
    static std::vector<Vantrel::Ziverur::Application::ServiceAreaCity>
    Cities(const InstallStore::Session& session, std::string_view text, int32_t limit);
    static std::optional<Vantrel::Ziverur::Application::ServiceAreaCity>
    City(const InstallStore::Session& session, std::string_view geoid);
};

} // namespace Vantrel::Install
