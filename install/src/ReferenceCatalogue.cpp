/*
 * Keeps a searchable catalogue of countries, places, terminals and cities in tables of the
 * install's store. MakeTables creates the tables and copies in the catalogue records the store
 * already holds; it has to run before Refresh, which fills the same tables from the files, and
 * before any search. The demo column separates the rows a refresh may clear from those it leaves
 * alone. The searches share one set of text patterns, clamp their page sizes, and for places and
 * terminals look into the store's records table to tell which entries are already in the company's
 * list.
 */
#include "Install/ReferenceCatalogue.h"

#include "CatalogueFile.h"
#include "relay/ziverur/StoreKinds.h"

#include "Ziverur/Application/ZiverurRelayJson.h"

#include "vt/json_bind.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace Vantrel::Install {

namespace {

using namespace Vantrel::Ziverur::Application;
using Session = InstallStore::Session;
using SqlValue = InstallStore::SqlValue;
using Row = std::vector<SqlValue>;

// MakeTables cuts this text at every semicolon, so no statement here may hold one inside a literal
// or a trigger body. Each statement has IF NOT EXISTS, which lets the whole text run again on a
// store that has the tables. The NOCASE indexes serve the orderings by name in the searches.
constexpr const char* Tables =
    "CREATE TABLE IF NOT EXISTS reference_country(code TEXT PRIMARY KEY, name TEXT NOT NULL) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS reference_place(locode TEXT PRIMARY KEY, name TEXT NOT NULL, "
    "country TEXT NOT NULL, subdivision TEXT, latitude REAL, longitude REAL, functions INTEGER NOT NULL, "
    "demo INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS reference_place_name ON reference_place(name COLLATE NOCASE);"
    "CREATE INDEX IF NOT EXISTS reference_place_country_name ON reference_place(country, name COLLATE "
    "NOCASE);"
    "CREATE TABLE IF NOT EXISTS reference_terminal(id TEXT PRIMARY KEY, locode TEXT NOT NULL, code TEXT NOT "
    "NULL, "
    "name TEXT NOT NULL, operator TEXT NOT NULL, address TEXT NOT NULL, latitude REAL, longitude REAL, "
    "demo INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS reference_terminal_name ON reference_terminal(name COLLATE NOCASE);"
    "CREATE INDEX IF NOT EXISTS reference_terminal_locode ON reference_terminal(locode);"
    "CREATE TABLE IF NOT EXISTS reference_city(geoid TEXT PRIMARY KEY, name TEXT NOT NULL, state TEXT NOT "
    "NULL, "
    "county TEXT NOT NULL, county_geoid TEXT NOT NULL, latitude REAL, longitude REAL, cdp INTEGER NOT NULL, "
    "locode TEXT, demo INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS reference_city_name ON reference_city(name COLLATE NOCASE);"
    "CREATE INDEX IF NOT EXISTS reference_city_state_name ON reference_city(state, name COLLATE NOCASE);";

// Countries carry no demo mark, so the last row written for a code wins, whether it comes from a
// record or from a file.
constexpr const char* PutCountry = "INSERT OR REPLACE INTO reference_country(code, name) VALUES(?1, ?2)";
// A row whose locode is already in the table is skipped, not updated. This is what lets a kept row
// win over the same place in the files, so changing IGNORE to REPLACE would overwrite the
// company's own entries. The same holds for terminals and cities by their keys.
constexpr const char* PutPlace =
    "INSERT OR IGNORE INTO reference_place(locode, name, country, subdivision, latitude, "
    "longitude, functions, demo) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)";
constexpr const char* PutTerminal =
    "INSERT OR IGNORE INTO reference_terminal(id, locode, code, name, operator, "
    "address, latitude, longitude, demo) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)";
constexpr const char* PutCity =
    "INSERT OR IGNORE INTO reference_city(geoid, name, state, county, county_geoid, "
    "latitude, longitude, cdp, locode, demo) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)";

const vt::json::SerializerOptions& Wire() {
    return ZiverurRelayJson().Options();
}

// Null and floating-point values give an empty text; whole numbers are written out as digits.
std::string Text(const SqlValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* number = std::get_if<int64_t>(&value)) return std::to_string(*number);
    return {};
}

// A stored empty text reads as no value, the same as a null.
std::optional<std::string> MaybeText(const SqlValue& value) {
    if (std::holds_alternative<std::monostate>(value)) return std::nullopt;
    auto text = Text(value);
    return text.empty() ? std::nullopt : std::optional(std::move(text));
}

// A real is cut towards zero, and a null or a text counts as 0, so the flag columns read as false
// when nothing is there.
int64_t Number(const SqlValue& value) {
    if (const auto* number = std::get_if<int64_t>(&value)) return *number;
    if (const auto* real = std::get_if<double>(&value)) return static_cast<int64_t>(*real);
    return 0;
}

// Null stays apart from 0 here, because 0 is a real latitude or longitude.
std::optional<double> Real(const SqlValue& value) {
    if (const auto* real = std::get_if<double>(&value)) return *real;
    if (const auto* number = std::get_if<int64_t>(&value)) return static_cast<double>(*number);
    return std::nullopt;
}

SqlValue Optional(const std::optional<std::string>& text) {
    return text ? SqlValue(*text) : SqlValue(std::monostate{});
}

SqlValue Optional(const std::optional<double>& number) {
    return number ? SqlValue(*number) : SqlValue(std::monostate{});
}

// SQLite takes a negative LIMIT as no limit at all, so a negative take must become 0 before it is
// bound. The upper end keeps one page from reading the whole catalogue.
int32_t Clamp(int32_t take) {
    return std::clamp(take, 0, ReferenceCatalogue::MaxTake);
}

// The three patterns a search text matches with: the start of a field, and the start of a word.
std::array<SqlValue, 3> SearchPatterns(std::string_view text) {
    // The text is escaped before the wildcards are added, so that only the added ones act as
    // wildcards. Searching "a_b" gives the patterns "a\_b%" and "% a\_b%".
    const auto escaped = ReferenceCatalogue::EscapeLike(text);
    // The first value is the raw text, which the queries only compare with the empty text; the
    // other two are for LIKE. A word starts after a space, so "york" finds "New York" but "malo"
    // does not find "Saint-Malo".
    return {SqlValue(std::string(text)), SqlValue(escaped + "%"), SqlValue("% " + escaped + "%")};
}

// The columns are read by position: any query whose rows come here must select these seven first
// and in this order. Places adds an eighth behind them.
LocodeEntry PlaceOf(const Row& row) {
    return LocodeEntry{.Locode = Text(row[0]),
                       .Name = Text(row[1]),
                       .Country = Text(row[2]),
                       .Subdivision = MaybeText(row[3]),
                       .Latitude = Real(row[4]),
                       .Longitude = Real(row[5]),
                       .Functions = static_cast<LocodeFunctions>(Number(row[6]))};
}

// Reads by position as PlaceOf does, so Cities and City must select the same nine columns in the
// same order. A city without coordinates comes out at 0, 0, since this type has no empty latitude
// or longitude.
ServiceAreaCity CityOf(const Row& row) {
    return ServiceAreaCity{.PlaceGeoid = Text(row[0]),
                           .Name = Text(row[1]),
                           .State = Text(row[2]),
                           .County = Text(row[3]),
                           .CountyGeoid = Text(row[4]),
                           .Latitude = Real(row[5]).value_or(0),
                           .Longitude = Real(row[6]).value_or(0),
                           .IsCdp = Number(row[7]) != 0,
                           .Locode = MaybeText(row[8])};
}

// Reads every record of one kind that the store keeps as JSON, with the relay's JSON options.
template <Relay::Kept T> std::vector<T> RecordsOf(const Session& session) {
    std::vector<T> records;
    for (const auto& [key, json] : session.List(Relay::StoreKind<T>))
        records.push_back(vt::json::Deserialize<T>(json, Wire()));
    return records;
}

} // namespace

// Puts a backslash before each character that LIKE treats as special, and before the backslash
// itself, so "5%" becomes "5\%". The result works only in a LIKE that says ESCAPE '\', as every
// LIKE in these queries does.
std::string ReferenceCatalogue::EscapeLike(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        if (c == '%' || c == '_' || c == '\\') escaped.push_back('\\');
        escaped.push_back(c);
    }
    return escaped;
}

void ReferenceCatalogue::MakeTables(Session& session) {
    // One statement at a time: a prepared text holds one.
    const std::string_view tables(Tables);
    // For "A;B;" this runs "A", then "B", and stops because the next start is the end of the text.
    // An empty stretch between two semicolons is passed over, and a last statement without a
    // semicolon still runs.
    for (size_t start = 0; start < tables.size();) {
        auto end = tables.find(';', start);
        if (end == std::string_view::npos) end = tables.size();
        if (end > start) session.Execute(tables.substr(start, end - start));
        start = end + 1;
    }
    // The catalogue records an older store kept among its records are the company's own
    // (not demo rows), so a refresh from the files never replaces them.
    for (const auto& country : RecordsOf<IsoCountry>(session)) {
        const std::array<SqlValue, 2> values{country.Code, country.Name};
        session.Execute(PutCountry, values);
    }
    for (const auto& entry : RecordsOf<LocodeEntry>(session)) {
        // The values follow the placeholders of PutPlace by position. The closing 0 is the demo
        // mark, which keeps the row out of the deletes in Refresh; the terminals below end the
        // same way.
        const std::array<SqlValue, 8> values{entry.Locode,
                                             entry.Name,
                                             entry.Country,
                                             Optional(entry.Subdivision),
                                             Optional(entry.Latitude),
                                             Optional(entry.Longitude),
                                             static_cast<int64_t>(entry.Functions),
                                             int64_t{0}};
        session.Execute(PutPlace, values);
    }
    for (const auto& entry : RecordsOf<CatalogueTerminal>(session)) {
        const std::array<SqlValue, 9> values{entry.Id,
                                             entry.Locode,
                                             entry.Code,
                                             entry.Name,
                                             entry.Operator,
                                             entry.Address,
                                             Optional(entry.Latitude),
                                             Optional(entry.Longitude),
                                             int64_t{0}};
        session.Execute(PutTerminal, values);
    }
}

std::filesystem::path ReferenceCatalogue::BesideProgram() {
    return CatalogueFile::BesideProgram("catalogue");
}

// Returns true only when the tables were loaded anew. A folder without places.tsv, or files whose
// edition is already loaded, gives false and leaves the tables as they are.
bool ReferenceCatalogue::Refresh(InstallStore& store, const std::filesystem::path& folder) {
    std::error_code error;
    // The error code overload makes a path that cannot be examined count as missing instead of
    // throwing.
    if (folder.empty() || !std::filesystem::exists(folder / "places.tsv", error)) return false;
    uint64_t fingerprint = 14695981039346656037ull;
    // All four files are read before the store's write session opens. Each Read gets the same
    // fingerprint variable, whose final value is the edition, so the order of the reads is part of
    // it: swapping two of them could make unchanged files look new.
    const auto countries = CatalogueFile::Read(folder, "countries.tsv", {"code", "name"}, fingerprint);
    const auto places = CatalogueFile::Read(
        folder, "places.tsv",
        {"locode", "name", "country", "subdivision", "latitude", "longitude", "functions", "demo"},
        fingerprint);
    const auto terminals = CatalogueFile::Read(
        folder, "terminals.tsv",
        {"id", "locode", "code", "name", "operator", "address", "latitude", "longitude", "demo"},
        fingerprint);
    const auto cities = CatalogueFile::Read(
        folder, "cities.tsv",
        {"geoid", "name", "state", "county", "countyGeoid", "latitude", "longitude", "cdp", "locode", "demo"},
        fingerprint);
    // The store holds signed integers, so a large fingerprint turns negative here. That does no
    // harm, as the edition is only handed on to be checked and noted.
    const auto edition = static_cast<int64_t>(fingerprint);
    return store.Write([&](Session& session) {
        if (CatalogueFile::Loaded(session, "catalogue", edition)) return false;
        // Only rows marked demo are cleared, which makes room for the new edition under the same
        // keys. A row with demo 0 stays, and the OR IGNORE inserts below then leave it untouched.
        session.Execute("DELETE FROM reference_place WHERE demo = 1");
        session.Execute("DELETE FROM reference_terminal WHERE demo = 1");
        session.Execute("DELETE FROM reference_city WHERE demo = 1");
        using enum CatalogueFile::CellKind;
        // Inside this lambda Text is a cell kind and not the function above. Each list gives one
        // kind per column, in the order of the column names read from the file and of the
        // placeholders in the statement, so the three must change together.
        countries.Load(session, PutCountry, {Text, Text});
        places.Load(session, PutPlace, {Text, Text, Text, OptionalText, Latitude, Longitude, Whole, Whole});
        terminals.Load(session, PutTerminal, {Text, Text, Text, Text, Text, Text, Latitude, Longitude, Whole});
        cities.Load(session, PutCity, {Text, Text, Text, Text, Text, Latitude, Longitude, Whole, OptionalText, Whole});
        // Noted last and in the same session as the rows, so the edition is not recorded until
        // every table has been loaded. The next Refresh with the same files then stops at the
        // check above.
        CatalogueFile::NoteLoaded(session, "catalogue", edition);
        return true;
    });
}

// ---- Searches ---------------------------------------------------------------------------------------

namespace {

// ?1 the text, ?2 and ?3 its patterns, ?4 the country or null, ?5 the functions bit or 0, ?6 the
// exclusions as a JSON array of codes.
constexpr const char* PlaceFilter =
    " FROM reference_place p WHERE (?1 = '' OR p.locode LIKE ?2 ESCAPE '\\' OR p.name LIKE ?2 ESCAPE '\\' "
    "OR p.name LIKE ?3 ESCAPE '\\') AND (?4 IS NULL OR p.country = ?4) AND (?5 = 0 OR (p.functions & ?5) != "
    "0) "
    "AND p.locode NOT IN (SELECT value FROM json_each(?6))";
// Gives 1 or 0 for each place. It relies on the place having the alias p, as PlaceFilter gives it.
constexpr const char* PlaceListed =
    "EXISTS(SELECT 1 FROM records r WHERE r.kind = 'place' AND r.key = p.locode)";

// The one row a query by primary key finds, if any.
std::optional<Row> RowByKey(const Session& session, const char* sql, std::string_view key) {
    const std::array<SqlValue, 1> values{std::string(key)};
    auto rows = session.Query(sql, values);
    if (rows.empty()) return std::nullopt;
    return std::move(rows.front());
}

// The result is a bit to test against a place's functions. A kind without a bit of its own gives
// 0, which PlaceFilter takes as no restriction.
int64_t FunctionOf(LocodeKind kind) {
    switch (kind) {
    case LocodeKind::Seaports:
        return static_cast<int64_t>(LocodeFunctions::Port);
    case LocodeKind::RailTerminals:
        return static_cast<int64_t>(LocodeFunctions::Rail);
    case LocodeKind::InlandDepots:
        return static_cast<int64_t>(LocodeFunctions::Multimodal);
    default:
        return 0;
    }
}

// ?1 the text, ?2 and ?3 its patterns, ?4 1 for every port or 0 for the ports of the list.
constexpr const char* TerminalFilter =
    " FROM reference_terminal t WHERE (?1 = '' OR t.name LIKE ?2 ESCAPE '\\' OR t.name LIKE ?3 ESCAPE '\\' "
    "OR t.code LIKE ?2 ESCAPE '\\' OR t.operator LIKE ?2 ESCAPE '\\' OR t.operator LIKE ?3 ESCAPE '\\' "
    "OR t.locode LIKE ?2 ESCAPE '\\') AND (?4 = 1 OR EXISTS(SELECT 1 FROM records r WHERE r.kind = 'place' "
    "AND r.key = t.locode))";
// A stored terminal whose text is not JSON (damaged) lists none, rather than stop the search.
constexpr const char* TerminalListed = "EXISTS(SELECT 1 FROM records r WHERE r.kind = 'terminal' AND "
                                       "(CASE WHEN json_valid(r.json) THEN json_extract(r.json, '$.catalogueId') END) = t.id)";

} // namespace

// Total and InYourList count every match of the filter whatever the page; skip and take shape only
// the entries. Entries and InList run side by side, one flag for each entry at the same index.
ReferenceCatalogue::PlacePage ReferenceCatalogue::Places(const Session& session, const PlaceSearch& search,
                                                         int32_t skip, int32_t take) {
    const auto patterns = SearchPatterns(search.Text);
    // Builds the array that json_each takes apart in the filter, for example ["AAAAA","BBBBB"]. A
    // size above 1 means something already follows the opening bracket, so a comma is due. With no
    // exclusions it is [], which leaves out nothing.
    std::string excluding = "[";
    for (const auto& code : search.Excluding)
        excluding += (excluding.size() > 1 ? "," : "") + vt::json::Serialize(code, Wire());
    excluding += "]";
    // An empty country is bound as null, because the filter drops its country test only for null.
    const SqlValue country =
        search.Country && !search.Country->empty() ? SqlValue(*search.Country) : SqlValue(std::monostate{});
    const std::vector<SqlValue> filter{
        patterns[0], patterns[1], patterns[2], country, FunctionOf(search.Kind), excluding};
    // The filter takes ?1 to ?6, so values added here start at ?7: the first country, then the
    // limit and the offset. A query that needs a limit must therefore bind the first country too,
    // even when it is null.
    const auto with = [&filter](std::initializer_list<SqlValue> more) {
        auto values = filter;
        values.insert(values.end(), more);
        return values;
    };
    // A COUNT without grouping gives one row even when nothing matches, so taking the front row
    // holds.
    const auto count = [&](const std::string& sql, std::initializer_list<SqlValue> more) {
        return Number(session.Query(sql, with(more)).front()[0]);
    };

    PlacePage page;
    page.Total = count(std::string("SELECT COUNT(*)") + PlaceFilter, {});
    // From the company's few places into the catalogue, rather than a look-up for every entry.
    page.InYourList = static_cast<int32_t>(count(std::string("SELECT COUNT(*)") + PlaceFilter +
                                                     " AND p.locode IN (SELECT key FROM records WHERE "
                                                     "kind = 'place')",
                                                 {}));

    // The first country's entries, then the others, each by country and name: two walks of the
    // (country, name) index that stop at the page, instead of sorting every match for each page.
    const std::string select =
        std::string(
            "SELECT p.locode, p.name, p.country, p.subdivision, p.latitude, p.longitude, p.functions, ") +
        PlaceListed + PlaceFilter;
    const std::string order = " ORDER BY p.country, p.name COLLATE NOCASE, p.locode LIMIT ?8 OFFSET ?9";
    int64_t from = std::max(skip, 0);
    int64_t wanted = Clamp(take);
    std::vector<Row> rows;
    const SqlValue first = Optional(search.FirstCountry);
    if (search.FirstCountry && !search.FirstCountry->empty()) {
        // The number of first-country matches is needed even when the page lies beyond them, since
        // the offset into the other countries is counted from there.
        const auto firsts =
            count(std::string("SELECT COUNT(*)") + PlaceFilter + " AND p.country = ?7", {first});
        if (from < firsts && wanted > 0) {
            rows = session.Query(select + " AND p.country = ?7" + order, with({first, wanted, from}));
            // What the first walk found comes off the page size. With 30 first-country matches,
            // skip 28 and take 5, the first walk gives 2 rows and leaves 3 wanted.
            wanted -= static_cast<int64_t>(rows.size());
        }
        // The offset is carried over to the other countries. Skip 28 of 30 gives 0, so the second
        // walk starts at its beginning; skip 40 gives 10, and the first walk is not run at all.
        from = std::max<int64_t>(0, from - firsts);
    }
    if (wanted > 0) {
        // IS NOT also works when the first country is null: every place has a country, so all of
        // them pass. With <> a comparison with null would be null and no row would come back.
        auto rest = session.Query(select + " AND p.country IS NOT ?7" + order, with({first, wanted, from}));
        rows.insert(rows.end(), std::make_move_iterator(rest.begin()), std::make_move_iterator(rest.end()));
    }
    for (const auto& row : rows) {
        page.Entries.push_back(PlaceOf(row));
        page.InList.push_back(Number(row[7]) != 0);
    }
    return page;
}

// Looks for the exact locode, capitals included, unlike the searches, whose LIKE ignores case for
// plain Latin letters.
std::optional<LocodeEntry> ReferenceCatalogue::Place(const Session& session, std::string_view locode) {
    auto row = RowByKey(session,
                        "SELECT locode, name, country, subdivision, latitude, longitude, functions "
                        "FROM reference_place WHERE locode = ?1",
                        locode);
    return row ? std::optional(PlaceOf(*row)) : std::nullopt;
}

std::vector<IsoCountry> ReferenceCatalogue::Countries(const Session& session) {
    std::vector<IsoCountry> countries;
    for (const auto& row : session.Query("SELECT code, name FROM reference_country ORDER BY name, code"))
        countries.push_back(IsoCountry{.Code = Text(row[0]), .Name = Text(row[1])});
    return countries;
}

// An empty text matches every terminal. Without allPorts only terminals at ports in the company's
// list are found, so AddsPort can then be true for none of them; with it, AddsPort marks a
// terminal whose port is not yet among the company's places.
ReferenceCatalogue::TerminalPage ReferenceCatalogue::Terminals(const Session& session, std::string_view text,
                                                               bool allPorts, int32_t skip, int32_t take) {
    const auto patterns = SearchPatterns(text);
    std::vector<SqlValue> values{patterns[0], patterns[1], patterns[2], int64_t{allPorts ? 1 : 0}};
    TerminalPage page;
    // One query gives both numbers: TOTAL adds up the 1 or 0 of each match. It returns a real, and
    // 0.0 when there are no matches where SUM would give null, which is why the result is read
    // with Real.
    const auto counted =
        session.Query(std::string("SELECT COUNT(*), TOTAL(") + TerminalListed + ")" + TerminalFilter, values);
    page.Total = Number(counted.front()[0]);
    page.InYourList = static_cast<int32_t>(Real(counted.front()[1]).value_or(0));
    // Added only after the counting query has run, since that one has no ?5 or ?6. The limit must
    // go in before the offset.
    values.push_back(int64_t{Clamp(take)});
    values.push_back(int64_t{std::max(skip, 0)});
    const auto rows = session.Query(
        std::string(
            "SELECT t.id, t.locode, t.code, t.name, t.operator, t.address, t.latitude, t.longitude, ") +
            TerminalListed +
            ", NOT EXISTS(SELECT 1 FROM records r WHERE r.kind = 'place' AND r.key = t.locode)" +
            TerminalFilter + " ORDER BY t.name COLLATE NOCASE, t.id LIMIT ?5 OFFSET ?6",
        values);
    for (const auto& row : rows)
        page.Rows.push_back(TerminalRow{.Entry = CatalogueTerminal{.Id = Text(row[0]),
                                                                   .Locode = Text(row[1]),
                                                                   .Code = Text(row[2]),
                                                                   .Name = Text(row[3]),
                                                                   .Operator = Text(row[4]),
                                                                   .Address = Text(row[5]),
                                                                   .Latitude = Real(row[6]),
                                                                   .Longitude = Real(row[7])},
                                        .InList = Number(row[8]) != 0,
                                        .AddsPort = Number(row[9]) != 0});
    return page;
}

// An empty text finds nothing here, whereas Places and Terminals then list everything. Names that
// start with the text come first, because NOT turns their match into 0: for "york", "York" is
// listed before "New York". Matches on the county or the locode alone follow among the rest, by
// name.
std::vector<ServiceAreaCity> ReferenceCatalogue::Cities(const Session& session, std::string_view text,
                                                        int32_t limit) {
    const auto patterns = SearchPatterns(text);
    const std::array<SqlValue, 4> values{patterns[0], patterns[1], patterns[2], int64_t{Clamp(limit)}};
    std::vector<ServiceAreaCity> cities;
    for (const auto& row :
         session.Query("SELECT geoid, name, state, county, county_geoid, latitude, longitude, cdp, locode "
                       "FROM reference_city "
                       "WHERE ?1 <> '' AND (name LIKE ?2 ESCAPE '\\' OR name LIKE ?3 ESCAPE '\\' OR county "
                       "LIKE ?2 ESCAPE '\\' "
                       "OR locode LIKE ?2 ESCAPE '\\') "
                       "ORDER BY NOT (name LIKE ?2 ESCAPE '\\'), name COLLATE NOCASE, state, geoid LIMIT ?4",
                       values))
        cities.push_back(CityOf(row));
    return cities;
}

std::optional<ServiceAreaCity> ReferenceCatalogue::City(const Session& session, std::string_view geoid) {
    auto row = RowByKey(session,
                        "SELECT geoid, name, state, county, county_geoid, latitude, longitude, cdp, "
                        "locode FROM reference_city WHERE geoid = ?1",
                        geoid);
    return row ? std::optional(CityOf(*row)) : std::nullopt;
}

} // namespace Vantrel::Install
