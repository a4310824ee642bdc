// Every read that takes arguments, with one stored record of one kind damaged at a time: each still
// answers, leaving the record out, and a read of that one record says it is damaged. The monitor's
// retention sweep goes on past a damaged occurrence.

#include "TempDirectory.h"

#include "Install/AccountingRelay.h"
#include "Install/DemoCompany.h"
#include "Install/InstallStore.h"
#include "Install/ModuleRelays.h"

#include "relay/monitor/MonitorRecords.h"

#include "Accounting/Application/Dashboard/Dashboard.h"
#include "Monitor/Application/Fault.h"

#include "vt/json_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Vantrel::Install::InstallStore;
using Vantrel::Install::ModuleRelay;

// Every occurrence of `from` in `text` replaced by `to`.
std::string Replaced(std::string text, std::string_view from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string ContractOf(const ModuleRelay& relay, std::string_view port, std::string_view method) {
    for (const auto& [p, m, contract] : relay.Operations())
        if (p == port && m == method) return contract;
    ADD_FAILURE() << "no operation " << port << "." << method;
    return {};
}

// A read and its arguments; "$key" stands for the damaged record's key, "$today" and "$period" for
// today and its period. `Opens` are the kinds whose records of that key the read opens, when it opens one.
struct Read {
    std::string_view Module, Port, Method, Args;
    std::vector<std::string_view> Opens = {};
};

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

struct Damage {
    std::string Kind;
    std::string Text;
};

class DamagedRecords : public ::testing::TestWithParam<Damage> {
protected:
    vt::testing::TempDirectory temp;
    InstallStore store{temp.Path() / "install.sqlite"};
    Vantrel::Install::AccountingRelay accounting{store};
    Vantrel::Install::MonitorRelay monitor{store};
    vt::DateOnly today = accounting.Today();

    void SetUp() override { Vantrel::Install::DemoCompany::FillIfEmpty(store, today); }

    ModuleRelay& Of(std::string_view module) {
        return module == "monitor" ? static_cast<ModuleRelay&>(monitor) : accounting;
    }
    // The kind's first record damaged (one made when it has none); its key.
    std::string DamageOne(const Damage& damage) {
        return store.Write([&](InstallStore::Session& session) {
            const auto kept = session.List(damage.Kind);
            const auto key = kept.empty() ? std::string("zz-damaged") : kept.front().first;
            session.Put(damage.Kind, key, damage.Text);
            return key;
        });
    }
};

TEST_P(DamagedRecords, EveryReadAnswersAndAReadOfTheRecordSaysItIsDamaged) {
    const auto& damage = GetParam();
    const auto key = DamageOne(damage);
    const auto period = Vantrel::Accounting::Application::Dashboard::AccountingPeriod::For(today).Label;
    for (const auto& read : Reads()) {
        auto args = Replaced(std::string(read.Args), "$key", key);
        args = Replaced(args, "$fingerprint", key.substr(0, key.rfind('\n')));
        args = Replaced(Replaced(args, "$today", vt::ToString(today, "yyyy-MM-dd", vt::CultureInfo::InvariantCulture())), "$period", period);
        const auto name = std::string(read.Port) + "." + std::string(read.Method) + " " + args + " with " +
                          damage.Kind + " '" + key + "' damaged";
        auto& relay = Of(read.Module);
        std::string text;
        try {
            text = relay.Call(read.Port, read.Method, ContractOf(relay, read.Port, read.Method),
                              vt::json::Parse(args));
        } catch (const std::exception& error) {
            ADD_FAILURE() << name << " failed: " << error.what();
            continue;
        }
        const auto reply = vt::json::Parse(text);
        const auto* fault = reply.TryGetProperty("fault");
        // A read of the damaged record says so; JSON of another shape may also read as a record of its
        // kind with its defaults.
        if (std::ranges::find(read.Opens, damage.Kind) != read.Opens.end() &&
            (damage.Kind != "monitor-setting" || key == "retention")) {
            if (!fault && damage.Text.starts_with('{')) continue;
            ASSERT_TRUE(fault) << name << ": " << text.substr(0, 300);
            EXPECT_NE(fault->GetProperty("message").GetString().find("cannot be read"), std::string::npos)
                << name << ": " << text.substr(0, 300);
            continue;
        }
        // A record the call names that is not there is refused as missing; nothing else is refused.
        if (fault) {
            EXPECT_EQ(fault->GetProperty("code").GetString(), "refused") << name << ": " << text.substr(0, 300);
            const auto message = fault->GetProperty("message").GetString();
            EXPECT_EQ(message.find("cannot be read"), std::string::npos) << name << ": " << message;
        }
    }
}

std::string KindName(const ::testing::TestParamInfo<Damage>& info) {
    std::string name;
    for (const char c : info.param.Kind + (info.param.Text.starts_with('{') ? "Shaped" : "Text"))
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    return name;
}

std::vector<Damage> Damages() {
    std::vector<Damage> damages;
    for (const char* kind : {"acc.invoice", "acc.bill", "acc.chargeCode", "acc.tariff", "acc.receipt", "acc.payment",
                             "acc.account", "acc.party", "acc.offset", "acc.reconciliation", "acc.contact",
                             "acc.permission", "organization", "contact", "fault", "monitor-setting"}) {
        damages.push_back({kind, "not json at all"});
        damages.push_back({kind, R"({"number":5,"id":[],"lines":"none","at":false,"code":{}})"});
    }
    return damages;
}

INSTANTIATE_TEST_SUITE_P(OneKindAtATime, DamagedRecords, ::testing::ValuesIn(Damages()), KindName);

// A journal month whose entry is damaged: the month, the dashboard and the reports read past it.
TEST(DamagedJournal, TheMonthsReadsAnswerWithoutTheEntry) {
    vt::testing::TempDirectory temp;
    InstallStore store{temp.Path() / "install.sqlite"};
    Vantrel::Install::AccountingRelay accounting{store};
    const auto today = accounting.Today();
    Vantrel::Install::DemoCompany::FillIfEmpty(store, today);
    const auto kind = "acc.journal:" + vt::ToString(today, "yyyy-MM", vt::CultureInfo::InvariantCulture());
    store.Write([&](InstallStore::Session& session) { session.Put(kind, "zz-damaged", "not json at all"); });
    const auto period = Vantrel::Accounting::Application::Dashboard::AccountingPeriod::For(today).Label;
    for (const auto& read : Reads()) {
        if (read.Module != "accounting") continue;
        const auto args = Replaced(Replaced(Replaced(std::string(read.Args), "$key", "zz"), "$today",
                                            vt::ToString(today, "yyyy-MM-dd", vt::CultureInfo::InvariantCulture())),
                                   "$period", period);
        std::string text;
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
    const auto now = vt::DateTimeOffset::UtcNow();
    Vantrel::Install::MonitorRelay monitor{store, [now] { return now; }};
    const auto day = vt::TimeSpan::TicksPerDay;
    store.Write([&](InstallStore::Session& session) {
        Records::KeepRetention(session, vt::TimeSpan::FromTicks(2 * day));
        for (const auto& [type, ago] : {std::pair{"Old.Boom", 5 * day}, std::pair{"New.Boom", day / 2}})
            Records::KeepOccurrence(session, Fault{.Id = type,
                                                   .Origin = FaultOrigin{.App = "carrowen", .Module = "Tests"},
                                                   .Level = FaultLevel::Error,
                                                   .Type = type,
                                                   .Message = "It broke.",
                                                   .At = now.AddTicks(-ago)});
        session.Put("fault", "damaged\n00000000000000000001:x", "not json at all");
    });
    const auto groups = vt::json::Parse(
        monitor.Call("IFaultStoreReads", "GroupsAsync", ContractOf(monitor, "IFaultStoreReads", "GroupsAsync"),
                     vt::json::Parse(R"({"query":{"includeResolved":true,"take":100}})")));
    ASSERT_TRUE(groups.TryGetProperty("value")) << groups.GetRawText();
    EXPECT_EQ(groups.GetProperty("value").GetArrayLength(), 1);
    store.Read([&](InstallStore::Session& session) {
        std::vector<std::string> kept;
        for (const auto& [key, json] : session.List("fault"))
            kept.push_back(key.substr(0, key.find('\n')));
        std::ranges::sort(kept);
        EXPECT_EQ(kept, (std::vector<std::string>{"New.Boom", "damaged"}));
    });
}

} // namespace
