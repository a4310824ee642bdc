/*
 * Audits a data folder's install.sqlite for records that contradict one another, and returns one
 * sentence for each contradiction found. The database is first read whole into memory, as raw JSON
 * text grouped by kind and key plus the counters and tile sizes, and the connection is closed
 * before any checking starts. The checks then run in a fixed order over that snapshot: text is
 * parsed, records are decoded into typed maps, and later checks follow references between those
 * maps. Presence is often tested against the raw snapshot instead of the decoded maps, so that a
 * damaged record is not also called missing. Tests reach it through a helper that turns each
 * sentence into a test failure.
 */
#include "StoreCheck.h"

#include "relay/RelayKit.h"
#include "relay/accounting/Book.h"
#include "relay/chat/ChatStoreRelay.h"
#include "relay/ziverur/BookingLines.h"

#include "Chat/Data/Storage/AgentRunData.h"
#include "Chat/Data/Storage/ChatAgentData.h"
#include "Chat/Data/Storage/ChatProjectData.h"
#include "Chat/Data/Storage/ChatRelayJsonOptions.h"
#include "Chat/Data/Storage/ChatScheduleData.h"
#include "Chat/Data/Storage/ChatSessionData.h"
#include "Chat/Data/Storage/ChatSettingsData.h"
#include "Chat/Data/Storage/ChatTombstone.h"
#include "Chat/Data/Storage/RunnerData.h"
#include "Chat/Data/Storage/WorkflowData.h"
#include "Ziverur/Application/Appointment.h"
#include "Ziverur/Application/Booking.h"
#include "Ziverur/Application/BookingContainer.h"
#include "Ziverur/Application/CatalogueTerminal.h"
#include "Ziverur/Application/Charge.h"
#include "Ziverur/Application/ChargeCodeSummary.h"
#include "Ziverur/Application/ContactSummary.h"
#include "Ziverur/Application/Container.h"
#include "Ziverur/Application/EquipmentUnit.h"
#include "Ziverur/Application/IsoCountry.h"
#include "Ziverur/Application/Lane.h"
#include "Ziverur/Application/LocodeEntry.h"
#include "Ziverur/Application/Order.h"
#include "Ziverur/Application/OrganizationSummary.h"
#include "Ziverur/Application/PartyContact.h"
#include "Ziverur/Application/Place.h"
#include "Ziverur/Application/PostalCity.h"
#include "Ziverur/Application/Quote.h"
#include "Ziverur/Application/QuoteContainer.h"
#include "Ziverur/Application/Rate.h"
#include "Ziverur/Application/ServiceAreaCity.h"
#include "Ziverur/Application/ServiceAreaRule.h"
#include "Ziverur/Application/ShippingLine.h"
#include "Ziverur/Application/Tariff.h"
#include "Ziverur/Application/Terminal.h"
#include "Ziverur/Application/Trip.h"
#include "Ziverur/Application/Yard.h"
#include "Ziverur/Application/ZiverurDriver.h"
#include "Ziverur/Application/ZiverurRelayJson.h"
#include "Ziverur/Application/Zone.h"

#include "vt/json_bind.h"
#include "vt/json_reader.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <unordered_map>

namespace vt::testing {

namespace {

namespace Z = Vantrel::Ziverur::Application;
namespace A = Vantrel::Accounting::Application;
namespace C = Vantrel::Chat::Storage;
namespace R = Vantrel::Install::Relay;
using Vantrel::Install::Relay::Accounting::BookDocument;
using Vantrel::Install::Relay::Accounting::Money;

using Records = std::map<std::string, std::string, std::less<>>;

// The store as read: every record by kind and key, the sequences, and the tile tables when it has them.
struct Stored {
    // Kind to key to JSON text, undecoded. Per-month and per-user records sit under longer kind
    // names, so looking up the bare kind does not find them.
    std::map<std::string, Records, std::less<>> Kinds;
    std::map<std::string, int64_t, std::less<>> Sequences;
    struct Tile {
        int64_t Id = 0;
        std::string Owner, Key;
        // Base64Size is measured from the stored text when it is read, while Size is what the row
        // itself claims. Tiles() compares the two.
        int64_t Base64Size = 0, Size = 0;
    };
    bool HasTiles = false;
    std::vector<Tile> Tiles;
    struct Held {
        int64_t Bytes = 0, Tiles = 0;
    };
    // The per-owner totals as the tile_held table states them, to be compared with sums taken over
    // the tile rows.
    std::map<std::string, Held, std::less<>> TileHeld;

    // A kind with no records gives a shared empty map, so callers can loop or search without
    // testing first. The reference points into this object and lives no longer than it does.
    const Records& Of(std::string_view kind) const {
        static const Records none;
        const auto found = Kinds.find(kind);
        return found == Kinds.end() ? none : found->second;
    }
    // A counter that was never stored reads as 0, so a record carrying any number past its base is
    // then ahead of it.
    int64_t Sequence(std::string_view name) const {
        const auto found = Sequences.find(name);
        return found == Sequences.end() ? 0 : found->second;
    }
};

// Owns one SQLite connection for the length of a read. Copying is deleted because two owners would
// close the same handle twice.
class Database {
public:
    explicit Database(const std::filesystem::path& file) {
        // Read-only: the check never changes what it checks.
        if (sqlite3_open_v2(file.c_str(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            // SQLite usually hands back a handle even when opening fails, and the reason has to be
            // copied out of it before it is closed. The destructor does not run for a constructor
            // that throws, so the handle is closed here.
            const std::string why = m_db ? sqlite3_errmsg(m_db) : "out of memory";
            sqlite3_close(m_db);
            throw std::runtime_error(why);
        }
    }
    ~Database() { sqlite3_close(m_db); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The name is put into the SQL text as it stands, so it must be a plain table name without
    // quotes; the callers pass literals.
    bool HasTable(std::string_view name) {
        bool found = false;
        Rows("SELECT name FROM sqlite_master WHERE type = 'table' AND name = '" + std::string(name) + "'",
             [&](sqlite3_stmt*) { found = true; });
        return found;
    }

    // Runs one statement and hands each result row to the callback. The statement is valid only
    // during the call, and its column text only until the next step, so callbacks copy out what
    // they keep. Any SQLite error, at the start or midway through the rows, becomes an exception.
    void Rows(const std::string& sql, const std::function<void(sqlite3_stmt*)>& row) {
        sqlite3_stmt* statement = nullptr;
        // A failed prepare leaves the statement null, so there is nothing to finalize on this
        // path.
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
            row(statement);
        // Released before the result is looked at, so a step that failed gives its statement back
        // too. Closing the connection would be refused while a statement is still open.
        sqlite3_finalize(statement);
        if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(m_db));
    }

    // Copies a column by its byte length, so text with an embedded zero byte is not cut short. The
    // text is asked for before the length because SQLite then reports the length of that same
    // UTF-8 form. SQL NULL becomes an empty string.
    static std::string Text(sqlite3_stmt* statement, int column) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column)))
                    : std::string();
    }

private:
    sqlite3* m_db = nullptr;
};

// Takes the snapshot that all checks work on. The records and sequences tables must exist or the
// read throws; the tile tables are optional and are read only when both are there.
Stored Read(const std::filesystem::path& file) {
    Database db(file);
    Stored stored;
    db.Rows("SELECT kind, key, json FROM records ORDER BY kind, key", [&](sqlite3_stmt* row) {
        stored.Kinds[Database::Text(row, 0)].emplace(Database::Text(row, 1), Database::Text(row, 2));
    });
    db.Rows("SELECT name, value FROM sequences", [&](sqlite3_stmt* row) {
        stored.Sequences.emplace(Database::Text(row, 0), sqlite3_column_int64(row, 1));
    });
    if (db.HasTable("tile") && db.HasTable("tile_held")) {
        stored.HasTiles = true;
        // The cast to BLOB makes length() count bytes, where it would count characters on text.
        // That is the same unit as the size of the key, which Tiles() adds to it, and it spares
        // loading the tile text itself.
        db.Rows("SELECT id, owner, key, length(CAST(base64 AS BLOB)), size FROM tile ORDER BY id",
                [&](sqlite3_stmt* row) {
                    stored.Tiles.push_back({sqlite3_column_int64(row, 0), Database::Text(row, 1),
                                            Database::Text(row, 2), sqlite3_column_int64(row, 3),
                                            sqlite3_column_int64(row, 4)});
                });
        db.Rows("SELECT owner, bytes, tiles FROM tile_held", [&](sqlite3_stmt* row) {
            stored.TileHeld.emplace(Database::Text(row, 0),
                                    Stored::Held{sqlite3_column_int64(row, 1), sqlite3_column_int64(row, 2)});
        });
    }
    return stored;
}

// What the check found, and the records of the kinds it reads, decoded.
class Check {
public:
    // Both arguments are held by reference and must outlive the object.
    Check(const Stored& stored, const StoreCheck::Options& options) : m_stored(stored), m_options(options) {}

    // The order matters. Json() notes the unparseable records that decoding skips, Ziverur() fills
    // the maps that Lines() and Orders() walk, Lines() builds the id index that Orders() and
    // Counters() use, and Book() loads the journal, invoices and bills that Settlements() follows.
    // Ids() needs the charges, documents and settlements loaded by then. Run it once per object: a
    // second pass would file every line key again and report each line id as shared.
    std::vector<std::string> Run() {
        Json();
        Ziverur();
        Lines();
        Orders();
        Book();
        Settlements();
        Ids();
        Chat();
        Tiles();
        Counters();
        return std::move(m_findings);
    }

private:
    void Say(std::string sentence) { m_findings.push_back(std::move(sentence)); }

    // "a, b and c".
    static std::string Listing(const std::vector<std::string>& names) {
        std::string listed;
        // With three names the separators are nothing, ", " and " and "; with two, the second name
        // is already the last and takes " and "; a single name stands alone.
        for (size_t i = 0; i < names.size(); ++i)
            listed += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
        return listed;
    }

    // Whether the store keeps a record under the key, readable or not.
    bool Holds(std::string_view kind, std::string_view key) const { return m_stored.Of(kind).contains(key); }

    // This label is more than wording: m_notJson and the Damaged option are looked up by it, so a
    // test that damages a record must name it in exactly this form, the kind followed by the shown
    // key in single quotes.
    static std::string Named(std::string_view kind, std::string_view key) {
        return std::string(kind) + " '" + R::Shown(key) + "'";
    }

    // The records of a kind decoded as T; one that does not read is said, unless it was damaged on purpose.
    template <class T>
    std::map<std::string, T, std::less<>> Decode(std::string_view kind,
                                                 const vt::json::SerializerOptions& wire) {
        // The result keeps the store's own keys and holds just the records that could be read.
        // Checks that must tell a missing record from an unreadable one ask Holds() instead.
        std::map<std::string, T, std::less<>> decoded;
        for (const auto& [key, json] : m_stored.Of(kind)) {
            // Json() has dealt with this record already; decoding it again would report the same
            // damage twice.
            if (m_notJson.contains(Named(kind, key))) continue;
            try {
                decoded.emplace(key, vt::json::Deserialize<T>(json, wire));
            } catch (const std::exception& error) {
                // Damage made on purpose silences the sentence, but the record stays out of the
                // result all the same.
                if (!m_options.Damaged.contains(Named(kind, key)))
                    Say("The stored " + Named(kind, key) + " does not read as its kind: " + error.what());
            }
        }
        return decoded;
    }
    // Takes the kind name and the JSON options from the type, for records whose type is tied to
    // one kind.
    template <R::Kept T> std::map<std::string, T, std::less<>> Decode() {
        return Decode<T>(R::StoreKind<T>, R::Wire());
    }
    // For accounting records whose kind is not fixed by their type, such as journal months, or
    // invoices and bills, which share one document type.
    template <class T> std::map<std::string, T, std::less<>> DecodeBook(std::string_view kind) {
        return Decode<T>(kind, R::Accounting::Wire());
    }

    // The key a record is kept under is the one its members give.
    template <class T, class KeyOf>
    void Keyed(std::string_view kind, const std::map<std::string, T, std::less<>>& records, KeyOf&& keyOf) {
        // Walks decoded records, so one that could not be read is not also faulted for its key.
        // The kind goes into the sentence only and does not select the records.
        for (const auto& [key, record] : records)
            if (const std::string own = keyOf(record); own != key)
                Say("The stored " + Named(kind, key) + " is kept under another key than its own ('" +
                    R::Shown(own) + "').");
    }

    // Every record's text is JSON, whatever its kind, but for the kinds kept as plain words (a data
    // factory service's reachability).
    void Json() {
        static const std::set<std::string, std::less<>> words{"df.reach"};
        for (const auto& [kind, records] : m_stored.Kinds)
            for (const auto& [key, json] : records) {
                if (words.contains(kind)) continue;
                try {
                    (void)vt::json::Parse(json);
                } catch (const std::exception& error) {
                    // Noted even when the damage was intended, because Decode() relies on this set
                    // to pass the record over.
                    m_notJson.insert(Named(kind, key));
                    if (!m_options.Damaged.contains(Named(kind, key)))
                        Say("The stored " + Named(kind, key) + " is not JSON: " + error.what());
                }
            }
    }

    // Decodes the booking side of the store. Results that later checks need go into members and
    // those needed only for the key check stay local. Where the result is thrown away, decoding is
    // itself the check, since it reports any record that does not read.
    void Ziverur() {
        m_bookings = Decode<Z::Booking>();
        m_lines = Decode<Z::BookingContainer>();
        m_orders = Decode<Z::Order>();
        m_containers = Decode<Z::Container>();
        m_quotes = Decode<Z::Quote>();
        m_quoteLines = Decode<Z::QuoteContainer>();
        m_trips = Decode<Z::Trip>();
        const auto appointments = Decode<Z::Appointment>();
        (void)Decode<Z::CatalogueTerminal>();
        m_charges = Decode<Z::Charge>();
        (void)Decode<Z::ChargeCodeSummary>();
        (void)Decode<Z::ContactRecord>();
        (void)Decode<Z::EquipmentUnit>();
        (void)Decode<Z::IsoCountry>();
        const auto lanes = Decode<Z::Lane>();
        (void)Decode<Z::LineChoice>();
        (void)Decode<Z::LineTerminal>();
        (void)Decode<Z::LocodeEntry>();
        const auto organisations = Decode<Z::OrganizationSummary>();
        (void)Decode<Z::PartyContact>();
        (void)Decode<Z::Place>();
        (void)Decode<Z::PostalCity>();
        const auto rates = Decode<Z::Rate>();
        (void)Decode<Z::ServiceAreaCity>();
        (void)Decode<Z::ServiceAreaRule>();
        (void)Decode<Z::ShippingLine>();
        const auto tariffs = Decode<Z::Tariff>();
        const auto terminals = Decode<Z::Terminal>();
        const auto yards = Decode<Z::Yard>();
        (void)Decode<Z::YardPosition>();
        (void)Decode<Z::ZiverurDriver>();
        const auto zones = Decode<Z::Zone>();
        (void)Decode<Z::ZoneMembership>();
        Keyed("booking", m_bookings, [](const Z::Booking& b) { return b.Ref; });
        Keyed("order", m_orders, [](const Z::Order& o) { return o.Ref; });
        Keyed("container", m_containers, [](const Z::Container& c) { return c.Num; });
        Keyed("quote", m_quotes, [](const Z::Quote& q) { return q.Ref; });
        Keyed("trip", m_trips, [](const Z::Trip& t) { return t.Ref; });
        Keyed("appointment", appointments, [](const Z::Appointment& a) { return a.Ref; });
        Keyed("lane", lanes, [](const Z::Lane& l) { return l.Code; });
        Keyed("organization", organisations, [](const Z::OrganizationSummary& o) { return o.Id; });
        Keyed("rate", rates, [](const Z::Rate& r) { return r.Id; });
        Keyed("tariff", tariffs, [](const Z::Tariff& t) { return t.Id; });
        Keyed("terminal", terminals, [](const Z::Terminal& t) { return t.Id; });
        Keyed("yard", yards, [](const Z::Yard& y) { return y.Id; });
        Keyed("zone", zones, [](const Z::Zone& z) { return z.Id; });
        // A line has no single key member; its key is built from the booking it belongs to and its
        // sequence within it. The quote lines below follow the same rule.
        Keyed("bookingLine", m_lines,
              [](const Z::BookingContainer& l) { return R::LineKey(l.BookingRef, l.Seq); });
        Keyed("quoteLine", m_quoteLines,
              [](const Z::QuoteContainer& l) { return R::LineKey(l.QuoteRef, l.Seq); });
    }

    // Line ids are each one line's; lines belong to a stored booking or quote.
    void Lines() {
        // A line present in the raw store but absent from the decoded map could not be read, so
        // its booking can only be told from its key. Everything before the last colon is taken:
        // "X:2" gives "X", and a key without a colon is taken whole.
        for (const auto& [key, json] : m_stored.Of(R::StoreKind<Z::BookingContainer>))
            if (!m_lines.contains(key)) m_unreadableLinesOf.insert(key.substr(0, key.rfind(':')));
        for (const auto& [key, line] : m_lines) {
            const auto id = line.Id();
            // Lines with an empty id are reported one by one and kept out of the index, so that
            // several of them are not also reported as sharing an id.
            if (id.empty())
                Say("Booking line '" + key + "' has an empty line id, which no order can carry.");
            else
                m_lineKeys[id].push_back(key);
            // Asks the raw store, so a line whose booking is there but unreadable is not said to
            // have lost it.
            if (!Holds("booking", line.BookingRef))
                Say("Booking line '" + key + "' belongs to booking " + line.BookingRef +
                    ", which the store does not hold.");
        }
        for (const auto& [id, keys] : m_lineKeys)
            if (keys.size() > 1) {
                // Reported once per id with every line that holds it, however many there are.
                Say("Booking lines " + Listing(keys) + " share the line id " + id +
                    "; an order naming it could be carrying any of them.");
            }
        for (const auto& [key, line] : m_quoteLines)
            if (!Holds("quote", line.QuoteRef))
                Say("Quote line '" + key + "' belongs to quote " + line.QuoteRef +
                    ", which the store does not hold.");
    }

    // The lines of an id: every line holding it (more than one only in a store this check faults).
    std::vector<const Z::BookingContainer*> LinesOf(const std::string& id) const {
        // The pointers lead into m_lines, which must not change while they are in use. The inner
        // lookup cannot miss, because the index was built from the keys of that same map.
        std::vector<const Z::BookingContainer*> lines;
        if (const auto found = m_lineKeys.find(id); found != m_lineKeys.end())
            for (const auto& key : found->second)
                lines.push_back(&m_lines.find(key)->second);
        return lines;
    }

    // An order is open while the first of its containers on the books is not returned, or none is.
    bool Open(const Z::Order& order) const {
        // Lines are taken in the order's own sequence and the first container found decides. If
        // the first line has no number, the second names a container that is not stored and the
        // third names a returned one, the order counts as closed, even if a fourth container is
        // still out.
        for (const auto& id : order.LineIds())
            for (const auto* line : LinesOf(id)) {
                if (line->Number.empty()) continue;
                if (const auto box = m_containers.find(line->Number); box != m_containers.end())
                    return box->second.Status != Z::ContainerStatus::Returned;
            }
        return true;
    }

    // Checks each order against its booking and lines, and gathers which open orders hold each
    // container so the clash between orders can be judged once all have been seen.
    void Orders() {
        std::map<std::string, std::vector<std::string>> openByNumber;
        for (const auto& [key, order] : m_orders) {
            if (!Holds("booking", order.BookingRef))
                Say("Order " + key + " names booking " + order.BookingRef +
                    ", which the store does not hold.");
            // The distinct container numbers this order carries. A failed insert reveals a repeat
            // within the order, and the set later files the order once per number.
            std::set<std::string> numbers;
            for (const auto& id : order.LineIds()) {
                // An empty id names no line, and Lines() keeps empty ids out of the index, so a
                // lookup would only produce a misleading sentence.
                if (id.empty()) continue;
                const auto lines = LinesOf(id);
                // A booking with a line that does not read may hold it there.
                if (lines.empty() && !m_unreadableLinesOf.contains(order.BookingRef))
                    Say("Order " + key + " carries line " + id + ", which no booking line holds.");
                // All holders of the id are examined. Where two lines share an id, each is
                // compared with the order's booking, so one of them may be reported although the
                // other fits.
                for (const auto* line : lines) {
                    if (line->BookingRef != order.BookingRef)
                        Say("Order " + key + " carries line " + id + " of booking " + line->BookingRef +
                            ", not a line of its own booking " + order.BookingRef + ".");
                    if (!line->Number.empty() && !numbers.insert(line->Number).second)
                        Say("Order " + key + " carries container " + line->Number + " twice.");
                }
            }
            // Done after all the lines are read, and skipped for closed orders, because a
            // container may pass from a finished order to a new one.
            if (Open(order))
                for (const auto& number : numbers)
                    openByNumber[number].push_back(key);
        }
        // An order appears at most once under a number, so two entries here are two different
        // orders.
        for (const auto& [number, orders] : openByNumber)
            if (orders.size() > 1) {
                Say("Container " + number + " is on open orders " + Listing(orders) +
                    "; a container is on one open order at a time.");
            }
    }

    // Rebuilds every account's balance and entry count from the journal and compares them with
    // what the chart of accounts stores. Invoices and bills are loaded last because they are
    // checked against the journal entries collected on the way.
    void Book() {
        const auto accounts = Decode<A::Ledger::Account>();
        Keyed("acc.account", accounts, [](const A::Ledger::Account& a) { return a.Code; });
        (void)Decode<A::Books::BookSettings>();
        (void)Decode<A::Books::PermissionRow>();
        (void)Decode<A::Pricing::ChargeCode>();
        (void)Decode<A::Pricing::Tariff>();
        (void)Decode<A::Books::Reconciliation>();
        (void)Decode<R::Accounting::PartyExtras>();
        (void)Decode<R::Accounting::ContactExtras>();
        // Each month's entries; the sums the chart should hold.
        std::map<std::string, vt::Decimal> balances;
        // Counts entries, not postings: an entry that touches an account twice counts once for it.
        std::map<std::string, int32_t> counts;
        for (const auto& [kind, records] : m_stored.Kinds) {
            // The journal is split into one kind per month, all with this prefix, so the months
            // are found by scanning the kind names.
            if (!kind.starts_with("acc.journal:")) continue;
            for (const auto& [key, entry] : DecodeBook<A::Ledger::JournalEntry>(kind)) {
                // Entries of all months go into one map by id, since documents, reversals and
                // settlements name an entry without its month. If an id occurs in two months, the
                // later kind replaces the earlier here; Ids() finds such pairs from the raw store.
                m_entries[key] = entry;
                if (entry.Id != key)
                    Say("Journal entry '" + key + "' is kept under another key than its id (" + entry.Id +
                        ").");
                // The month an entry belongs in is worked out again from its date, which catches
                // an entry whose date and place disagree.
                if (R::Accounting::JournalKind(entry.Date) != kind)
                    Say("Journal entry " + key + " of " + R::Accounting::DayText(entry.Date) +
                        " is kept under " + kind + ", another month's.");
                // Postings are signed, so a balanced entry adds up to exactly zero: 100, -60 and
                // -40 balance, while 100 and -60 are out by 40.
                vt::Decimal sum;
                std::set<std::string> posted;
                for (const auto& posting : entry.Postings) {
                    sum += posting.Amount;
                    balances[posting.AccountCode] += posting.Amount;
                    // Postings of 30 and 20 to one account add 50 to its balance but 1 to its
                    // count, because the second insert finds the code already there.
                    if (posted.insert(posting.AccountCode).second) ++counts[posting.AccountCode];
                    if (!accounts.contains(posting.AccountCode))
                        Say("Journal entry " + key + " posts to account " + posting.AccountCode +
                            ", which the chart of accounts does not hold.");
                }
                if (!sum.IsZero())
                    Say("Journal entry " + key + " does not balance: its debits and credits are out by " +
                        sum.ToString() + ".");
            }
        }
        for (const auto& [code, account] : accounts) {
            // An account with no postings gets a zero from the map, so it must store a zero
            // balance and, below, a zero count.
            const auto balance = balances[code];
            if (account.Balance != balance)
                Say("Account " + code + " holds a balance of " + account.Balance.ToString() +
                    " while the postings to it sum to " + balance.ToString() + ".");
            if (account.EntryCount != counts[code])
                Say("Account " + code + " counts " + std::to_string(account.EntryCount) + " entries while " +
                    std::to_string(counts[code]) + " post to it.");
        }
        // The key is the id of the entry that was reversed and the value is a JSON string with the
        // id of the entry reversing it. Both ends must be in the journal.
        for (const auto& [key, json] : m_stored.Of(R::Accounting::Kinds::Reversed)) {
            if (!m_entries.contains(key)) Say("Reversed entry " + key + " is not in the journal.");
            try {
                const auto reversal = vt::json::Deserialize<std::string>(json, R::Accounting::Wire());
                if (!m_entries.contains(reversal))
                    Say("Entry " + key + " is reversed by " + reversal + ", which is not in the journal.");
            } catch (const std::exception&) {
                Say("The stored " + Named(R::Accounting::Kinds::Reversed, key) +
                    " does not read as an entry's id.");
            }
        }
        // Has to follow the journal loop: each document's entry id is looked up among the entries
        // collected there.
        Documents(BookDocument::Invoices, "Invoice", m_invoices);
        Documents(BookDocument::Bills, "Bill", m_bills);
    }

    // One check for both sides of the book. It also leaves the decoded documents in the given
    // member, where Settlements() and Ids() pick them up.
    void Documents(std::string_view kind, const std::string& what,
                   std::map<std::string, BookDocument, std::less<>>& kept) {
        kept = DecodeBook<BookDocument>(kind);
        Keyed(kind, kept, [](const BookDocument& d) { return d.Number; });
        // Invoices and bills share one document type with a common status member, so the side
        // decides which enumeration that status is read as.
        const bool bills = kind == BookDocument::Bills;
        for (const auto& [key, document] : kept) {
            // Payment is not taken from a stored total but added up from the document's
            // allocations.
            vt::Decimal paid;
            for (const auto& allocation : document.Allocations) {
                paid += allocation.Amount;
                if (allocation.Amount <= vt::Decimal())
                    Say(what + " " + key + " holds allocation " + allocation.Id + " of " +
                        Money(allocation.Amount) + ", not more than nothing.");
                // The line is optional. An allocation that names none applies to the document as a
                // whole and is passed; one that names a line must name a line of this document.
                if (allocation.LineId && std::ranges::none_of(document.Lines, [&](const auto& line) {
                        return line.Id == *allocation.LineId;
                    }))
                    Say(what + " " + key + " holds allocation " + allocation.Id + " to line " +
                        *allocation.LineId + ", which it does not have.");
            }
            const auto amount = document.Amount();
            // Both ends are allowed. On a document of 100, allocations of 60 and 40 pass, while 60
            // and 50 make 110 and are reported.
            if (paid < vt::Decimal() || paid > amount)
                Say(what + " " + key + " is paid " + Money(paid) + " of its " + Money(amount) +
                    "; what is paid is between nothing and its amount.");
            const bool markedPaid = bills ? static_cast<A::Documents::BillStatus>(document.Status) ==
                                                A::Documents::BillStatus::Paid
                                          : static_cast<A::Documents::InvoiceStatus>(document.Status) ==
                                                A::Documents::InvoiceStatus::Paid;
            // Tested in one direction: a document marked Paid must have nothing outstanding, but
            // one with nothing outstanding and another status is not reported.
            if (markedPaid && !document.Outstanding().IsZero())
                Say(what + " " + key + " is marked Paid with " + Money(document.Outstanding()) +
                    " still outstanding.");
            // A document without an entry id is not faulted for it; the reference is followed only
            // where there is one.
            if (document.EntryId && !m_entries.contains(*document.EntryId))
                Say(what + " " + key + " was posted by entry " + *document.EntryId +
                    ", which is not in the journal.");
        }
    }

    // The allocations a settlement holds against the documents of one side.
    void Against(const std::string& settlement, bool reversed,
                 const vt::ReadOnlyList<A::Settlement::Allocation>& allocations, bool bills) {
        // The flag picks the side to search, since an allocation gives a document id without
        // saying whether it is an invoice or a bill.
        const auto& documents = bills ? m_bills : m_invoices;
        for (const auto& allocation : allocations) {
            // The allocation names its settlement as well as being held by it, and the two must
            // agree, because the check from the document's side follows that name.
            if (allocation.SettlementId != settlement)
                Say("Allocation " + allocation.Id + " of " + settlement + " names " +
                    allocation.SettlementId + " as the settlement that made it.");
            const auto document = documents.find(allocation.DocumentId);
            if (document == documents.end()) {
                // A reversed settlement no longer settles anything, so its document may be missing
                // without a finding. In both cases there is no document left to compare with.
                if (!reversed)
                    Say(settlement + " settles " + std::string(bills ? "bill " : "invoice ") +
                        allocation.DocumentId + ", which the book does not hold.");
                continue;
            }
            // Matched by allocation id, so a changed amount shows up as a difference and not as a
            // missing allocation.
            const auto on = std::ranges::find_if(document->second.Allocations,
                                                 [&](const auto& held) { return held.Id == allocation.Id; });
            const bool held = on != document->second.Allocations.end();
            // A settlement that stands needs its allocation on the document with the same amount:
            // 40 here against 35 there is reported. The order of the conditions keeps the iterator
            // from being read when nothing was found.
            if (!reversed && (!held || on->Amount != allocation.Amount))
                Say(settlement + "'s allocation " + allocation.Id + " of " + Money(allocation.Amount) +
                    " is not on " + allocation.DocumentId + " as made.");
            // Reversal takes the allocation off the document while the settlement keeps its own
            // copy, so finding it in both places means the reversal was not carried through.
            if (reversed && held)
                Say(settlement + " is reversed, yet its allocation " + allocation.Id + " still settles " +
                    allocation.DocumentId + ".");
        }
    }

    // Compares receipts, payments and offsets with the documents they settle, in both directions:
    // first from each settlement to its documents, then from each document's allocations back to a
    // settlement. It ends with pay runs and the journal's notes on settlements.
    void Settlements() {
        // The assignment yields the member itself, so these names refer to the stored maps and not
        // to temporaries. Ids() reads the same members later.
        const auto& receipts = m_receipts = Decode<A::Settlement::Receipt>();
        const auto& payments = m_payments = Decode<A::Settlement::Payment>();
        const auto& offsets = m_offsets = Decode<A::Settlement::Offset>();
        Keyed("acc.receipt", receipts, [](const auto& s) { return s.Id; });
        Keyed("acc.payment", payments, [](const auto& s) { return s.Id; });
        Keyed("acc.offset", offsets, [](const auto& s) { return s.Id; });
        // Receipts and payments follow the same rule, with one amount fully allocated, so one
        // generic lambda serves both; the flag tells which side of the book they settle.
        const auto bank = [&](const auto& settlements, const std::string& what, bool bills) {
            for (const auto& [key, settlement] : settlements) {
                if (settlement.Allocated() != settlement.Amount)
                    Say(what + " " + key + " of " + Money(settlement.Amount) + " is allocated " +
                        Money(settlement.Allocated()) + "; its allocations sum to its amount.");
                Against(key, settlement.IsReversed, settlement.Allocations, bills);
            }
        };
        bank(receipts, "Receipt", false);
        bank(payments, "Payment", true);
        for (const auto& [key, offset] : offsets) {
            // An offset has two sides in place of one amount: its funding is matched against
            // invoices and its applied part against bills, and the totals must be equal to the
            // last digit. This holds for reversed offsets too.
            if (offset.Available() != offset.Spent())
                Say("Offset " + key + " is funded " + Money(offset.Available()) + " and spends " +
                    Money(offset.Spent()) + "; its two sides meet exactly.");
            Against(key, offset.IsReversed, offset.Funding, false);
            Against(key, offset.IsReversed, offset.Applied, true);
        }
        // Every allocation on a document is one a standing settlement of its kind holds.
        const auto holds = [&](const A::Settlement::Allocation& allocation) {
            // The reverse of Against(), which cannot notice an allocation left on a document after
            // its settlement lost it. This finds those by starting from the document.
            const auto in = [&](const auto& list) {
                return std::ranges::any_of(list, [&](const auto& held) { return held.Id == allocation.Id; });
            };
            switch (allocation.Kind) {
            case A::Settlement::SettlementKind::Receipt: {
                const auto found = receipts.find(allocation.SettlementId);
                return found != receipts.end() && !found->second.IsReversed && in(found->second.Allocations);
            }
            case A::Settlement::SettlementKind::Payment: {
                const auto found = payments.find(allocation.SettlementId);
                return found != payments.end() && !found->second.IsReversed && in(found->second.Allocations);
            }
            // The remaining kind is the offset. Either of its lists may hold the allocation,
            // depending on whether the document is an invoice or a bill.
            default: {
                const auto found = offsets.find(allocation.SettlementId);
                return found != offsets.end() && !found->second.IsReversed &&
                       (in(found->second.Funding) || in(found->second.Applied));
            }
            }
        };
        for (const auto* documents : {&m_invoices, &m_bills})
            for (const auto& [key, document] : *documents)
                for (const auto& allocation : document.Allocations)
                    if (!holds(allocation))
                        Say(std::string(documents == &m_bills ? "Bill " : "Invoice ") + key +
                            " holds allocation " + allocation.Id + " of " + allocation.SettlementId +
                            ", which no standing settlement holds.");
        // A pay run is stored as a JSON list of bill numbers under the run's key. It is a bare
        // list and not a record type, so it is decoded here with its own error sentence.
        for (const auto& [run, json] : m_stored.Of(R::Accounting::Kinds::PayRun)) {
            try {
                for (const auto& number :
                     vt::json::Deserialize<std::vector<std::string>>(json, R::Accounting::Wire()))
                    if (!m_bills.contains(number))
                        Say("Pay run " + run + " paid bill " + number + ", which the book does not hold.");
            } catch (const std::exception&) {
                Say("The stored " + Named(R::Accounting::Kinds::PayRun, run) +
                    " does not read as a list of bills.");
            }
        }
        // The key is a kind digit, a colon and the settlement's id, and the value is text whose
        // part after a bar is the entry's id.
        for (const auto& [key, json] : m_stored.Of(R::Accounting::Kinds::SettlementEntry)) {
            const auto colon = key.find(':');
            // "1:X" gives kind "1" and id "X", which is looked up among the payments. A key
            // without a colon gives an empty kind, matches none of the three and is reported as
            // not held.
            const auto kind = key.substr(0, colon == std::string::npos ? 0 : colon);
            const auto id = colon == std::string::npos ? key : key.substr(colon + 1);
            const bool exists = kind == "0"   ? receipts.contains(id)
                                : kind == "1" ? payments.contains(id)
                                              : kind == "2" && offsets.contains(id);
            if (!exists)
                Say("The journal remembers an entry for settlement " + key +
                    ", which the book does not hold.");
            try {
                const auto where = vt::json::Deserialize<std::string>(json, R::Accounting::Wire());
                // For "a|b" this takes "b". Without a bar the search result wraps round to
                // position 0 when 1 is added, so the whole text is used as the id.
                const auto entry = where.substr(where.find('|') + 1);
                if (!m_entries.contains(entry))
                    Say("Settlement " + id + " was posted by entry " + entry +
                        ", which is not in the journal.");
            } catch (const std::exception&) {
                Say("The stored " + Named(R::Accounting::Kinds::SettlementEntry, key) +
                    " does not read as an entry.");
            }
        }
    }

    // Each id held by more than one holder, said once: the holders, "share the", what the id is, the id,
    // and what sharing it breaks.
    void Once(const std::map<std::string, std::vector<std::string>>& holders, const std::string& what,
              const std::string& breaks) {
        for (const auto& [id, named] : holders)
            if (named.size() > 1) {
                auto sentence = Listing(named) + " share the " + what + " " + id + "; " + breaks;
                // The holders' names start in lower case because they also occur mid-sentence. The
                // cast is needed because toupper is undefined for negative char values.
                sentence.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(sentence.front())));
                Say(std::move(sentence));
            }
    }

    // The ids records carry beside their keys are each one record's: charge lines' across every owner,
    // the lines' of each invoice and bill, the allocations' of every settlement and of each document,
    // and the journal entries' across the months they are kept under.
    void Ids() {
        // Charge lines are grouped by the id inside the record, not by the key, since two records
        // under different keys can carry the same id.
        std::map<std::string, std::vector<std::string>> charges;
        for (const auto& [key, charge] : m_charges) {
            // Empty ids get a sentence of their own and are left out of the grouping, or they
            // would be reported as one shared id as well.
            if (charge.Id.empty())
                Say("Charge line '" + key + "' has an empty id, which no save can name.");
            else
                charges[charge.Id].push_back("charge line '" + key + "'");
        }
        Once(charges, "id",
             "a save that sends both is refused as sending one line twice, so the record that holds them is "
             "never saved again.");
        for (const auto* documents : {&m_invoices, &m_bills})
            for (const auto& [key, document] : *documents) {
                const std::string what = documents == &m_bills ? "bill " : "invoice ";
                // Created afresh for each document, because line ids need to differ only within
                // one invoice or bill. Two invoices may each have a line with the same id.
                std::map<std::string, std::vector<std::string>> lines, allocations;
                // Lines are named by position counted from 1, as their ids are the very thing that
                // fails to tell them apart.
                for (size_t i = 0; i < document.Lines.size(); ++i)
                    lines[document.Lines[i].Id].push_back("line " + std::to_string(i + 1));
                for (const auto& allocation : document.Allocations)
                    allocations[allocation.Id].push_back("an allocation of " + allocation.SettlementId);
                Once(lines, "id", "an allocation naming it on " + what + key + " could be set against either.");
                Once(allocations, "id", "on " + what + key + " one of them cannot be told from the other.");
            }
        // This map spans all settlements, unlike the ones above. It catches an id used by two
        // settlements and one used on both sides of a single offset.
        std::map<std::string, std::vector<std::string>> made;
        const auto hold = [&](const std::string& settlement, const auto& allocations) {
            for (const auto& allocation : allocations)
                made[allocation.Id].push_back("an allocation of " + settlement);
        };
        for (const auto& [key, receipt] : m_receipts)
            hold(key, receipt.Allocations);
        for (const auto& [key, payment] : m_payments)
            hold(key, payment.Allocations);
        for (const auto& [key, offset] : m_offsets) {
            hold(key, offset.Funding);
            hold(key, offset.Applied);
        }
        Once(made, "allocation id", "the documents they settle cannot tell which settlement holds which.");
        // Built from the raw store because m_entries keeps a single entry per id, which would hide
        // exactly the duplicates sought here. Entries that do not decode are counted too.
        std::map<std::string, std::vector<std::string>> entries;
        for (const auto& [kind, records] : m_stored.Kinds)
            if (kind.starts_with("acc.journal:"))
                for (const auto& [key, json] : records)
                    entries[key].push_back(kind);
        for (const auto& [id, kinds] : entries)
            if (kinds.size() > 1)
                Say("Journal entry " + id + " is kept under " + Listing(kinds) +
                    "; what names it (a document, a settlement, a reversal) could mean either.");
    }

    // Decodes one user's records of a chat kind and reports those that do not read. The result is
    // handed over only where the caller passes a map; without one the call is made for its
    // findings alone.
    template <class T>
    void ChatKind(const std::string& subject, std::map<std::string, T, std::less<>>* into = nullptr) {
        const auto kind = R::UserKind(R::StoreKind<T>, subject);
        auto decoded = Decode<T>(kind, C::ChatRelayJsonOptions());
        if (into) *into = std::move(decoded);
    }

    // Finds the users from the kind names themselves, then checks each user's records. Sessions
    // are compared with their list entries and with the projects of every user.
    void Chat() {
        using Kinds = std::vector<std::string_view>;
        const Kinds kinds{R::StoreKind<C::ChatSessionData>,  R::StoreKind<C::ChatSessionHeader>,
                          R::StoreKind<C::ChatSettingsData>, R::StoreKind<C::ChatProjectData>,
                          R::StoreKind<C::ChatAgentData>,    R::StoreKind<C::RunnerData>,
                          R::StoreKind<C::ChatScheduleData>, R::StoreKind<C::WorkflowData>,
                          R::StoreKind<C::AgentRunData>,     R::StoreKind<C::ChatTombstone>};
        std::set<std::string> subjects;
        for (const auto& [kind, records] : m_stored.Kinds) {
            for (const auto shared : kinds) {
                // The bare kind name, without a user behind it, should hold nothing.
                if (kind == shared && !records.empty())
                    Say("The store keeps " + std::to_string(records.size()) + " " + kind +
                        " record(s) of no user; chat records are each kept as one user's.");
                // "K@u1" yields the user "u1" for kind "K". Including the "@" keeps a kind whose
                // name merely begins with another's from being taken for it.
                if (kind.starts_with(std::string(shared) + "@"))
                    subjects.insert(kind.substr(shared.size() + 1));
            }
        }
        // Gathered for all users before any is checked, because a session has to be compared with
        // other users' projects as well. Keys come from the raw store, so a project that does not
        // decode still has its owner.
        std::map<std::string, std::set<std::string>> projectsOf;
        for (const auto& subject : subjects)
            for (const auto& [key, json] :
                 m_stored.Of(R::UserKind(R::StoreKind<C::ChatProjectData>, subject)))
                projectsOf[subject].insert(key);
        for (const auto& subject : subjects) {
            std::map<std::string, C::ChatSessionData, std::less<>> sessions;
            std::map<std::string, C::ChatSessionHeader, std::less<>> headers;
            std::map<std::string, C::ChatProjectData, std::less<>> projects;
            ChatKind<C::ChatSessionData>(subject, &sessions);
            ChatKind<C::ChatSessionHeader>(subject, &headers);
            ChatKind<C::ChatProjectData>(subject, &projects);
            ChatKind<C::ChatSettingsData>(subject);
            ChatKind<C::ChatAgentData>(subject);
            ChatKind<C::RunnerData>(subject);
            ChatKind<C::ChatScheduleData>(subject);
            ChatKind<C::WorkflowData>(subject);
            ChatKind<C::AgentRunData>(subject);
            ChatKind<C::ChatTombstone>(subject);
            Keyed(R::UserKind(R::StoreKind<C::ChatSessionData>, subject), sessions,
                  [](const auto& s) { return s.Id; });
            Keyed(R::UserKind(R::StoreKind<C::ChatSessionHeader>, subject), headers,
                  [](const auto& s) { return s.Id; });
            Keyed(R::UserKind(R::StoreKind<C::ChatProjectData>, subject), projects,
                  [](const auto& s) { return s.Id; });
            // A session and its list entry are two records with the same key in two kinds. This
            // loop looks for sessions without an entry, and the one after it for entries without a
            // session.
            for (const auto& [key, session] : sessions) {
                if (!headers.contains(key))
                    Say("Chat session " + key + " of " + subject +
                        " has no list entry, so it is never listed.");
                // No project, an empty one or one of the user's own is in order.
                if (!session.ProjectId || session.ProjectId->empty() ||
                    projectsOf[subject].contains(*session.ProjectId))
                    continue;
                // Only a project found under another user is reported. One that no user holds
                // passes without a finding.
                for (const auto& [other, theirs] : projectsOf)
                    if (other != subject && theirs.contains(*session.ProjectId))
                        Say("Chat session " + key + " of " + subject + " names project " +
                            *session.ProjectId + ", which is " + other + "'s.");
            }
            // A session damaged on purpose is missing from the decoded map, so its list entry
            // would look orphaned; the Damaged option is consulted to keep quiet about it.
            for (const auto& [key, header] : headers)
                if (!sessions.contains(key) &&
                    !m_options.Damaged.contains(
                        Named(R::UserKind(R::StoreKind<C::ChatSessionData>, subject), key)))
                    Say("Chat session " + key + " of " + subject + " is listed but not kept.");
        }
    }

    // Works in two steps: each row's claimed size is checked against its contents, then the rows
    // are summed per owner and overall to check the stored totals and the limits.
    void Tiles() {
        if (!m_stored.HasTiles) return;
        std::map<std::string, Stored::Held> counted;
        int64_t total = 0;
        for (const auto& tile : m_stored.Tiles) {
            // A key of 10 bytes with 400 bytes of base64 text should be counted as 410. The text
            // is measured as stored, not as the smaller image it decodes to.
            const auto size = static_cast<int64_t>(tile.Key.size()) + tile.Base64Size;
            if (tile.Size != size)
                Say("Tile '" + R::Shown(tile.Key) + "' of " + Owner(tile.Owner) + " is counted as " +
                    std::to_string(tile.Size) + " bytes while its key and text take " + std::to_string(size) +
                    ".");
            // Sums the sizes the rows claim, not the ones just worked out, so a wrong row is
            // reported once and does not also make its owner's total look wrong.
            counted[tile.Owner].Bytes += tile.Size;
            counted[tile.Owner].Tiles += 1;
            total += tile.Size;
        }
        // Owners from both sides are joined, so an owner with rows but no total, or a total but no
        // rows, is compared with zeros instead of being missed.
        std::set<std::string> owners;
        for (const auto& [owner, held] : counted)
            owners.insert(owner);
        for (const auto& [owner, held] : m_stored.TileHeld)
            owners.insert(owner);
        for (const auto& owner : owners) {
            const auto rows = counted[owner];
            const auto found = m_stored.TileHeld.find(owner);
            const auto held = found == m_stored.TileHeld.end() ? Stored::Held{} : found->second;
            if (held.Bytes != rows.Bytes || held.Tiles != rows.Tiles)
                Say("The tile store holds " + std::to_string(held.Tiles) + " tile(s) of " +
                    std::to_string(held.Bytes) + " bytes for " + Owner(owner) + " while its rows are " +
                    std::to_string(rows.Tiles) + " of " + std::to_string(rows.Bytes) + ".");
            // A single tile may exceed the limit by itself. The limit counts from the second tile
            // on, and the overall limit below makes the same exception.
            if (rows.Bytes > m_options.TilesPerOwner && rows.Tiles > 1)
                Say("The tiles of " + Owner(owner) + " take " + std::to_string(rows.Bytes) +
                    " bytes, past the " + std::to_string(m_options.TilesPerOwner) +
                    " one owner's tiles may take.");
        }
        if (total > m_options.TilesTotal && m_stored.Tiles.size() > 1)
            Say("The tiles take " + std::to_string(total) + " bytes, past the " +
                std::to_string(m_options.TilesTotal) + " all of them may take.");
    }

    // Tiles with an empty owner belong to the install as a whole and not to one user.
    static std::string Owner(const std::string& owner) {
        return owner.empty() ? std::string("the install") : "'" + R::Shown(owner) + "'";
    }

    // The number a key of the form "<prefix><digits>" carries past the base; none for any other key.
    static std::optional<int64_t> Numbered(std::string_view key, std::string_view prefix, int64_t base) {
        if (!key.starts_with(prefix)) return std::nullopt;
        const auto digits = key.substr(prefix.size());
        // Eighteen digits fit a 64-bit integer, so the conversion below cannot overflow. Anything
        // but plain digits makes the key one that no counter gave out, which also rules out signs
        // and spaces.
        if (digits.empty() || digits.size() > 18 ||
            !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        // With prefix "Q-" and base 4000, "Q-4012" gives 12. "Q-4000" and anything lower gives
        // none, as counting starts at 1 past the base.
        const auto number = std::stoll(std::string(digits)) - base;
        return number > 0 ? std::optional<int64_t>(number) : std::nullopt;
    }

    // A counter must stand at or above the highest number already stored, or the next record made
    // could receive a number in use. Lines and charges are handled separately because their ids
    // are read differently; the rest share one table.
    void Counters() {
        // The line sequence against every id a line holds or an order or charge names.
        int64_t highest = 0;
        // Kept along with the number so the sentence can name the id that is ahead.
        std::string highestId;
        const auto hold = [&](const std::string& id) {
            if (const auto number = R::LineNumber(id); number && *number > highest)
                highest = *number, highestId = id;
        };
        // Orders are included since one may name an id that no line holds now; giving that id to a
        // new line would put it on the order unasked.
        for (const auto& [id, keys] : m_lineKeys)
            hold(id);
        for (const auto& [key, order] : m_orders)
            for (const auto& id : order.LineIds())
                hold(id);
        // One comparison with the highest number is enough, since one counter serves all the
        // lines. Equal is fine, because the next number is one higher.
        if (highest > m_stored.Sequence(R::LineSequence))
            Say("The line counter stands at " + std::to_string(m_stored.Sequence(R::LineSequence)) +
                " while line id " + highestId +
                " is stored; the next new line could be given an id a line holds already.");
        // The charge counter against the number every charge line's id ends in.
        for (const auto& [key, charge] : m_charges) {
            // The number follows the last colon: an id ending in ":17" needs the charge counter at
            // 17 or more. An id without a colon, or with other characters after it, is passed
            // over.
            const auto colon = charge.Id.rfind(':');
            const auto number =
                colon == std::string::npos ? std::nullopt : Numbered(charge.Id.substr(colon + 1), "", 0);
            if (number && *number > m_stored.Sequence("charge"))
                Say("The charge counter stands at " + std::to_string(m_stored.Sequence("charge")) +
                    " while charge line '" + key + "' holds the id " + charge.Id +
                    "; the next new line of its record could be given that id.");
        }
        // The counters whose next number is taken as it comes; the invoice, receipt, payment and pay run
        // numbers and the bookings', orders' and trips' references pass over a number held already, so a
        // record numbered ahead of them is no fault.
        struct Counter {
            // Sequence is the counter's name, Kind is where its records are kept, and Prefix is
            // what their keys start with.
            std::string_view Sequence, Kind, Prefix;
            // What the counter's value is added to: at 12, a counter with base 7000 has given out
            // 7012.
            int64_t Base;
        };
        // Several counters number records of the same kind, as with organizations. The prefix
        // tells them apart, since a key must be exactly one prefix followed by digits to count for
        // a counter.
        static constexpr Counter Counters[] = {
            {"quote", "quote", "Q-", 4000},
            {"appointment", "appointment", "APT-", 7000},
            {"rate", "rate", "R-", 5000},
            {"tariff", "tariff", "TAR-", 100},
            {"yard", "yard", "yard-", 0},
            {"terminal", "terminal", "term-", 0},
            {"zone", "zone", "zone-", 0},
            {"organization", "organization", "org-line-", 0},
            {"driverOrganization", "organization", "org-drv-", 0},
            {"message", "message", "msg-", 0},
            {"df.run", "df.run", "run-", 0},
            {"acc.number:OFF-", "acc.offset", "OFF-", 100},
            {"acc.number:cc-", "acc.chargeCode", "cc-", 100},
            {"acc.number:org-acc-", "organization", "org-acc-", 100},
            {"acc.number:contact-acc-", "contact", "contact-acc-", 100},
        };
        // The kind is passed separately because journal entries are kept under monthly kinds that
        // the counter's own Kind does not match. For "APT-7012" the number is 12, so a counter at
        // 11 is reported and one at 12 passes.
        const auto check = [&](const Counter& counter, std::string_view kind, const std::string& key) {
            const auto number = Numbered(key, counter.Prefix, counter.Base);
            if (!number || *number <= m_stored.Sequence(counter.Sequence)) return;
            Say("The " + std::string(counter.Sequence) + " counter stands at " +
                std::to_string(m_stored.Sequence(counter.Sequence)) + " while " + Named(kind, key) +
                " is stored; the next one made would take a number held already.");
        };
        // Reads keys from the raw store, so a record that does not decode still occupies its
        // number.
        for (const auto& counter : Counters)
            for (const auto& [key, json] : m_stored.Of(counter.Kind))
                check(counter, counter.Kind, key);
        // One counter runs across all months, so every monthly kind is checked against it. It
        // stays out of the table because its records cannot be fetched under one exact kind.
        const Counter journal{"acc.number:JE-", "acc.journal", "JE-", 100000};
        for (const auto& [kind, records] : m_stored.Kinds)
            if (kind.starts_with("acc.journal:"))
                for (const auto& [key, json] : records)
                    check(journal, kind, key);
    }

    const Stored& m_stored;
    const StoreCheck::Options& m_options;
    // In the order the checks ran, which is the order the caller sees.
    std::vector<std::string> m_findings;
    // The records whose text is not JSON at all, said once.
    std::set<std::string> m_notJson;
    // The maps below are keyed by the store's keys and lack whatever did not decode, so absence
    // from one of them does not prove absence from the store.
    std::map<std::string, Z::Booking, std::less<>> m_bookings;
    std::map<std::string, Z::BookingContainer, std::less<>> m_lines;
    std::map<std::string, Z::Order, std::less<>> m_orders;
    std::map<std::string, Z::Container, std::less<>> m_containers;
    std::map<std::string, Z::Quote, std::less<>> m_quotes;
    std::map<std::string, Z::QuoteContainer, std::less<>> m_quoteLines;
    std::map<std::string, Z::Trip, std::less<>> m_trips;
    std::map<std::string, Z::Charge, std::less<>> m_charges;
    // Filled by Settlements() and read again by Ids(), which compares allocation ids across all
    // three.
    std::map<std::string, A::Settlement::Receipt, std::less<>> m_receipts;
    std::map<std::string, A::Settlement::Payment, std::less<>> m_payments;
    std::map<std::string, A::Settlement::Offset, std::less<>> m_offsets;
    // The keys of the lines that hold each line id.
    std::map<std::string, std::vector<std::string>> m_lineKeys;
    // The bookings with a line that does not read.
    std::set<std::string> m_unreadableLinesOf;
    // Entries of every month by id. Documents and settlements are checked against it, so it must
    // be complete before they are.
    std::map<std::string, A::Ledger::JournalEntry> m_entries;
    std::map<std::string, BookDocument, std::less<>> m_invoices, m_bills;
};

} // namespace

// Reports a missing or unreadable store as its single finding instead of throwing, so callers
// handle one kind of result. An empty list means that no check found anything to say.
std::vector<std::string> StoreCheck::Findings(const std::filesystem::path& dataFolder,
                                              const Options& options) {
    const auto file = dataFolder / "install.sqlite";
    if (!std::filesystem::exists(file))
        return {"The data folder " + dataFolder.string() + " holds no store."};
    Stored stored;
    // Covers the reading alone: opening the file, a missing table or an error midway through the
    // rows. A partly read store is never checked, since its gaps would show up as false findings.
    try {
        stored = Read(file);
    } catch (const std::exception& error) {
        return {"The store at " + file.string() + " could not be read: " + error.what()};
    }
    return Check(stored, options).Run();
}

// Adds one non-fatal failure per finding, so a single run shows everything that is wrong and the
// test carries on afterwards.
void ExpectSoundStore(const std::filesystem::path& dataFolder, const StoreCheck::Options& options) {
    for (const auto& finding : StoreCheck::Findings(dataFolder, options))
        ADD_FAILURE() << "The store in " << dataFolder.string() << ": " << finding;
}

} // namespace vt::testing
