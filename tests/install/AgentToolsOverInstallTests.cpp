// The accounting, communications, monitor and data factory tools of chat agents, called as an agent calls
// them (by name, with JSON arguments) against the local install program and its demo company.

#include "TempDirectory.h"
#include "TestSupport/InstallSession.h"

#include "Accounting/Agents/AccountingToolset.h"
#include "Accounting/Application/AccountingClientRegistration.h"
#include "Accounting/Application/InvoiceQueriesRelayClient.h"
#include "Chat/Runtime/Agents/AgentToolAssembly.h"
#include "Chat/Runtime/Agents/ApprovalPolicy.h"
#include "Communications/Agents/CommunicationsToolset.h"
#include "Communications/Application/CommunicationsRegistration.h"
#include "DataFactory/Agents/DataFactoryToolset.h"
#include "DataFactory/Application/DataFactoryRegistration.h"
#include "Monitor/Agents/MonitorToolset.h"
#include "Monitor/Application/MonitorClientRegistration.h"

#include "vt/exception.h"
#include "vt/json_reader.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace vt::testing::install;
using Vantrel::Chat::AgentTool;
using Vantrel::Chat::AgentToolAssembly;
using Vantrel::Chat::IAgentToolSource;

// Splits text at each '\n' and keeps empty pieces, so the result always has at least one element:
// "" gives one empty line, and "a\n" gives "a" and "". The tests rely on this when they read
// element 0, and an exact count such as 20 also proves that the answer has no closing newline.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // The comparison must be <= and not <: for "a\n" the second round begins with start equal to
    // the size, and that round adds the empty last piece. Text without a closing newline leaves
    // start at size + 1, which ends the loop.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Runs the tools of four modules against one install process that the whole suite shares. What a
// test changes there (a paid invoice, a resolved fault, a started run, an acknowledged alert)
// stays for the tests after it, so a new test must not disturb the counts and rows that others
// expect.
class AgentToolsOverInstall : public ::testing::Test {
protected:
    // Runs once before the first test. The order matters: the install lives in a folder of the
    // temporary directory, signing in needs the running install, and all registrations must be in
    // the collection before the provider is built from it.
    static void SetUpTestSuite() {
        s_temp = new vt::testing::TempDirectory();
        s_install = new InstallProcess(s_temp->Path() / "install");
        // One sign-in serves the suite: the clients of all four modules are registered with this
        // same relay, so every tool call reaches the install as the same user.
        auto relay = Relay(*s_install, SignIn(*s_install).Access);
        vt::ServiceCollection services;
        Vantrel::Accounting::Application::AccountingClientRegistration::AddAccountingClient(services, relay);
        Vantrel::Communications::Application::CommunicationsClientRegistration::AddCommunicationsClient(
            services, relay);
        Vantrel::Monitor::Application::AddMonitorClient(services, relay);
        Vantrel::Accounting::Agents::AddAccountingAgentTools(services);
        Vantrel::Communications::Agents::AddCommunicationsAgentTools(services);
        Vantrel::Monitor::Agents::AddMonitorAgentTools(services);
        Vantrel::Monitor::Agents::AddMonitorAgentTools(services);
        Vantrel::DataFactory::Application::DataFactoryRegistration::AddDataFactoryClient(services, relay);
        Vantrel::DataFactory::Application::DataFactoryRegistration::AddDataFactoryViews(services);
        Vantrel::DataFactory::Agents::AddDataFactoryAgentTools(services);
        // The shared pointer itself sits on the heap, so TearDownTestSuite decides when this
        // reference goes, rather than the destruction of statics at program exit.
        s_provider = new std::shared_ptr<vt::IServiceProvider>(services.BuildServiceProvider());
        s_relay = new std::shared_ptr<Vantrel::Application::Relay::RelayClient>(relay);
    }
    // Takes things down in the reverse order of their creation: the client side goes before the
    // install it talks to, and the install before the directory that holds its folder.
    static void TearDownTestSuite() {
        delete s_relay;
        delete s_provider;
        delete s_install;
        delete s_temp;
    }

    static std::vector<std::shared_ptr<IAgentToolSource>> Sources() {
        return (*s_provider)->GetServices<IAgentToolSource>();
    }
    // Every module tool, as an agent without restrictions gets them.
    static std::vector<AgentTool> Tools() {
        // Passes the name of every contributed grant instead of relying on the defaults, because
        // the tools that write are off by default and would otherwise be out of reach for Call.
        AgentToolAssembly assembly(Sources());
        std::vector<std::string> all;
        for (const auto& grant : assembly.ContributedGrants())
            all.push_back(grant.Name);
        return assembly.Assemble(nullptr, vt::ReadOnlyList<std::string>(all), {});
    }
    // Finds the tool by its exact name, waits for its result and returns the JSON string it
    // answers with. An exception from the tool passes through to the test, which is how the tests
    // tell a thrown refusal from one that is answered as text.
    static std::string Call(const std::string& name, const std::string& arguments = "{}") {
        for (const auto& tool : Tools())
            if (tool.Name == name) {
                // The tests put numbers and ids into the arguments by joining strings without
                // escaping, so such a value must not hold a quote or a backslash.
                auto output = tool.Function->InvokeAsync(vt::json::Parse(arguments), {}).GetResult();
                return output.Json.GetString();
            }
        // A misspelt or renamed tool stops the test here, so it cannot pass for an empty answer.
        throw std::runtime_error("no tool " + name);
    }

    // Set only between SetUpTestSuite and TearDownTestSuite. They are static because GoogleTest
    // makes a new fixture object for each test, while the install has to outlive them.
    static vt::testing::TempDirectory* s_temp;
    static InstallProcess* s_install;
    static std::shared_ptr<vt::IServiceProvider>* s_provider;
    static std::shared_ptr<Vantrel::Application::Relay::RelayClient>* s_relay;
};

vt::testing::TempDirectory* AgentToolsOverInstall::s_temp = nullptr;
InstallProcess* AgentToolsOverInstall::s_install = nullptr;
std::shared_ptr<vt::IServiceProvider>* AgentToolsOverInstall::s_provider = nullptr;
std::shared_ptr<Vantrel::Application::Relay::RelayClient>* AgentToolsOverInstall::s_relay = nullptr;

TEST_F(AgentToolsOverInstall, EachModuleListsItsToolsWithTheirRisksAndQuestions) {
    AgentToolAssembly assembly(Sources());
    std::vector<std::string> modules;
    for (const auto& row : assembly.Modules())
        modules.push_back(row.ModuleId);
    // The expected order is the order in which SetUpTestSuite adds the modules' tools.
    EXPECT_EQ(modules, (std::vector<std::string>{"accounting", "communications", "monitor", "datafactory"}));
    // The total over all four modules: adding or removing a tool in any of them means changing
    // this number.
    ASSERT_EQ(assembly.ContributedGrants().size(), 22u);
    for (const auto& grant : assembly.ContributedGrants()) {
        // A tool that changes nothing asks nothing and is on by default, except the statement runner.
        if (grant.Risk == "read-only") {
            EXPECT_FALSE(grant.ApprovalQuestion) << grant.Name;
            // Checks both directions at once: run_accounting_report must be off by default, and
            // every other read-only tool must be on.
            EXPECT_EQ(grant.DefaultEnabled, grant.Name != "run_accounting_report") << grant.Name;
        } else {
            EXPECT_FALSE(grant.DefaultEnabled) << grant.Name;
        }
    }
    // The irreversible and the outward tools are declared destructive, so auto mode leaves them to the
    // user; a run that nobody watches refuses every tool that writes.
    using Vantrel::Chat::ApprovalPolicy;
    using Vantrel::Chat::ApprovalSettlement;
    using Vantrel::Chat::ChatInteractionMode;
    for (const auto& tool : Tools()) {
        if (!tool.ApprovalQuestion) continue;
        // Builds the request from the tool's own question, risk and destructive flag, with a
        // made-up argument, so the policy is tested on what the tools really declare.
        Vantrel::Chat::ChatApproval asked(*tool.ApprovalQuestion + " (" + tool.Name + " number: x)",
                                          tool.Name, tool.Risk, tool.Destructive);
        bool destructive = tool.Name == "void_invoice" || tool.Name == "send_message" ||
                           tool.Name == "approve_bill" || tool.Name == "trigger_pipeline";
        // Compares in both directions, so a tool newly marked destructive fails here until its
        // name joins the list above, just as one of the four does when it loses the mark.
        EXPECT_EQ(tool.Destructive, destructive) << tool.Name;
        EXPECT_EQ(ApprovalPolicy::Settle(asked, ChatInteractionMode::Auto, false),
                  destructive ? ApprovalSettlement::Ask : ApprovalSettlement::Approve)
            << tool.Name;
        // With the last argument true, the same request is denied even for a tool that auto mode
        // approved a moment ago.
        EXPECT_EQ(ApprovalPolicy::Settle(asked, ChatInteractionMode::Auto, true), ApprovalSettlement::Deny);
        EXPECT_TRUE(tool.ApprovalQuestion->ends_with(" — allow " + tool.Name + "?")) << tool.Name;
    }
    auto unattended = ApprovalPolicy::ForUnattendedRun(Tools());
    auto acknowledge = std::find_if(unattended.begin(), unattended.end(),
                                    [](const AgentTool& t) { return t.Name == "acknowledge_fault"; });
    // Must be an ASSERT, as the iterator is dereferenced next. It also shows that the unattended
    // list still offers the tool; only calling it yields the refusal, as text and not as an
    // exception.
    ASSERT_NE(acknowledge, unattended.end());
    EXPECT_NE(acknowledge->Function->InvokeAsync(vt::json::Parse(R"({"fingerprint":"f"})"), {})
                  .GetResult()
                  .Json.GetString()
                  .find("nobody to approve it"),
              std::string::npos);
}

TEST_F(AgentToolsOverInstall, AccountingReadsAndCommandsGoToTheInstall) {
    auto overdue = Lines(Call("list_invoices", R"({"filter":"OVERDUE"})"));
    // Holds only while no overdue invoice has been paid, so the payment comes at the end of this
    // test.
    EXPECT_EQ(overdue.size(), 20u);
    EXPECT_TRUE(std::ranges::all_of(overdue, [](const std::string& l) { return l.ends_with("  Overdue"); }));
    // A filter may also be given as its position, counted from zero, in the list of the message
    // below: all 0, draft 1, sent 2, overdue 3.
    EXPECT_EQ(Call("list_invoices", R"({"filter":3})"), Call("list_invoices", R"({"filter":"overdue"})"));
    EXPECT_EQ(Call("list_invoices", R"({"filter":"late"})"),
              "Unknown filter 'late'. One of: all, draft, sent, overdue, paid.");
    EXPECT_GE(Lines(Call("list_invoices")).size(), 300u);

    std::string totals = Call("invoice_totals");
    EXPECT_TRUE(totals.starts_with("Outstanding ")) << totals;
    EXPECT_NE(totals.find(" · 20 overdue worth "), std::string::npos) << totals;

    // Columns are set apart by two spaces, so the text before the first pair is the invoice
    // number.
    std::string number = overdue[0].substr(0, overdue[0].find("  "));
    auto invoice = Lines(Call("read_invoice", R"({"number":")" + number + R"("})"));
    ASSERT_GE(invoice.size(), 3u);
    EXPECT_EQ(invoice[0], overdue[0]);
    EXPECT_TRUE(invoice[1].starts_with("Issued ")) << invoice[1];
    EXPECT_TRUE(invoice[2].starts_with("  ")) << invoice[2];
    // An unknown invoice number throws, whereas approve_bill at the end of this test answers an
    // unknown bill with a sentence.
    EXPECT_THROW(Call("read_invoice", R"({"number":"INV-0"})"), vt::KeyNotFoundException);

    auto dashboard = Lines(Call("accounting_dashboard"));
    ASSERT_GE(dashboard.size(), 3u);
    EXPECT_TRUE(dashboard[0].starts_with("Book: "));
    EXPECT_TRUE(dashboard[1].starts_with("Cash ")) << dashboard[1];
    EXPECT_TRUE(dashboard[2].starts_with("Net income ")) << dashboard[2];

    // "Net income " is 11 characters long, so substr(11, 8) takes the eight characters after it,
    // the period as the dashboard writes it.
    auto report = Lines(Call("run_accounting_report", R"({"statement":"trialbalance","period":")" +
                                                          dashboard[2].substr(11, 8) + R"("})"));
    // No basis was passed, so the heading shows that accrual is the default.
    EXPECT_NE(report[0].find("Accrual"), std::string::npos) << report[0];
    EXPECT_GT(report.size(), 1u);
    // Statement and basis are both wrong here and the answer names the statement, so the statement
    // is checked first.
    EXPECT_EQ(Call("run_accounting_report", R"({"statement":"","period":"x","basis":"bad"})"),
              "Unknown statement ''. One of: profitandloss, balancesheet, trialbalance.");
    EXPECT_EQ(Call("run_accounting_report", R"({"statement":"balancesheet","period":"x","basis":"bad"})"),
              "Unknown basis 'bad'. One of: accrual, cash.");

    // Paying an overdue invoice in full settles it; voiding it then is refused by the install.
    std::string outstanding = overdue[0].substr(overdue[0].find("outstanding ") + 12);
    // Cuts the amount at the next column gap. It goes into the JSON below without quotes, so the
    // row has to print it as a plain number.
    outstanding = outstanding.substr(0, outstanding.find("  "));
    EXPECT_EQ(
        Call("record_invoice_payment", R"({"number":")" + number + R"(","amount":)" + outstanding + "}"),
        "Recorded " + outstanding + " against " + number + " — now Paid, outstanding 0.00.");
    std::string voided = Call("void_invoice", R"({"number":")" + number + R"("})");
    EXPECT_FALSE(voided.ends_with(" is now Void.")) << voided;

    EXPECT_EQ(Call("approve_bill", R"({"number":"b-nothing"})"), "No bill numbered 'b-nothing'.");
}

TEST_F(AgentToolsOverInstall, MessagesAreListedSummarisedAndSentAsTheAgent) {
    EXPECT_EQ(Call("list_messages", R"({"state":"BOUNCED"})"), Call("list_messages", R"({"state":2})"));
    // One row a message, each starting with its time (a response may run over lines).
    auto bounced = Lines(Call("list_messages", R"({"state":"bounced"})"));
    // Counts only lines that start with a year's "20", since counting every line would take the
    // extra lines of a long response for messages. The list stops at 100 messages.
    EXPECT_LE(std::ranges::count_if(bounced, [](const std::string& l) { return l.starts_with("20"); }), 100);
    EXPECT_NE(bounced[0].find("  [Bounced] "), std::string::npos) << bounced[0];
    EXPECT_EQ(Call("list_messages", R"({"state":"sent"})"),
              "Unknown state 'sent'. One of: queued, delivered, bounced, failed.");
    EXPECT_EQ(Call("comms_overview", R"({"period":"year"})"),
              "Unknown period 'year'. One of: day, week, month.");
    EXPECT_FALSE(Call("comms_overview").empty());

    std::string sent =
        Call("send_message", R"({"to":"ops@example.com","subject":"Agent check","body":"Hello"})");
    ASSERT_TRUE(sent.starts_with("Accepted as ")) << sent;
    auto listed = Call("list_messages", R"({"module":"Agent","search":"Agent check"})");
    EXPECT_NE(listed.find(" Agent → ops@example.com  Agent check"), std::string::npos) << listed;
}

TEST_F(AgentToolsOverInstall, FaultGroupsAreListedCountedAndMarked) {
    auto errors = Call("list_faults", R"({"minLevel":"ERROR"})");
    EXPECT_EQ(errors, Call("list_faults", R"({"minLevel":"error"})"));
    EXPECT_EQ(Call("list_faults", R"({"minLevel":"fatal"})"),
              "Unknown level 'fatal'. One of: warning, error, critical.");
    auto open = Lines(Call("list_faults"));
    EXPECT_FALSE(open.empty());
    EXPECT_TRUE(std::ranges::none_of(open, [](const std::string& l) { return l.ends_with(" · resolved"); }));
    EXPECT_TRUE(Call("fault_counts").starts_with("Open: "));

    std::string fingerprint = open[0].substr(0, open[0].find("  "));
    // The list of occurrences stops at 50 lines for a group.
    EXPECT_LE(Lines(Call("fault_occurrences", R"({"fingerprint":")" + fingerprint + R"("})")).size(), 50u);
    EXPECT_EQ(Call("acknowledge_fault", R"({"fingerprint":")" + fingerprint + R"("})"),
              fingerprint + " acknowledged.");
    EXPECT_EQ(Call("resolve_fault", R"({"fingerprint":")" + fingerprint + R"("})"),
              fingerprint + " resolved. A new occurrence will reopen it.");
    auto after = Call("list_faults");
    // The two spaces belong to the search: they end the fingerprint column, so a longer
    // fingerprint that ends differently is not taken for this one.
    EXPECT_EQ(after.find(fingerprint + "  "), std::string::npos);
}

TEST_F(AgentToolsOverInstall, PipelinesRunsAndAlertsAreReadStartedAndAcknowledgedOnTheInstall) {
    // The demo's pipelines by id, each with its ends, its trigger, its state and its last run.
    const auto pipelines = Lines(Call("list_pipelines"));
    // An ASSERT, because rows 0 and 10 are read by index below.
    ASSERT_EQ(pipelines.size(), 13u);
    EXPECT_TRUE(pipelines[0].starts_with("appointments-feed  partner-sftp \u2192 warehouse-sql  trigger "
                                         "partner-files  [Succeeded]  last run "))
        << pipelines[0];
    EXPECT_EQ(pipelines[10],
              "tariff-archive  warehouse-sql \u2192 archive-blob  trigger month-end  [Paused]  never run");

    // Runs newest first; a failed one says why.
    const auto runs = Lines(Call("pipeline_runs", R"({"pipelineId":"orders-hourly"})"));
    ASSERT_GE(runs.size(), 2u);
    EXPECT_NE(runs[0].find("  [Running] started "), std::string::npos) << runs[0];
    EXPECT_TRUE(std::any_of(runs.begin(), runs.end(), [](const std::string& run) {
        return run.find("[Failed]") != std::string::npos && run.ends_with("(login timeout expired).");
    }));

    // A pipeline that is running already is refused; another one starts, and its run is listed first.
    try {
        (void)Call("trigger_pipeline", R"({"pipelineId":"orders-hourly"})");
        // Reached only when the call returns normally; the refusal is expected as an exception
        // whose message names the pipeline.
        ADD_FAILURE() << "a running pipeline was started again";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("orders-hourly is running already"), std::string::npos)
            << e.what();
    }
    const auto started = Call("trigger_pipeline", R"({"pipelineId":"driver-hours"})");
    EXPECT_TRUE(started.starts_with("Run run-")) << started;
    EXPECT_TRUE(started.ends_with(" started for driver-hours: Running. It executes in the background; "
                                  "pipeline_runs shows how it ends."))
        << started;
    // Skips "Run " (4 characters) and reads up to the next space: in "Run run-7 started" that
    // space is at 9, so 9 - 4 = 5 characters give "run-7".
    const auto id = started.substr(4, started.find(' ', 4) - 4);
    // Checks the id but not the state after it, because the run goes on in the background and may
    // have ended by now.
    EXPECT_TRUE(Lines(Call("pipeline_runs", R"({"pipelineId":"driver-hours"})"))[0].starts_with(id + "  ["));

    // Acknowledging a firing alert moves it among the acknowledged ones on the install.
    const auto firing = Lines(Call("list_alerts"));
    ASSERT_FALSE(firing.empty());
    EXPECT_TRUE(std::none_of(firing.begin(), firing.end(),
                             [](const std::string& alert) { return alert.ends_with(" \u00b7 ack"); }));
    const auto alert = firing[0].substr(0, firing[0].find("  "));
    EXPECT_EQ(Call("acknowledge_alert", R"({"id":")" + alert + R"("})"), alert + " acknowledged.");
    const auto acknowledged = Lines(Call("list_alerts", R"({"filter":"acknowledged"})"));
    // Looks through all rows, as other alerts may have been acknowledged before this one.
    EXPECT_TRUE(std::any_of(acknowledged.begin(), acknowledged.end(), [&](const std::string& row) {
        return row.starts_with(alert + "  ") && row.ends_with(" \u00b7 ack");
    }));
    // Without a filter the list leaves out acknowledged alerts, so it is now exactly one row
    // shorter.
    EXPECT_EQ(Lines(Call("list_alerts")).size(), firing.size() - 1);

    // A linked service is tested by the install, which says why one cannot be reached.
    for (const auto& [service, answer] : std::vector<std::pair<std::string, std::string>>{
             {"warehouse-sql", "warehouse-sql: Reachable."},
             {"partner-sftp",
              "partner-sftp: Unreachable \u2014 The connection timed out after 30 seconds; the "
              "partner's firewall may not admit this install."}})
        EXPECT_EQ(Call("test_linked_service", R"({"id":")" + service + R"("})"), answer);
}

} // namespace
