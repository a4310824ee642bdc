// The install's communications and monitor ports as the administration app and the desktop's fault
// capture call them, through the clients generated from the same ports tables, over the demo company;
// and the retention sweep under a clock the test moves.

#include "TestSupport/InstallSession.h"
#include "TempDirectory.h"

#include "Install/InstallStore.h"
#include "Install/ModuleRelays.h"

#include "Communications/Application/CommunicationsRelayJson.h"

#include "Communications/Application/ChannelCommandsRelayClient.h"
#include "Communications/Application/ChannelStoreRelayClient.h"
#include "Communications/Application/MessageCommandsRelayClient.h"
#include "Communications/Application/MessageStoreRelayClient.h"
#include "Communications/Application/SettingsCommandsRelayClient.h"
#include "Communications/Application/SettingsStoreRelayClient.h"
#include "Monitor/Application/FaultCommandsRelayClient.h"
#include "Monitor/Application/FaultFingerprint.h"
#include "Monitor/Application/FaultIngestRelayClient.h"
#include "Monitor/Application/FaultRefusedException.h"
#include "Monitor/Application/FaultStoreReadsRelayClient.h"
#include "Monitor/Application/MonitorClientRegistration.h"
#include "Monitor/Application/MonitorRelayJson.h"
#include "Monitor/Application/MonitorSettingsCommandsRelayClient.h"
#include "Monitor/Storage/FaultReporter.h"
#include "Monitor/Storage/MonitorFaultCapture.h"
#include "Monitor/Storage/MonitorTelemetry.h"

#include "vt/exception.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using namespace Vantrel::Communications::Application;
using namespace Vantrel::Communications::Application::Messages;
using namespace Vantrel::Monitor::Application;
using namespace vt::testing::install;
using Vantrel::Application::Relay::RelayClient;
using Vantrel::Communications::Application::Channels::Channel;
using Vantrel::Communications::Application::Hosting::OutgoingMessage;

// An integer tick count, not a TimeSpan, so it goes straight into AddTicks and can be scaled: -7 *
// Day is a week back and Day / 2 is twelve hours.
constexpr int64_t Day = vt::TimeSpan::TicksPerDay;

// GoogleTest builds a new fixture for each test, so the channels one test switches or the faults
// it adds never show in another's counts. The member order matters: the install lives under the
// temporary directory and the relay is made from the running install and its sign-in. Destruction
// runs in reverse, so the relay goes first and the directory last.
class InstallModulePorts : public ::testing::Test {
protected:
    vt::testing::TempDirectory temp;
    InstallProcess install{temp.Path() / "install"};
    std::shared_ptr<RelayClient> relay = Relay(install, SignIn(install).Access);
};

// Origin and message are fixed. Type and trace are the two values the tests hand to
// FaultFingerprint::Of, so repeating the pair gives another occurrence of one group, while the
// time sets its age. The module "Tests" lets the queries pick these faults out from the demo ones.
Fault Raised(std::string type, std::string trace, vt::DateTimeOffset at,
             FaultLevel level = FaultLevel::Error) {
    return Fault{.Id = "",
                 .Origin = FaultOrigin{.App = "carrowen", .Module = "Tests"},
                 .Level = level,
                 .Type = std::move(type),
                 .Message = "It broke.",
                 .StackTrace = std::move(trace),
                 .At = at};
}

TEST_F(InstallModulePorts, TheDemoMailIsListedFilteredReportedAndResent) {
    ChannelStoreRelayClient channels(relay);
    ChannelCommandsRelayClient switches(relay);
    MessageStoreRelayClient store(relay);
    MessageCommandsRelayClient commands(relay);

    // Of the three channels one is switched off, which leaves two enabled, and only one is
    // sending. So at least one channel is enabled and still does not send.
    const auto roster = channels.ListAsync({}).GetResult();
    ASSERT_EQ(roster.size(), 3u);
    EXPECT_EQ(std::ranges::count_if(roster, [](const Channel& c) { return c.IsSending(); }), 1);
    EXPECT_EQ(std::ranges::count_if(roster, [](const Channel& c) { return !c.Enabled; }), 1);

    // Newest first, capped, and in every state from the three modules.
    const auto all = store.ListAsync(MessageQuery{.Take = 5000}, {}).GetResult();
    EXPECT_EQ(all.size(), 1500u);
    // The comparison is strictly "newer than", so neighbours accepted at the same tick still count
    // as sorted; only an older message ahead of a newer one fails.
    EXPECT_TRUE(std::ranges::is_sorted(all, [](const Message& a, const Message& b) {
        return a.AcceptedAt.UtcTicks() > b.AcceptedAt.UtcTicks();
    }));
    std::set<std::string> modules;
    std::set<MessageState> states;
    for (const auto& message : all) {
        modules.insert(message.Module);
        states.insert(message.State);
    }
    EXPECT_EQ(modules, (std::set<std::string>{"accounting", "monitor", "ziverur"}));
    EXPECT_EQ(states.size(), 4u);
    EXPECT_TRUE(std::ranges::any_of(all, [](const Message& m) { return m.Subject.starts_with("="); }));
    EXPECT_TRUE(std::ranges::any_of(all, [](const Message& m) { return !m.Resends.empty(); }));
    EXPECT_EQ(store.ListAsync(MessageQuery{.Take = 7}, {}).GetResult().size(), 7u);

    // The search text has outer blanks and capitals while the subjects are checked for lower-case
    // "order", so this passes only if the search trims its text and ignores case. State, module
    // and search must all hold for each result.
    const auto failed = store
                            .ListAsync(MessageQuery{.State = MessageState::Failed,
                                                    .Module = std::string("ziverur"),
                                                    .Search = std::string("  ORDER "),
                                                    .Take = 200},
                                       {})
                            .GetResult();
    // An empty result would let the loop below pass without checking anything, and failed[0] would
    // then read past the end.
    ASSERT_FALSE(failed.empty());
    for (const auto& message : failed) {
        EXPECT_EQ(message.State, MessageState::Failed);
        EXPECT_EQ(message.Module, "ziverur");
        EXPECT_NE(message.Subject.find("order"), std::string::npos);
    }
    const auto attempts = store.AttemptsAsync(failed[0].Id, {}).GetResult();
    // Attempts come oldest first and are numbered from 1, so index 2 is the third and last one,
    // and its outcome agrees with the failed state of the message. The size is asserted first
    // because of that index.
    ASSERT_EQ(attempts.size(), 3u);
    EXPECT_EQ(attempts[0].Number, 1);
    EXPECT_EQ(attempts[2].Outcome, MessageState::Failed);

    // The report counts what the period accepted, per module.
    const auto since = vt::DateTimeOffset::UtcNow().AddTicks(-7 * Day);
    const auto report = store.ReportAsync(since, {}).GetResult();
    ASSERT_EQ(report.size(), 3u);
    // Counted from the list fetched earlier, which is newest first. The sum agrees only while that
    // list reaches back over the whole week and nothing new has been accepted since, which is why
    // this comes before the dispatch below.
    const auto weekly = std::ranges::count_if(
        all, [&](const Message& m) { return m.AcceptedAt.UtcTicks() >= since.UtcTicks(); });
    int64_t accepted = 0;
    for (const auto& module : report) {
        accepted += module.Accepted;
        EXPECT_TRUE(module.MedianLatency.has_value());
    }
    EXPECT_EQ(accepted, weekly);

    // A failed message is queued again, on its paused channel when it was sent there; others are refused.
    const auto onBulk = std::ranges::find_if(
        all, [](const Message& m) { return m.State == MessageState::Failed && m.ChannelId == "ch-bulk"; });
    ASSERT_NE(onBulk, all.end());
    const auto resent = commands.ResendAsync(onBulk->Id, {}).GetResult();
    ASSERT_TRUE(resent.Queued());
    EXPECT_EQ(resent.Message->State, MessageState::Queued);
    EXPECT_EQ(resent.Message->Resends.size(), onBulk->Resends.size() + 1);
    EXPECT_EQ(resent.PausedChannel, std::optional<std::string>("Bulk relay"));
    // The same id a second time: the first call left the message queued, so it no longer
    // qualifies. The refusal comes back as text in the reply, not as an exception.
    EXPECT_EQ(commands.ResendAsync(onBulk->Id, {}).GetResult().Refusal,
              std::optional<std::string>("Queued messages send on the next pass"));

    // Switching the paused channel on clears its pause; an unknown channel is the key-not-found refusal.
    const auto on = switches.SetEnabledAsync("ch-bulk", true, {}).GetResult();
    EXPECT_TRUE(on.IsSending());
    // Both switches have to come before the dispatch further down. With ch-bulk sending and
    // ch-primary off, the new message is expected on ch-bulk.
    EXPECT_FALSE(switches.SetEnabledAsync("ch-primary", false, {}).GetResult().Enabled);
    EXPECT_THROW(switches.SetEnabledAsync("ch-none", true, {}).GetResult(), vt::KeyNotFoundException);

    const auto sent = commands
                          .DispatchAsync(OutgoingMessage{.Module = "accounting",
                                                         .To = Recipient{.Address = "ap@example.test"},
                                                         .Subject = "Statement"},
                                         {})
                          .GetResult();
    EXPECT_EQ(sent.State, MessageState::Queued);
    EXPECT_EQ(sent.ChannelId, "ch-bulk");
    // With Take at 1 the newest-first order returns just the latest accepted message, which has to
    // be the one dispatched above.
    EXPECT_EQ(store.ListAsync(MessageQuery{.Take = 1}, {}).GetResult()[0].Id, sent.Id);
}

TEST_F(InstallModulePorts, SettingsAreSavedOrRefusedFieldByField) {
    SettingsStoreRelayClient settings(relay);
    SettingsCommandsRelayClient commands(relay);
    auto current = settings.GetAsync({}).GetResult();

    // Starting from the stored settings keeps every other field as it was, so the save changes
    // only the two set here.
    auto edited = current;
    edited.MaxAttempts = 5;
    edited.Sandbox = true;
    const auto saved = commands.SaveAsync(edited, {}).GetResult();
    EXPECT_TRUE(saved.Saved);
    EXPECT_EQ(settings.GetAsync({}).GetResult().MaxAttempts, 5);

    // Copied from the edit that was just accepted, so the two fields changed here are the only
    // invalid ones and exactly two errors are due. The errors name fields by their JSON names,
    // such as maxAttempts, and the checks rely on their order.
    auto wrong = edited;
    wrong.MaxAttempts = 0;
    wrong.RatePerMinute = -1;
    const auto refused = commands.SaveAsync(wrong, {}).GetResult();
    EXPECT_FALSE(refused.Saved);
    ASSERT_EQ(refused.Errors.size(), 2u);
    EXPECT_EQ(refused.Errors[0].Field, "maxAttempts");
    EXPECT_EQ(refused.Errors[1].Field, "ratePerMinute");
    // The reply carries what the install still holds; nothing of the refused edit was kept.
    ASSERT_TRUE(refused.Settings.has_value());
    EXPECT_EQ(refused.Settings->MaxAttempts, 5);
    // Read back through the store port as well, so the check does not rest on the refusal's own
    // reply. The rate was never edited before, so -1 here would mean part of the refused save was
    // written.
    EXPECT_EQ(settings.GetAsync({}).GetResult().RatePerMinute, edited.RatePerMinute);
}

TEST_F(InstallModulePorts, FaultsAreGroupedByTheInstallsFingerprintAndMarked) {
    FaultStoreReadsRelayClient reads(relay);
    FaultIngestRelayClient ingest(relay);
    FaultCommandsRelayClient commands(relay);
    MonitorSettingsCommandsRelayClient settings(relay);

    // The demo: about thirty groups across two apps and every level, with marks, kept thirty days.
    const auto demo = reads.GroupsAsync(FaultQuery{.IncludeResolved = true, .Take = 100}, {}).GetResult();
    EXPECT_EQ(demo.size(), 30u);
    const auto apps = reads.AppsAsync({}).GetResult();
    // Compared as vectors, so the order of the apps counts as well as their names.
    EXPECT_EQ(std::vector<std::string>(apps.begin(), apps.end()),
              (std::vector<std::string>{"carrowen", "carrowen-admin"}));
    EXPECT_TRUE(std::ranges::any_of(demo, [](const FaultGroup& g) { return g.Resolved; }));
    EXPECT_TRUE(std::ranges::any_of(demo, [](const FaultGroup& g) { return g.Acknowledged && !g.Resolved; }));
    EXPECT_LT(reads.GroupsAsync(FaultQuery{.Take = 100}, {}).GetResult().size(), demo.size());
    EXPECT_EQ(settings.GetRetentionAsync({}).GetResult(), vt::TimeSpan::FromTicks(30 * Day));

    // Two occurrences of one fault, the second with a forged fingerprint on the wire, make one group.
    const auto now = vt::DateTimeOffset::UtcNow();
    const std::string trace = "   at Tests.Crash() in /a.cpp:line 1\n   at Tests.Run() in /b.cpp:line 2";
    ingest.IngestAsync(Raised("Tests.Boom", trace, now.AddTicks(-Day)), {}).GetResult();
    // The extra member is spliced into the serialized text by hand: size() - 1 is the position of
    // the closing brace, so {"a":1} would become {"a":1,"fingerprint":"forged"}. This relies on
    // the text ending in the brace with no blank or newline after it. The call then goes through
    // InvokeAsync directly, because the typed client takes a Fault and not JSON.
    auto wire = vt::json::Serialize(Raised("Tests.Boom", trace, now), MonitorRelayJson().Options());
    wire.insert(wire.size() - 1, ",\"fingerprint\":\"forged\"");
    relay
        ->InvokeAsync("monitor", "IFaultIngest", "IngestAsync",
                      std::string(FaultIngestRelayClient::Contract::IngestAsync),
                      vt::json::Parse("{\"fault\":" + wire + "}"), {})
        .GetResult();
    // Worked out here with the shared function from the same type and trace. Had the install taken
    // the forged value, the query below would find two groups of one occurrence each instead of
    // one group with two.
    const auto fingerprint = FaultFingerprint::Of("Tests.Boom", trace);
    const auto mine =
        reads
            .GroupsAsync(
                FaultQuery{.App = std::string("carrowen"), .Module = std::string("Tests"), .Take = 10}, {})
            .GetResult();
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(mine[0].Fingerprint, fingerprint);
    EXPECT_EQ(mine[0].Count, 2);
    // The newest occurrence comes first, and its time is compared tick for tick, so the wire form
    // may not round it.
    EXPECT_EQ(reads.OccurrencesAsync(fingerprint, 1, {}).GetResult()[0].At.UtcTicks(), now.UtcTicks());

    // Acknowledged, resolved, reopened by a later occurrence.
    commands.SetAcknowledgedAsync(fingerprint, true, {}).GetResult();
    commands.SetResolvedAsync(fingerprint, true, {}).GetResult();
    // Resolved groups are left out unless the query asks for them, so the module's only group
    // disappears from this list.
    EXPECT_TRUE(
        reads.GroupsAsync(FaultQuery{.Module = std::string("Tests"), .Take = 10}, {}).GetResult().empty());
    // One tick after the newest occurrence is enough to count as later. Reopening clears only the
    // resolved mark; the acknowledgement set before it has to survive.
    ingest.IngestAsync(Raised("Tests.Boom", trace, now.AddTicks(1)), {}).GetResult();
    const auto reopened =
        reads.GroupsAsync(FaultQuery{.Module = std::string("Tests"), .Take = 10}, {}).GetResult();
    ASSERT_EQ(reopened.size(), 1u);
    EXPECT_FALSE(reopened[0].Resolved);
    EXPECT_TRUE(reopened[0].Acknowledged);

    // NewByDay has one entry for each of the fourteen days asked for. ByApp stays at two because
    // the faults added here use "carrowen", which is already one of the demo's apps.
    const auto counts =
        reads
            .CountsAsync(FaultCountsQuery{.NewSince = now.AddTicks(-2 * Day),
                                          .ArrivingSince = now.AddTicks(-2 * Day),
                                          .Today = vt::DateOnly::FromDateTime(now.UtcDateTime()),
                                          .Days = 14},
                         {})
            .GetResult();
    EXPECT_GT(counts.Open.Total(), 0);
    EXPECT_EQ(counts.NewByDay.size(), 14u);
    EXPECT_EQ(counts.ByApp.size(), 2u);

    // Only some vt::Exception is asked for here, as a derived type would also match. The two
    // refusals after it must arrive as FaultRefusedException: a fault with an empty type, and a
    // retention of half a day, which is under the one-day minimum.
    EXPECT_THROW(commands.SetResolvedAsync("no such fingerprint", true, {}).GetResult(), vt::Exception);
    EXPECT_THROW(ingest.IngestAsync(Raised("", trace, now), {}).GetResult(), FaultRefusedException);
    EXPECT_THROW(settings.SetRetentionAsync(vt::TimeSpan::FromTicks(Day / 2), {}).GetResult(),
                 FaultRefusedException);
}

TEST_F(InstallModulePorts, TheDesktopsCapturedFaultsReachTheInstall) {
    // The desktop's own composition of fault capture, over the relay to this install.
    vt::ServiceCollection services;
    Vantrel::Monitor::Application::AddMonitorClient(services, relay);
    Vantrel::Monitor::Storage::AddMonitorFaultCapture(services, "Carrowen", std::string("1.4.0"));
    auto provider = services.BuildServiceProvider();
    // The cast gives null when the registered factory is of another type, and the assertion stops
    // the test before it is used. The concrete type is needed to reach the processor that is
    // flushed below.
    auto loggers = std::dynamic_pointer_cast<Vantrel::Monitor::Storage::MonitorLoggerFactory>(
        provider->GetRequiredService<vt::ILoggerFactory>());
    ASSERT_TRUE(loggers);
    provider->GetRequiredService<Vantrel::Monitor::Storage::IFaultReporter>()->Report(
        std::make_exception_ptr(vt::InvalidOperationException("The board could not be saved.")), "Saving");
    // The reported fault passes through a processor, so it has to be flushed before the install is
    // asked for it. The flush also comes before the provider is disposed, since the processor is
    // reached through a service that provider made.
    ASSERT_TRUE(loggers->Processor()->ForceFlush(10000));
    provider->Dispose();

    FaultStoreReadsRelayClient reads(relay);
    // The demo already has an app called "carrowen". A filter that ignored case could bring its
    // groups in too, so the single group expected here depends on the name being matched exactly.
    const auto groups =
        reads.GroupsAsync(FaultQuery{.App = std::string("Carrowen"), .Take = 10}, {}).GetResult();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].Message, "The board could not be saved.");
    EXPECT_EQ(groups[0].Count, 1);
    const auto apps = reads.AppsAsync({}).GetResult();
    EXPECT_NE(std::ranges::find(apps, std::string("Carrowen")), apps.end());
}

TEST(InstallFaultRetention, AShortenedWindowDeletesOnlyInALaterSweepAndNeverBelowADay) {
    vt::testing::TempDirectory temp;
    Vantrel::Install::InstallStore store(temp.Path() / "install.sqlite");
    auto now = vt::DateTimeOffset(2026, 3, 10, 12, 0, 0, vt::TimeSpan());
    // The clock captures now by reference, so assigning to now later moves the relay's time
    // without any waiting. The relay is called in-process on its own store, and the replies are
    // raw JSON, not the results of a client.
    Vantrel::Install::MonitorRelay relay(store, [&] { return now; });
    const auto call = [&](std::string_view port, std::string_view method, std::string_view contract,
                          const std::string& args) {
        return relay.Call(port, method, contract, vt::json::Parse(args));
    };
    // The age is counted from the clock's value at the moment of the call, so all three faults
    // have to be ingested before now is moved.
    const auto ingest = [&](int64_t ago) {
        const auto fault = Raised("Tests.Old", "   at Tests.Run()", now.AddTicks(-ago));
        call("IFaultIngest", "IngestAsync", FaultIngestRelayClient::Contract::IngestAsync,
             "{\"fault\":" + vt::json::Serialize(fault, MonitorRelayJson().Options()) + "}");
    };
    // Looks the occurrences up by fingerprint, so type and trace must match those used in ingest
    // to the letter. The limit of 100 is far above the three stored, so the array length is the
    // full count.
    const auto count = [&] {
        const auto reply = vt::json::Parse(call(
            "IFaultStoreReads", "OccurrencesAsync", FaultStoreReadsRelayClient::Contract::OccurrencesAsync,
            "{\"fingerprint\":\"" + FaultFingerprint::Of("Tests.Old", "   at Tests.Run()") +
                "\",\"take\":100}"));
        return reply.GetProperty("value").GetArrayLength();
    };
    ingest(10 * Day);
    ingest(3 * Day);
    ingest(Day / 2);
    ASSERT_EQ(count(), 3u);

    // Set to a week, then the sweep an hour later deletes the ten-day-old one.
    call("IMonitorSettingsCommands", "SetRetentionAsync",
         MonitorSettingsCommandsRelayClient::Contract::SetRetentionAsync, "{\"retention\":\"7.00:00:00\"}");
    // The shorter window alone removes nothing while the clock stands still. After one hour the
    // ages are 10 days 1 hour, 3 days 1 hour and 13 hours, so only the first is past seven days
    // and two remain.
    EXPECT_EQ(count(), 3u);
    now = now.AddTicks(vt::TimeSpan::TicksPerHour);
    EXPECT_EQ(count(), 2u);

    // Below a day is refused and nothing younger than a day ever goes.
    const auto refused = vt::json::Parse(call("IMonitorSettingsCommands", "SetRetentionAsync",
                                              MonitorSettingsCommandsRelayClient::Contract::SetRetentionAsync,
                                              "{\"retention\":\"01:00:00\"}"));
    // A raw relay call reports the refusal as a fault object with a code; no exception is thrown
    // here. The seven-day window stays in force until the next call replaces it.
    EXPECT_EQ(refused.GetProperty("fault").GetProperty("code").GetString(), "refused");
    call("IMonitorSettingsCommands", "SetRetentionAsync",
         MonitorSettingsCommandsRelayClient::Contract::SetRetentionAsync, "{\"retention\":\"1.00:00:00\"}");
    // Three hours have now passed since the faults were ingested: the two left are 3 days 3 hours
    // and 15 hours old. A window of exactly one day is accepted and takes the first, leaving one.
    now = now.AddTicks(2 * vt::TimeSpan::TicksPerHour);
    EXPECT_EQ(count(), 1u);
}

// What the wire form alone would take is refused: a settings save that leaves its settings out (read
// as their defaults, it would reset every one), and a retention past ten years.
TEST(InstallModuleSettings, ASaveWithoutItsSettingsAndARetentionPastTenYearsAreRefused) {
    vt::testing::TempDirectory temp;
    Vantrel::Install::InstallStore store(temp.Path() / "install.sqlite");
    Vantrel::Install::CommunicationsRelay communications(store);
    Vantrel::Install::MonitorRelay monitor(store);
    const auto call = [&](std::string_view port, std::string_view method, std::string_view contract,
                          const std::string& args) {
        // Ports whose names begin with "IMonitor" go to the monitor relay and all others to
        // communications, so a port such as IFaultIngest would reach the wrong one through this
        // helper. The cast gives both branches one common base type, which the conditional needs.
        auto& relay = port.starts_with("IMonitor") ? static_cast<Vantrel::Install::ModuleRelay&>(monitor)
                                                   : communications;
        return vt::json::Parse(relay.Call(port, method, contract, vt::json::Parse(args)));
    };
    // TryGetProperty gives a null pointer when the reply has no fault, and "none" then stands for
    // success, so accepted and refused replies can be compared in the same way.
    const auto code = [](const vt::json::Value& reply) {
        const auto* fault = reply.TryGetProperty("fault");
        return fault ? fault->GetProperty("code").GetString() : std::string("none");
    };
    auto settings = [&] {
        return call("ISettingsStore", "GetAsync", SettingsStoreRelayClient::Contract::GetAsync, "{}")
            .GetRawText();
    };
    CommunicationsSettings changed;
    changed.MaxAttempts = 7;
    changed.Sandbox = true;
    const auto saved =
        call("ISettingsCommands", "SaveAsync", SettingsCommandsRelayClient::Contract::SaveAsync,
             "{\"settings\":" + vt::json::Serialize(changed, CommunicationsRelayJson().Options()) + "}");
    ASSERT_EQ(code(saved), "none") << saved.GetRawText();
    // Taken after the accepted save, as the full reply text. Comparing that text shows a change in
    // any setting, not just in the two set above.
    const auto before = settings();
    // An empty object, an object with just one of the settings, and null. The middle one matters
    // most: a valid maxAttempts does not make up for the settings that are absent. The code is
    // "bad_request", unlike the "refused" given for a retention out of range.
    for (const std::string args : {R"({"settings":{}})", R"({"settings":{"maxAttempts":3}})", R"({"settings":null})"}) {
        const auto refused =
            call("ISettingsCommands", "SaveAsync", SettingsCommandsRelayClient::Contract::SaveAsync, args);
        EXPECT_EQ(code(refused), "bad_request") << args << ": " << refused.GetRawText();
        EXPECT_EQ(settings(), before) << args;
    }
    const auto named = call("ISettingsCommands", "SaveAsync",
                            SettingsCommandsRelayClient::Contract::SaveAsync, R"({"settings":{}})");
    // The message has to name a setting that was left out, so the caller can tell what is missing.
    EXPECT_NE(named.GetProperty("fault").GetProperty("message").GetString().find("maxAttempts"), std::string::npos);

    // Ten years is counted as 3650 days and the limit itself is allowed: 3651 days is refused and
    // 3650 accepted. The accepted value comes last, so the read after the loop must return it in
    // the same text form.
    for (const auto& [retention, expected] : {std::pair{"10675199.00:00:00", "refused"}, std::pair{"3651.00:00:00", "refused"},
                                              std::pair{"3650.00:00:00", "none"}}) {
        const auto answer = call("IMonitorSettingsCommands", "SetRetentionAsync",
                                 MonitorSettingsCommandsRelayClient::Contract::SetRetentionAsync,
                                 std::string("{\"retention\":\"") + retention + "\"}");
        EXPECT_EQ(code(answer), expected) << retention << ": " << answer.GetRawText();
    }
    EXPECT_EQ(call("IMonitorSettingsCommands", "GetRetentionAsync",
                   MonitorSettingsCommandsRelayClient::Contract::GetRetentionAsync, "{}")
                  .GetProperty("value")
                  .GetString(),
              "3650.00:00:00");
}

} // namespace
