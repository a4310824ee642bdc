// Every read that takes arguments, with one stored record of one kind damaged at a time: each still
// answers, leaving the record out, and a read of that one record says it is damaged. The monitor's
// retention sweep goes on past a damaged occurrence.

#include "TempDirectory.h"

#include "PortsTable.h"

#include "Install/AccountingRelay.h"
#include "Install/AerialTiles.h"
#include "Install/DataFactoryRelay.h"
#include "Install/ZiverurRelay.h"
#include "Install/DemoCompany.h"
#include "Install/InstallStore.h"
#include "Install/KeptTiles.h"
#include "Install/ModuleRelays.h"
#include "Install/ReferenceCatalogue.h"
#include "Install/StoreUpgrades.h"

#include "relay/monitor/MonitorRecords.h"

#include "Accounting/Application/Dashboard/Dashboard.h"
#include "Monitor/Application/Fault.h"

#include "vt/encoding.h"
#include "vt/json_reader.h"
#include "vt/json_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Vantrel::Install::InstallStore;
using Vantrel::Install::ModuleRelay;

// Every occurrence of `from` in `text` replaced by `to`.
std::string Replaced(std::string text, std::string_view from, const std::string& to) {
    // The search resumes after the inserted text, so a `to` that itself contains `from` is not
    // replaced again. `from` must not be empty, since an empty one matches at every position and
    // the loop would not end.
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Looks the contract up in the relay's own operation list, so the tests need no copy of it. An
// unknown operation is recorded as a non-fatal failure and gives an empty contract: the caller
// carries on, but the test has failed.
std::string ContractOf(const ModuleRelay& relay, std::string_view port, std::string_view method) {
    for (const auto& [p, m, contract] : relay.Operations())
        if (p == port && m == method) return contract;
    ADD_FAILURE() << "no operation " << port << "." << method;
    return {};
}

// A read and its arguments; "$key" stands for the damaged record's key, "$today" and "$period" for
// today and its period. `Opens` are the kinds whose records of that key the read opens, when it opens one.
struct Read {
    // Views, not strings: the table below fills them from literals, which live as long as the
    // program does. An entry built from a temporary string would dangle.
    std::string_view Module, Port, Method, Args;
    std::vector<std::string_view> Opens = {};
};

// The table is built on the first call and then shared by the test that damages one kind at a time
// and by the journal test, which takes only its accounting rows. Besides the placeholders above,
// "$fingerprint" stands for the part of the key before its last newline.
const std::vector<Read>& Reads() {
    static const std::vector<Read> reads{
        {"accounting", "IAccountQueries", "TreeAsync", R"({"filter":0,"query":""})"},
        {"accounting", "IAccountQueries", "TreeAsync", R"({"filter":0,"query":"a"})"},
        {"accounting", "IBillQueries", "RosterAsync", R"({"status":null,"query":""})"},
        {"accounting", "IBookReads", "PeriodsAsync", "{}"},
        {"accounting", "IBookReads", "ReconciliationIdsAsync", "{}"},
        {"accounting", "IChargeCodeQueries", "RosterAsync", R"({"query":""})"},
        {"accounting", "IChargeCodeQueries", "AccountChoicesAsync", R"({"kind":3})"},
        {"accounting", "IChargeCodeQueries", "AccountChoicesAsync", R"({"kind":4})"},
        {"accounting", "IContactQueries", "RosterAsync", R"({"query":"","shown":0})"},
        {"accounting", "IContactQueries", "OpenAsync", R"({"id":"$key"})", {"contact", "acc.contact"}},
        {"accounting", "IContactQueries", "ForOrganizationAsync", R"({"organizationId":"$key"})"},
        {"accounting", "IDashboardQueries", "LoadAsync", R"({"asAt":"$today","period":{"label":"$period"}})"},
        {"accounting", "IDashboardQueries", "RebindPeriodAsync", R"({"period":{"label":"$period"}})"},
        {"accounting", "IInvoiceQueries", "RosterAsync", R"({"filter":0,"query":"","today":"$today"})"},
        {"accounting", "IInvoiceQueries", "TotalsAsync", "{}"},
        {"accounting", "IInvoiceQueries", "OpenAsync", R"({"number":"$key"})", {"acc.invoice"}},
        {"accounting", "IInvoiceQueries", "CustomerChoicesAsync", "{}"},
        {"accounting", "IJournalQueries", "MonthAsync", R"({"month":"$period"})"},
        {"accounting", "IOrganizationQueries", "RosterAsync", R"({"query":"","shown":0})"},
        {"accounting", "IOrganizationQueries", "ByIdsAsync", R"({"ids":["$key"]})"},
        {"accounting", "IRateQueries", "RosterAsync", R"({"query":""})"},
        {"accounting", "IReconcileQueries", "OpenAsync", R"({"id":"$key"})", {"acc.reconciliation"}},
        {"accounting", "IReconcileQueries", "ProposalsAsync", R"({"id":"$key"})", {"acc.reconciliation"}},
        {"accounting", "IReportQueries", "RunAsync",
         R"({"statement":0,"period":"$period","basis":0,"comparative":true})"},
        {"accounting", "IReportQueries", "RunAsync",
         R"({"statement":1,"period":"$period","basis":1,"comparative":false})"},
        {"accounting", "ISampleLedgerQueries", "TemplatesAsync", "{}"},
        {"accounting", "ISettingsQueries", "SettingsAsync", "{}"},
        {"accounting", "ISettingsQueries", "PermissionsAsync", "{}"},
        {"accounting", "ISettlementQueries", "ReceiptRosterAsync", R"({"query":""})"},
        {"accounting", "ISettlementQueries", "PaymentRosterAsync", R"({"query":""})"},
        {"accounting", "ISettlementQueries", "OffsettableRosterAsync", R"({"query":""})"},
        {"accounting", "ISettlementStoreReads", "OpenDocumentsAsync", R"({"organizationId":"$key"})"},
        {"monitor", "IFaultStoreReads", "GroupsAsync", R"({"query":{"includeResolved":true,"take":100}})"},
        {"monitor", "IFaultStoreReads", "OccurrencesAsync", R"({"fingerprint":"$fingerprint","take":100})"},
        {"monitor", "IFaultStoreReads", "AppsAsync", "{}"},
        {"monitor", "IFaultStoreReads", "CountsAsync",
         R"({"query":{"newSince":"2020-01-01T00:00:00+00:00","arrivingSince":"2020-01-01T00:00:00+00:00",)"
         R"("today":"$today","days":7}})"},
        {"monitor", "IMonitorSettingsCommands", "GetRetentionAsync", "{}", {"monitor-setting"}},
    };
    return reads;
}

// One test case: which kind of record to damage, and what its text becomes.
struct Damage {
    std::string Kind;
    // With Cut set, this is still what gets stored when the kind has no record to cut.
    std::string Text;
    // The record's own text cut in half, as a write that stopped part way would leave it, instead of Text.
    bool Cut = false;
};

// Each case gets a new fixture, and so a demo company of its own in its own temporary directory:
// damage from one case does not reach the next.
class DamagedRecords : public ::testing::TestWithParam<Damage> {
protected:
    // The members are built in this order and destroyed in reverse: the store's file lies in the
    // directory, the relays work on the store, and `today` is asked of a relay.
    vt::testing::TempDirectory temp;
    InstallStore store{temp.Path() / "install.sqlite"};
    Vantrel::Install::AccountingRelay accounting{store};
    Vantrel::Install::MonitorRelay monitor{store};
    vt::DateOnly today = accounting.Today();

    void SetUp() override { Vantrel::Install::DemoCompany::FillIfEmpty(store, today); }

    // The cast gives both branches of the conditional one type, as two different relay classes
    // have none in common by themselves. Any module other than "monitor" goes to the accounting
    // relay, so a row for a third module would need a branch here.
    ModuleRelay& Of(std::string_view module) {
        return module == "monitor" ? static_cast<ModuleRelay&>(monitor) : accounting;
    }
    // The kind's first record damaged (one made when it has none); its key.
    std::string DamageOne(const Damage& damage) {
        // Choosing the record and overwriting it happen within one write session. The key is
        // handed back so that the reads can ask for that very record.
        return store.Write([&](InstallStore::Session& session) {
            const auto kept = session.List(damage.Kind);
            const auto key = kept.empty() ? std::string("zz-damaged") : kept.front().first;
            // Half by bytes: a text of 101 bytes keeps its first 50. A kind with no record falls
            // back to Text, which for the cut case is an unfinished object as well.
            const auto text = damage.Cut && !kept.empty()
                                  ? kept.front().second.substr(0, kept.front().second.size() / 2)
                                  : damage.Text;
            session.Put(damage.Kind, key, text);
            return key;
        });
    }
};

// The damage is done once and then every read in the table runs against it, so a failure names
// both the read and the damaged kind.
TEST_P(DamagedRecords, EveryReadAnswersAndAReadOfTheRecordSaysItIsDamaged) {
    const auto& damage = GetParam();
    const auto key = DamageOne(damage);
    const auto period = Vantrel::Accounting::Application::Dashboard::AccountingPeriod::For(today).Label;
    for (const auto& read : Reads()) {
        auto args = Replaced(std::string(read.Args), "$key", key);
        // Everything before the key's last newline is the fingerprint: "Boom\n01:x" gives "Boom".
        // A key without a newline, such as "zz-damaged", is used whole, because `rfind` then gives
        // `npos` and `substr` takes all of it.
        args = Replaced(args, "$fingerprint", key.substr(0, key.rfind('\n')));
        args = Replaced(Replaced(args, "$today", vt::ToString(today, "yyyy-MM-dd", vt::CultureInfo::InvariantCulture())), "$period", period);
        const auto name = std::string(read.Port) + "." + std::string(read.Method) + " " + args + " with " +
                          damage.Kind + " '" + key + "' damaged";
        auto& relay = Of(read.Module);
        std::string text;
        // An exception is a failure of this read alone; the loop goes on so that one run shows
        // each read that breaks.
        try {
            text = relay.Call(read.Port, read.Method, ContractOf(relay, read.Port, read.Method),
                              vt::json::Parse(args));
        } catch (const std::exception& error) {
            ADD_FAILURE() << name << " failed: " << error.what();
            continue;
        }
        const auto reply = vt::json::Parse(text);
        // Points into `reply`, and is null when the answer carries no fault.
        const auto* fault = reply.TryGetProperty("fault");
        // A read of the damaged record says so; JSON of another shape may also read as a record of its
        // kind with its defaults.
        if (std::ranges::find(read.Opens, damage.Kind) != read.Opens.end() &&
            (damage.Kind != "monitor-setting" || key == "retention")) {
            // Only well-formed JSON of the wrong shape may pass without a fault. The cut case must
            // be ruled out by its flag, because its Text also starts with a brace. If the shaped
            // record does give a fault, that fault still has to say the record cannot be read.
            if (!fault && damage.Text.starts_with('{') && !damage.Cut) continue;
            // Fatal, because the next line follows the pointer.
            ASSERT_TRUE(fault) << name << ": " << text.substr(0, 300);
            EXPECT_NE(fault->GetProperty("message").GetString().find("cannot be read"), std::string::npos)
                << name << ": " << text.substr(0, 300);
            continue;
        }
        // A record the call names that is not there is refused as missing; nothing else is refused.
        if (fault) {
            // Here the damaged record is not one this read opens. An invoice asked for by the key
            // of a damaged contact may be refused as missing, but the answer must not blame
            // damage, which would mean that an unrelated record had spoiled the read.
            EXPECT_EQ(fault->GetProperty("code").GetString(), "refused") << name << ": " << text.substr(0, 300);
            const auto message = fault->GetProperty("message").GetString();
            EXPECT_EQ(message.find("cannot be read"), std::string::npos) << name << ": " << message;
        }
    }
}

// GoogleTest takes only letters, digits and underscores in a parameter's name, so the dots and
// hyphens are dropped: "acc.invoice" with the shaped text becomes "accinvoiceShaped". Cut is
// looked at first, since its Text would otherwise pass for "Shaped". The names must stay distinct,
// so a new kind may not differ from another by punctuation alone.
std::string KindName(const ::testing::TestParamInfo<Damage>& info) {
    std::string name;
    for (const char c :
         info.param.Kind + (info.param.Cut ? "Cut" : info.param.Text.starts_with('{') ? "Shaped" : "Text"))
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    return name;
}

// Three cases for each of 16 kinds, 48 in all.
std::vector<Damage> Damages() {
    std::vector<Damage> damages;
    for (const char* kind : {"acc.invoice", "acc.bill", "acc.chargeCode", "acc.tariff", "acc.receipt", "acc.payment",
                             "acc.account", "acc.party", "acc.offset", "acc.reconciliation", "acc.contact",
                             "acc.permission", "organization", "contact", "fault", "monitor-setting"}) {
        damages.push_back({kind, "not json at all"});
        // Well-formed JSON, so it gets past the parser and tests the code that takes the fields
        // out of the record.
        damages.push_back({kind, R"({"number":5,"id":[],"lines":"none","at":false,"code":{}})"});
        // The text here matters only for a kind without records; otherwise the record's own first
        // half is stored.
        damages.push_back({kind, "{\"cut", true});
    }
    return damages;
}

// A case can be run alone by its name, such as
// OneKindAtATime/DamagedRecords.EveryReadAnswersAndAReadOfTheRecordSaysItIsDamaged/accinvoiceText.
INSTANTIATE_TEST_SUITE_P(OneKindAtATime, DamagedRecords, ::testing::ValuesIn(Damages()), KindName);

// A journal month whose entry is damaged: the month, the dashboard and the reports read past it.
TEST(DamagedJournal, TheMonthsReadsAnswerWithoutTheEntry) {
    // Set up by hand rather than through the fixture above, since that one is tied to a Damage
    // parameter.
    vt::testing::TempDirectory temp;
    InstallStore store{temp.Path() / "install.sqlite"};
    Vantrel::Install::AccountingRelay accounting{store};
    const auto today = accounting.Today();
    Vantrel::Install::DemoCompany::FillIfEmpty(store, today);
    // Journal entries are kept under a kind for each month, such as "acc.journal:2026-03". The
    // name depends on the day of the run, so it cannot stand in the fixed list of kinds above.
    const auto kind = "acc.journal:" + vt::ToString(today, "yyyy-MM", vt::CultureInfo::InvariantCulture());
    // Put under a key of its own, beside the month's demo entries rather than in place of one.
    store.Write([&](InstallStore::Session& session) { session.Put(kind, "zz-damaged", "not json at all"); });
    const auto period = Vantrel::Accounting::Application::Dashboard::AccountingPeriod::For(today).Label;
    for (const auto& read : Reads()) {
        if (read.Module != "accounting") continue;
        // "zz" is not the damaged entry's key: the reads meet the entry only by going through the
        // month. "$fingerprint" needs no replacing, as only monitor rows use it and those are
        // skipped.
        const auto args = Replaced(Replaced(Replaced(std::string(read.Args), "$key", "zz"), "$today",
                                            vt::ToString(today, "yyyy-MM-dd", vt::CultureInfo::InvariantCulture())),
                                   "$period", period);
        std::string text;
        // Only an exception fails here. A fault in the reply, as a read that opens one record may
        // give for the unknown key "zz", is let through.
        EXPECT_NO_THROW(text = accounting.Call(read.Port, read.Method, ContractOf(accounting, read.Port, read.Method),
                                               vt::json::Parse(args)))
            << read.Port << "." << read.Method;
    }
}

// The sweep deletes the old occurrences it can read and keeps the one it cannot, rather than stop.
TEST(DamagedFault, TheRetentionSweepGoesOnPastIt) {
    using namespace Vantrel::Monitor::Application;
    namespace Records = Vantrel::Install::Relay::MonitorRecords;
    vt::testing::TempDirectory temp;
    InstallStore store{temp.Path() / "install.sqlite"};
    // One instant serves both as the relay's clock and as the base of the occurrences' ages, so
    // the result does not depend on how long the test takes.
    const auto now = vt::DateTimeOffset::UtcNow();
    Vantrel::Install::MonitorRelay monitor{store, [now] { return now; }};
    const auto day = vt::TimeSpan::TicksPerDay;
    store.Write([&](InstallStore::Session& session) {
        // With two days kept, the occurrence five days old is past its time and the one half a day
        // old is not.
        Records::KeepRetention(session, vt::TimeSpan::FromTicks(2 * day));
        for (const auto& [type, ago] : {std::pair{"Old.Boom", 5 * day}, std::pair{"New.Boom", day / 2}})
            Records::KeepOccurrence(session, Fault{.Id = type,
                                                   .Origin = FaultOrigin{.App = "carrowen", .Module = "Tests"},
                                                   .Level = FaultLevel::Error,
                                                   .Type = type,
                                                   .Message = "It broke.",
                                                   .At = now.AddTicks(-ago)});
        // The key has the same form as those read back below: a name, a newline, then the rest.
        // Its text is not JSON, so its age cannot be read from it.
        session.Put("fault", "damaged\n00000000000000000001:x", "not json at all");
    });
    // The test makes no separate call for the sweep: this read is the only relay call between
    // storing the occurrences and looking at what is left of them.
    const auto groups = vt::json::Parse(
        monitor.Call("IFaultStoreReads", "GroupsAsync", ContractOf(monitor, "IFaultStoreReads", "GroupsAsync"),
                     vt::json::Parse(R"({"query":{"includeResolved":true,"take":100}})")));
    ASSERT_TRUE(groups.TryGetProperty("value")) << groups.GetRawText();
    // One group, New.Boom: the old occurrence is gone, and the damaged one is left out of the
    // answer although it is still stored.
    EXPECT_EQ(groups.GetProperty("value").GetArrayLength(), 1);
    // Looks in the store itself, because the relay's answer cannot tell a damaged record that was
    // kept from one that was deleted.
    store.Read([&](InstallStore::Session& session) {
        std::vector<std::string> kept;
        for (const auto& [key, json] : session.List("fault"))
            kept.push_back(key.substr(0, key.find('\n')));
        // Sorted by bytes, so the capital N puts "New.Boom" before "damaged" in the expected list.
        std::ranges::sort(kept);
        EXPECT_EQ(kept, (std::vector<std::string>{"New.Boom", "damaged"}));
    });
}

// ---- Every read of every module, with a record of every kind damaged ----------------------------------

// How the records are damaged: one more record of each kind under a key that is not UTF-8 text (its
// text whole, so that it would be listed), the first record of each kind cut in half, or a record under
// such a key whose text is also cut.
enum class Harm { KeyNotText, CutText, Both };

// Whether an operation changes records: the ports of commands, and the stores' own saves and deletions.
bool Writes(std::string_view port, std::string_view method) {
    // Judged by the end of the port's name, whatever the method: GetRetentionAsync on
    // IMonitorSettingsCommands counts as a write here, and is covered by the table of reads above
    // instead.
    for (std::string_view ending : {"Commands", "Transitions", "Conversion", "Administration", "Ingest", "Starter"})
        if (port.ends_with(ending)) return true;
    // For ports that mix both, such as IChatStore, the start of the method's name decides. A new
    // port or method that changes records under another name must be added here, or the test below
    // would call it and alter the store it is still reading.
    for (std::string_view start : {"Save", "Delete", "Purge", "Put"})
        if (method.starts_with(start)) return true;
    return false;
}

// The JSON of a value of a table type: `text` for a text, `declared` for one of the table's own types.
std::string ValueOf(std::string_view type, std::string_view name, const std::string& text,
                    std::string_view declared, const std::string& today) {
    // An optional value is always supplied, never null: "text?" is handled as "text". This comes
    // first so that an optional list loses its mark before the list is taken apart.
    if (type.ends_with('?')) return ValueOf(type.substr(0, type.size() - 1), name, text, declared, today);
    // Takes off "list<" and ">", six characters in all: "list<text>" has 10, and the 4 from
    // position 5 are "text". The answer is a list of one element.
    if (type.starts_with("list<"))
        return "[" + ValueOf(type.substr(5, type.size() - 6), name, text, declared, today) + "]";
    if (type.starts_with("map<")) return "{}";
    // Already a JSON text with its quotes, so it goes in as it is.
    if (type == "text") return text;
    if (type == "boolean") return "false";
    if (type == "integer" || type == "long") {
        const auto lower = vt::testing::Trimmed(name);
        if (lower == "take") return "50";
        // Matches both "size" and "pageSize" without regard to the capital. A size of 1 makes
        // lists come one record to a page, so that paging is exercised too; any other number is 0.
        return lower.find("ize") != std::string::npos ? "1" : "0";
    }
    if (type == "decimal" || type == "double") return "0";
    if (type == "date") return "\"" + today + "\"";
    if (type == "time") return "\"08:00:00\"";
    if (type == "instant") return "\"2026-01-01T00:00:00+00:00\"";
    if (type == "timespan") return "\"1.00:00:00\"";
    // Whatever is not matched above is taken for a type the table declares itself. Its shape is
    // not known here, which is why the caller tries several values for `declared`.
    return std::string(declared);
}

// Goes through the JSON writer for the escapes: a record's key may hold a newline, which may not
// stand bare in a JSON text. The result includes the quotes.
std::string Quoted(std::string_view text) {
    vt::json::Writer writer;
    writer.WriteString(text);
    return writer.TakeOutput();
}

// Seven relays over one store, so that damage written straight to the store is met by all of them.
class EveryModuleDamaged : public ::testing::TestWithParam<Harm> {
protected:
    vt::testing::TempDirectory temp;
    InstallStore store{temp.Path() / "install.sqlite"};
    Vantrel::Install::AccountingRelay accounting{store};
    Vantrel::Install::ZiverurRelay ziverur{store};
    Vantrel::Install::MonitorRelay monitor{store};
    Vantrel::Install::CommunicationsRelay communications{store};
    Vantrel::Install::DataFactoryRelay factory{store};
    Vantrel::Install::ChatRelay chat{store};
    Vantrel::Install::TileStoreRelay tiles{store};
    // The same caller saves the chat records and one of the tiles in SetUp and later makes the
    // reads, so its own records are there to be found.
    const Vantrel::Install::RelayCaller caller{
        .Subject = "tester", .Username = "tester", .Roles = {"User", "Admin"}, .Enforced = true};
    std::string today = vt::ToString(accounting.Today(), "yyyy-MM-dd", vt::CultureInfo::InvariantCulture());

    // For the saves in SetUp, made as `caller`. The whole reply is copied out as text.
    std::string Serve(ModuleRelay& relay, std::string_view port, std::string_view method, const std::string& args) {
        return *relay.Serve(port, method, ContractOf(relay, port, method), vt::json::Parse(args), caller).Whole();
    }

    void SetUp() override {
        Vantrel::Install::DemoCompany::FillIfEmpty(store, accounting.Today());
        // The reference catalogues the searches read beside the records.
        store.RunUpgrades(Vantrel::Install::StoreUpgrades::Only({Vantrel::Install::StoreUpgrades::CatalogueTables, Vantrel::Install::StoreUpgrades::GeometryTables, Vantrel::Install::StoreUpgrades::TripsByOrder, Vantrel::Install::StoreUpgrades::TileTables}));
        // Comes after the upgrades, which make the catalogue's tables. A failure here is fatal in
        // SetUp, so GoogleTest does not run the test's body.
        ASSERT_TRUE(Vantrel::Install::ReferenceCatalogue::Refresh(
            store, std::filesystem::path(CARROWEN_TEST_DATA_DIR) / ".." / "install" / "catalogue"));
        // The caller's own chat records, three of each of two kinds so that their lists come a page at a time.
        for (const char* id : {"a", "b", "c"}) {
            Serve(chat, "IChatStore", "SaveProjectAsync",
                  std::string(R"({"project":{"id":")") + id + R"(","name":"P"}})");
            Serve(chat, "IChatStore", "SaveAgentAsync", std::string(R"({"agent":{"id":")") + id + R"(","name":"A"}})");
        }
        // A tile of the caller's and one the install drew, beside the records.
        const auto png = vt::Convert::ToBase64String(std::span<const uint8_t>(Vantrel::Install::AerialTiles::NeutralTile()));
        // The two keys are repeated in the test's list of texts; change them in both places, or
        // the reads no longer ask for a tile that exists.
        store.Write([&](InstallStore::Session& session) {
            Vantrel::Install::KeptTiles::Keep(session, caller.Subject, "osm/1/0/0", png, {});
            Vantrel::Install::KeptTiles::Keep(session, Vantrel::Install::KeptTiles::Install, "usgs-aerials-2/1/0/0", png, {});
        });
    }

    // Damages a record of every kind the store holds; the keys of the records damaged, as JSON texts.
    std::vector<std::string> DamageEveryKind(Harm harm) {
        // All the damage is done in one write session, before the test makes its first read.
        return store.Write([&](InstallStore::Session& session) {
            std::vector<std::string> keys;
            for (const auto& row : session.Query("SELECT DISTINCT kind FROM records")) {
                const auto kind = std::get<std::string>(row[0]);
                const auto kept = session.List(kind);
                if (kept.empty()) continue;
                const auto& [key, json] = kept.front();
                // Used by the two harms that cut; for KeyNotText the whole text is stored.
                const auto cut = json.substr(0, json.size() / 2);
                // "\xff" is never part of UTF-8 text; the key lists just after the first one.
                if (harm == Harm::KeyNotText) session.Put(kind, key + "\xff", json);
                // The only harm that overwrites the record itself. The other two add a record
                // beside it and leave the first one whole.
                if (harm == Harm::CutText) session.Put(kind, key, cut);
                if (harm == Harm::Both) session.Put(kind, key + "\xff" + "\xfe", cut);
                // The original key, not the one with the stray bytes: it has to go into JSON
                // arguments, which must be UTF-8. Records under the damaged keys are therefore
                // reached through lists and searches, not by name.
                keys.push_back(Quoted(key));
            }
            // The tiles beside the records, harmed alike.
            if (harm != Harm::CutText)
                session.Execute("INSERT INTO tile(owner, key, base64, size) SELECT owner, key || CAST(x'ff' AS TEXT), base64, "
                                "size FROM tile");
            // Runs after the copies are made, so with Both the copied tiles are cut along with the
            // originals. SQLite counts from 1 and divides whole numbers without a remainder: 101
            // characters keep 50.
            if (harm != Harm::KeyNotText) session.Execute("UPDATE tile SET base64 = substr(base64, 1, length(base64) / 2)");
            return keys;
        });
    }
};

TEST_P(EveryModuleDamaged, EveryReadAnswersWithoutAFailureOrTextThatIsNotUtf8) {
    const auto keys = DamageEveryKind(GetParam());
    // Keeps the test from passing on a store with little in it, where there would be nothing to
    // damage.
    ASSERT_GT(keys.size(), 30u);
    struct Module {
        ModuleRelay* Relay;
        const char* Table;
    };
    // Each relay goes with the table that declares its ports. The table gives the parameters'
    // names and types, from which the arguments are made.
    const std::vector<Module> modules{
        {&accounting, "modules/accounting/contracts/ports/AccountingPorts.relay"},
        {&ziverur, "modules/ziverur/contracts/ports/ZiverurPorts.relay"},
        {&monitor, "modules/monitor/contracts/ports/MonitorPorts.relay"},
        {&communications, "modules/communications/contracts/ports/CommunicationsPorts.relay"},
        {&factory, "modules/datafactory/application/ports/DataFactoryPorts.relay"},
        {&chat, "chat/data/store/ChatStorePorts.relay"},
        {&tiles, "kernel/ports/TileStorePorts.relay"}};
    std::vector<std::string> texts = keys;
    // Beside the damaged records' keys: an empty text, one meant to match no key, and the two
    // tiles kept in SetUp.
    texts.insert(texts.end(), {"\"\"", "\"zz\"", "\"osm/1/0/0\"", "\"usgs-aerials-2/1/0/0\""});
    size_t reads = 0, calls = 0, failed = 0;
    for (const auto& [relay, table] : modules) {
        const auto operations = vt::testing::ReadPortsTable(table);
        // An empty table would otherwise skip a whole module without a word.
        ASSERT_FALSE(operations.empty()) << table;
        for (const auto& operation : operations) {
            bool served = false;
            // A table may declare operations this relay does not serve. They are passed over,
            // since asking for their contract would record a failure.
            for (const auto& [port, method, contract] : relay->Operations())
                served = served || (port == operation.Port && method == operation.Method);
            if (!served || Writes(operation.Port, operation.Method)) continue;
            ++reads;
            // True for optional texts and lists of texts as well, as the type is only searched for
            // the word.
            const bool named = std::ranges::any_of(operation.Parameters, [](const auto& parameter) {
                return parameter.Type.find("text") != std::string::npos;
            });
            bool readFailed = false;
            // An operation with no text to fill in gets the same arguments whatever the text, so
            // one pass is enough for it.
            for (const auto& text : named ? texts : std::vector<std::string>{"\"\""}) {
                // A type of the table's own is tried as a record, then as a choice, then as a text.
                for (const char* declared : {"{}", "0", "\"\""}) {
                    // One `declared` value serves all the parameters in a try. For a choice, "{}"
                    // may come back as a bad request and "0" then be accepted.
                    std::string args = "{";
                    for (const auto& parameter : operation.Parameters)
                        args += (args.size() > 1 ? "," : "") + Quoted(parameter.Name) + ":" +
                                ValueOf(parameter.Type, parameter.Name, text, declared, today);
                    args += "}";
                    ++calls;
                    std::string reply;
                    try {
                        reply = *relay->Serve(operation.Port, operation.Method,
                                              ContractOf(*relay, operation.Port, operation.Method),
                                              vt::json::Parse(args), caller)
                                     .Whole();
                    } catch (const std::exception& error) {
                        // An operation counts as failed once, however many arguments it was given.
                        // Only the first 20 are described, while `failed` goes on counting so that
                        // the total at the end is true.
                        if (!readFailed && ++failed <= 20)
                            ADD_FAILURE() << operation.Port << "." << operation.Method << " " << args.substr(0, 200)
                                          << " failed: " << error.what();
                        readFailed = true;
                        break;
                    }
                    // UTF-8 is checked before parsing, and the lambda turns a parser's exception
                    // into a plain false, so both kinds of bad reply end in the same report below.
                    const bool sound = vt::encoding::IsValidUtf8(reply) && [&] {
                        try {
                            const auto parsed = vt::json::Parse(reply);
                            // The tile store answers a missing tile with no value at all.
                            return parsed.ValueKind() == vt::json::JsonValueKind::Object;
                        } catch (const std::exception&) {
                            return false;
                        }
                    }();
                    if (!sound) {
                        if (!readFailed && ++failed <= 20)
                            ADD_FAILURE() << operation.Port << "." << operation.Method << " " << args.substr(0, 200)
                                          << " answered what is not a reply: "
                                          << vt::encoding::Utf8Sanitize(reply.substr(0, 200));
                        readFailed = true;
                        break;
                    }
                    // Needs no guard, as the same text has just been parsed above.
                    const auto parsed = vt::json::Parse(reply);
                    const auto* fault = parsed.TryGetProperty("fault");
                    // A bad request means the tried shape did not fit, so the next one is tried.
                    // Any other reply, a refusal included, shows that the operation took its
                    // arguments, and the remaining shapes are skipped.
                    if (!fault || fault->GetProperty("code").GetString() != "bad_request") break;
                }
                // The inner break leaves only the loop over shapes; this one gives up the
                // operation's remaining texts.
                if (readFailed) break;
            }
        }
    }
    std::cout << reads << " reads over " << calls << " calls; " << failed << " failed\n";
    // Covers the failures past the twentieth too, which were counted but not described.
    EXPECT_EQ(failed, 0u);
    // Guards the coverage: if names in the tables and the relays stopped matching, the operations
    // would be skipped and the test would otherwise pass having read nothing.
    EXPECT_GT(reads, 150u);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, EveryModuleDamaged,
                         ::testing::Values(Harm::KeyNotText, Harm::CutText, Harm::Both),
                         [](const ::testing::TestParamInfo<Harm>& info) {
                             // Spelled out so that a case is listed by its harm, not by its index.
                             // Each of the three starts from a freshly filled store.
                             return std::string(info.param == Harm::KeyNotText ? "KeyNotText"
                                                : info.param == Harm::CutText  ? "CutText"
                                                                               : "KeyNotTextAndCutText");
                         });

} // namespace
