/*
 * Drives the data factory relay clients against a recording transport, checking both what they
 * send and how they read the answer. A table lists one row per operation. For a row the test
 * scripts the reply, runs the call to its end, then compares the recorded module, port, operation,
 * contract and argument text. A second test scripts faults instead and checks which exception type
 * reaches the caller. The last one checks the order and the count of the ports that registration
 * adds. A new transport and new clients are built for each test, so a scripted reply or fault
 * never carries over.
 */
#include "TestSupport/RecordingTransport.h"

#include "DataFactory/Application/AlertCommandsRelayClient.h"
#include "DataFactory/Application/AlertStoreReadsRelayClient.h"
#include "DataFactory/Application/DataFactoryExceptions.h"
#include "DataFactory/Application/DataFactoryRelayRegistration.h"
#include "DataFactory/Application/DatasetStoreReadsRelayClient.h"
#include "DataFactory/Application/LinkedServiceCommandsRelayClient.h"
#include "DataFactory/Application/LinkedServiceStoreReadsRelayClient.h"
#include "DataFactory/Application/MonitoringStoreReadsRelayClient.h"
#include "DataFactory/Application/NotebookStoreRelayClient.h"
#include "DataFactory/Application/PipelineCommandsRelayClient.h"
#include "DataFactory/Application/PipelineGraphStoreReadsRelayClient.h"
#include "DataFactory/Application/PipelineStoreReadsRelayClient.h"
#include "DataFactory/Application/RunStarterRelayClient.h"
#include "DataFactory/Application/TriggerCommandsRelayClient.h"
#include "DataFactory/Application/TriggerStoreReadsRelayClient.h"

#include "Application/Relay/RelayException.h"

#include "vt/exception.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace ziverur_tests;
using namespace Vantrel::DataFactory::Application;
using Vantrel::Application::Relay::RelayException;
using Vantrel::Application::Relay::RelayFault;

// Builds a fault whose code is the same for all cases here, so the type string is what separates
// one refusal from another. The message matters to a single case, which passes an empty one.
RelayFault Refused(const std::string& type, std::string message = "Not now.") {
    return {.Code = "refused", .Message = std::move(message), .Type = type};
}

// Holds one client per port, thirteen in all, built over the same relay so that a single transport
// records whatever they send. Members are constructed in the order of their declaration, whatever
// the initializer list says, so keep the two lists in step when adding a client.
struct Clients {
    explicit Clients(const std::shared_ptr<Vantrel::Application::Relay::RelayClient>& relay)
        : PipelineCommands(relay), TriggerCommands(relay), AlertCommands(relay), LinkedServiceCommands(relay),
          TriggerReads(relay), PipelineReads(relay), Notebooks(relay), Monitoring(relay), Runs(relay),
          LinkedServiceReads(relay), Datasets(relay), Graphs(relay), Alerts(relay) {}
    PipelineCommandsRelayClient PipelineCommands;
    TriggerCommandsRelayClient TriggerCommands;
    AlertCommandsRelayClient AlertCommands;
    LinkedServiceCommandsRelayClient LinkedServiceCommands;
    TriggerStoreReadsRelayClient TriggerReads;
    PipelineStoreReadsRelayClient PipelineReads;
    NotebookStoreRelayClient Notebooks;
    MonitoringStoreReadsRelayClient Monitoring;
    RunStarterRelayClient Runs;
    LinkedServiceStoreReadsRelayClient LinkedServiceReads;
    DatasetStoreReadsRelayClient Datasets;
    PipelineGraphStoreReadsRelayClient Graphs;
    AlertStoreReadsRelayClient Alerts;
};

// One row of the operation table. The pointers and the view own nothing: they refer to string
// literals and to the clients' contract constants, which must outlive the row.
struct Operation {
    const char* Port;
    const char* Name;
    std::string_view Contract;
    // Compared as a whole string with what the client sent. Key order, spacing and written nulls
    // all count, so a renamed or reordered field fails the row.
    const char* Args;
    // The install's answer.
    const char* Reply;
    // Runs the operation and waits for its result. Expectations on the decoded reply live in here,
    // because the result type differs from row to row.
    std::function<void(Clients&)> Call;
};

class DataFactoryPorts : public ::testing::Test {
protected:
    // Must stay above the clients, whose initializer reads relay.Client. Members are built top to
    // bottom and destroyed in reverse, so the clients also go away first.
    RecordingRelay relay;
    Clients clients{relay.Client};
};

TEST_F(DataFactoryPorts, EveryOperationIsOneCallWithItsContractAndArgumentKeys) {
    // A single draft node without edges is both a root and a tail. The expected arguments
    // therefore carry "roots":["a"] and "tails":["a"], and "isDraft":true, although none of the
    // three is set here: they are derived from the graph and still sent.
    PipelineGraph graph{
        .PipelineId = "sales",
        .Nodes = {ActivityNode{.Id = "a", .Title = "Load", .Kind = "Copy", .Owner = ActivityOwner::Draft}},
        .Edges = vt::ReadOnlyList<ActivityEdge>::Empty(),
        .TriggerLabel = "nightly"};
    // Leaves the recurrence and both fire times unset to pin how they are sent: an empty string
    // for the first and explicit nulls for the others, not missing keys. The Manual kind travels
    // as the number 3.
    TriggerSummary trigger{.Id = "nightly",
                           .Kind = TriggerKind::Manual,
                           .Enabled = true,
                           .Pipelines = vt::ReadOnlyList<std::string>{"sales"}};
    // Two of the lambdas capture graph and trigger by reference, so the table must not outlive
    // those locals. Replies are as small as the decoder accepts, which also tests the defaults. In
    // the freshness row an age of two hours against a cadence of one hour must give the verdict
    // "Ageing", which the reply does not contain.
    std::vector<Operation> operations = {
        {"IPipelineCommands", "CreateAsync", PipelineCommandsRelayClient::Contract::CreateAsync,
         R"({"name":"sales","description":""})", R"({"created":null,"error":"No."})",
         [](Clients& c) { c.PipelineCommands.CreateAsync("sales", "").GetResult(); }},
        {"IPipelineCommands", "PublishAllAsync", PipelineCommandsRelayClient::Contract::PublishAllAsync, "{}",
         "3", [](Clients& c) { EXPECT_EQ(c.PipelineCommands.PublishAllAsync().GetResult(), 3); }},
        {"IPipelineCommands", "DeleteAsync", PipelineCommandsRelayClient::Contract::DeleteAsync,
         R"({"pipelineId":"sales"})", "null",
         [](Clients& c) { c.PipelineCommands.DeleteAsync("sales").GetResult(); }},
        {"IPipelineCommands", "SaveGraphAsync", PipelineCommandsRelayClient::Contract::SaveGraphAsync,
         R"({"graph":{"pipelineId":"sales","nodes":[{"id":"a","title":"Load","kind":"Copy","owner":1,"className":"",)"
         R"("lines":0,"inputDataset":null,"outputDataset":null,"isDraft":true}],"edges":[],"triggerLabel":"nightly",)"
         R"("roots":["a"],"tails":["a"]}})",
         "null", [&](Clients& c) { c.PipelineCommands.SaveGraphAsync(graph).GetResult(); }},
        {"ITriggerCommands", "SaveAsync", TriggerCommandsRelayClient::Contract::SaveAsync,
         R"({"trigger":{"id":"nightly","kind":3,"recurrence":"","enabled":true,"pipelines":["sales"],)"
         R"("nextFire":null,"lastFire":null}})",
         R"({"id":"nightly","kind":3})",
         [&](Clients& c) { c.TriggerCommands.SaveAsync(trigger).GetResult(); }},
        {"ITriggerCommands", "SetEnabledAsync", TriggerCommandsRelayClient::Contract::SetEnabledAsync,
         R"({"triggerId":"nightly","enabled":false})", "null",
         [](Clients& c) { c.TriggerCommands.SetEnabledAsync("nightly", false).GetResult(); }},
        {"ITriggerCommands", "DeleteAsync", TriggerCommandsRelayClient::Contract::DeleteAsync,
         R"({"triggerId":"nightly"})", "null",
         [](Clients& c) { c.TriggerCommands.DeleteAsync("nightly").GetResult(); }},
        {"IAlertCommands", "SetAcknowledgedAsync", AlertCommandsRelayClient::Contract::SetAcknowledgedAsync,
         R"({"alertId":"al-1","acknowledged":true})", "null",
         [](Clients& c) { c.AlertCommands.SetAcknowledgedAsync("al-1", true).GetResult(); }},
        {"ILinkedServiceCommands", "TestAsync", LinkedServiceCommandsRelayClient::Contract::TestAsync,
         R"({"serviceId":"sftp"})", "1",
         [](Clients& c) {
             // The reply is the bare number 1, so this pins the numeric value of the enum member
             // as well as the decoding.
             EXPECT_EQ(c.LinkedServiceCommands.TestAsync("sftp").GetResult(), ServiceHealth::Unreachable);
         }},
        {"ILinkedServiceCommands", "TestAllAsync", LinkedServiceCommandsRelayClient::Contract::TestAllAsync,
         "{}", R"({"reachable":2,"total":3})",
         [](Clients& c) { EXPECT_EQ(c.LinkedServiceCommands.TestAllAsync().GetResult().Total, 3); }},
        {"ITriggerStoreReads", "ListAsync", TriggerStoreReadsRelayClient::Contract::ListAsync, "{}", "[]",
         [](Clients& c) { c.TriggerReads.ListAsync().GetResult(); }},
        {"ITriggerStoreReads", "DetailAsync", TriggerStoreReadsRelayClient::Contract::DetailAsync,
         R"({"id":"nightly"})", "null",
         [](Clients& c) { EXPECT_FALSE(c.TriggerReads.DetailAsync("nightly").GetResult().has_value()); }},
        {"IPipelineStoreReads", "ListAsync", PipelineStoreReadsRelayClient::Contract::ListAsync, "{}", "[]",
         [](Clients& c) { c.PipelineReads.ListAsync().GetResult(); }},
        {"IPipelineStoreReads", "DetailAsync", PipelineStoreReadsRelayClient::Contract::DetailAsync,
         R"({"id":"sales"})", R"({"id":"sales","timeout":"1.02:03:04.5000000"})",
         [](Clients& c) {
             auto detail = c.PipelineReads.DetailAsync("sales").GetResult();
             // A fatal assertion returns from the lambda alone. It keeps the next line from
             // reading an empty optional, while the loop goes on to the checks on the recorded
             // call and to the remaining rows.
             ASSERT_TRUE(detail.has_value());
             // The text reads as days, hours, minutes, seconds and a seven-digit fraction.
             // "1.02:03:04.5000000" is 1 day, 2 hours, 3 minutes, 4 seconds and .5000000 of a
             // second, which is 500 milliseconds.
             EXPECT_EQ(detail->Timeout, vt::TimeSpan(1, 2, 3, 4, 500));
         }},
        {"IPipelineStoreReads", "DirtyAsync", PipelineStoreReadsRelayClient::Contract::DirtyAsync, "{}",
         R"(["sales"])", [](Clients& c) { EXPECT_EQ(c.PipelineReads.DirtyAsync().GetResult().size(), 1u); }},
        {"INotebookStore", "ListAsync", NotebookStoreRelayClient::Contract::ListAsync, "{}", "[]",
         [](Clients& c) { c.Notebooks.ListAsync().GetResult(); }},
        {"INotebookStore", "DocumentAsync", NotebookStoreRelayClient::Contract::DocumentAsync,
         R"({"id":"nb-1"})", "null",
         [](Clients& c) { EXPECT_FALSE(c.Notebooks.DocumentAsync("nb-1").GetResult()); }},
        {"INotebookStore", "SnippetsAsync", NotebookStoreRelayClient::Contract::SnippetsAsync, "{}", "[]",
         [](Clients& c) { c.Notebooks.SnippetsAsync().GetResult(); }},
        {"INotebookStore", "ConnectionsAsync", NotebookStoreRelayClient::Contract::ConnectionsAsync, "{}",
         R"(["warehouse"])", [](Clients& c) { c.Notebooks.ConnectionsAsync().GetResult(); }},
        {"IMonitoringStoreReads", "ClockAsync", MonitoringStoreReadsRelayClient::Contract::ClockAsync, "{}",
         R"("2026-03-01T08:30:00+01:00")",
         [](Clients& c) {
             // The offset of the answer must survive decoding. A client that turned 08:30+01:00
             // into 07:30 UTC would name the same instant but fail here.
             EXPECT_EQ(c.Monitoring.ClockAsync().GetResult().Offset(), vt::TimeSpan::FromHours(1));
         }},
        {"IMonitoringStoreReads", "RunsAsync", MonitoringStoreReadsRelayClient::Contract::RunsAsync, "{}",
         "[]", [](Clients& c) { c.Monitoring.RunsAsync().GetResult(); }},
        {"IMonitoringStoreReads", "FreshnessAsync", MonitoringStoreReadsRelayClient::Contract::FreshnessAsync,
         "{}", R"([{"datasetId":"orders","age":"02:00:00","cadence":"01:00:00"}])",
         [](Clients& c) { EXPECT_EQ(c.Monitoring.FreshnessAsync().GetResult()[0].Verdict(), "Ageing"); }},
        {"IMonitoringStoreReads", "RunAsync", MonitoringStoreReadsRelayClient::Contract::RunAsync,
         R"({"id":"run-1"})", R"({"id":"run-1"})",
         [](Clients& c) {
             auto run = c.Monitoring.RunAsync("run-1").GetResult();
             ASSERT_TRUE(run.has_value());
             // The reply holds nothing but an id, so "Manual" is the value a run gets when
             // "startedBy" is absent. The missing window must likewise decode to an empty optional
             // rather than fail.
             EXPECT_EQ(run->StartedBy, "Manual");
             EXPECT_FALSE(run->Window.has_value());
         }},
        {"IRunStarter", "StartAsync", RunStarterRelayClient::Contract::StartAsync,
         R"({"pipelineId":"sales","startedBy":"Agent"})", R"({"id":"run-2","startedBy":"Agent"})",
         [](Clients& c) { EXPECT_EQ(c.Runs.StartAsync("sales", "Agent").GetResult().Id, "run-2"); }},
        {"IRunStarter", "RerunFromFailedAsync", RunStarterRelayClient::Contract::RerunFromFailedAsync,
         R"({"runId":"run-1"})", R"({"id":"run-3"})",
         [](Clients& c) { c.Runs.RerunFromFailedAsync("run-1").GetResult(); }},
        {"ILinkedServiceStoreReads", "ListAsync", LinkedServiceStoreReadsRelayClient::Contract::ListAsync,
         "{}", "[]", [](Clients& c) { c.LinkedServiceReads.ListAsync().GetResult(); }},
        {"ILinkedServiceStoreReads", "DetailAsync", LinkedServiceStoreReadsRelayClient::Contract::DetailAsync,
         R"({"id":"sftp"})", "null",
         [](Clients& c) { c.LinkedServiceReads.DetailAsync("sftp").GetResult(); }},
        {"IDatasetStoreReads", "ListAsync", DatasetStoreReadsRelayClient::Contract::ListAsync, "{}", "[]",
         [](Clients& c) { c.Datasets.ListAsync().GetResult(); }},
        {"IDatasetStoreReads", "DetailAsync", DatasetStoreReadsRelayClient::Contract::DetailAsync,
         R"({"id":"orders"})", R"({"id":"orders","schema":[{"name":"a","type":"int","depth":0}]})",
         [](Clients& c) {
             auto detail = c.Datasets.DetailAsync("orders").GetResult();
             ASSERT_TRUE(detail.has_value());
             // A schema of one column at depth 0 has nothing nested below it, so the column must
             // report no children. The reply has no key for this.
             EXPECT_FALSE(detail->Schema[0].HasChildren());
         }},
        {"IDatasetStoreReads", "UsedInAsync", DatasetStoreReadsRelayClient::Contract::UsedInAsync,
         R"({"id":"orders"})", "[]", [](Clients& c) { c.Datasets.UsedInAsync("orders").GetResult(); }},
        {"IPipelineGraphStoreReads", "GraphAsync", PipelineGraphStoreReadsRelayClient::Contract::GraphAsync,
         R"({"pipelineId":"sales"})", "null",
         [](Clients& c) { EXPECT_FALSE(c.Graphs.GraphAsync("sales").GetResult().has_value()); }},
        {"IAlertStoreReads", "ListAsync", AlertStoreReadsRelayClient::Contract::ListAsync, "{}", "[]",
         [](Clients& c) { c.Alerts.ListAsync().GetResult(); }},
    };
    // Guards the table against a row lost or added by accident. Raise the number together with the
    // table when a port gains an operation.
    EXPECT_EQ(operations.size(), 32u);
    for (const auto& operation : operations) {
        // The expectations below are shared by all rows, so the trace is what tells which port and
        // operation failed. It also covers the expectations inside the lambda, and ends with the
        // iteration.
        SCOPED_TRACE(std::string(operation.Port) + "." + operation.Name);
        // The reply has to be in place before the call, because the lambda blocks on the result.
        // The recorded call can be read only afterwards.
        relay.Transport->Value(operation.Port, operation.Name, operation.Reply);
        operation.Call(clients);
        auto call = relay.Transport->Last();
        EXPECT_EQ(call.Module, "datafactory");
        EXPECT_EQ(call.Port, operation.Port);
        EXPECT_EQ(call.Operation, operation.Name);
        EXPECT_EQ(call.Contract, operation.Contract);
        EXPECT_EQ(call.ArgsJson, operation.Args);
    }
}

// The mapping depends on the port and operation as well as on the type name. A type that one
// operation turns into its own exception must stay a RelayException on an operation that does not
// declare it.
TEST_F(DataFactoryPorts, RefusalsBecomeTheModulesExceptionsOnlyWhereThePortMapsThem) {
    relay.Transport->Fault("IRunStarter", "StartAsync",
                           Refused("Vantrel.DataFactory.Application.Monitoring.RunNotRerunnableException"));
    // GetResult is part of the checked expression, so the case holds whether the fault surfaces
    // when the call is made or when its result is taken.
    EXPECT_THROW(clients.Runs.StartAsync("sales", "Manual").GetResult(), RunNotRerunnableException);

    relay.Transport->Fault("IRunStarter", "RerunFromFailedAsync",
                           Refused("Vantrel.DataFactory.Application.Monitoring.PipelineNotFoundException"));
    EXPECT_THROW(clients.Runs.RerunFromFailedAsync("run-1").GetResult(), PipelineNotFoundException);

    relay.Transport->Fault("IPipelineCommands", "DeleteAsync",
                           Refused("Vantrel.DataFactory.Application.Monitoring.RunNotRerunnableException"));
    // The same type name was mapped for StartAsync above. DeleteAsync on the pipeline commands
    // does not map it, so the general exception comes through.
    EXPECT_THROW(clients.PipelineCommands.DeleteAsync("sales").GetResult(), RelayException);

    relay.Transport->Fault("IPipelineCommands", "PublishAllAsync",
                           Refused("Vantrel.DataFactory.Application.DataFactoryRefusedException", ""));
    // EXPECT_THROW would check the type but not hand over the exception, and this case is about
    // its message. FAIL covers the path on which nothing is thrown.
    try {
        clients.PipelineCommands.PublishAllAsync().GetResult();
        FAIL() << "no refusal";
    } catch (const DataFactoryRefusedException& refused) {
        // A refusal with an empty message must not reach the user as an empty text. The expected
        // sentence is the one .NET gives an InvalidOperationException by default.
        EXPECT_EQ(std::string(refused.Message()),
                  "Operation is not valid due to the current state of the object.");
    }

    relay.Transport->Fault("ITriggerCommands", "DeleteAsync",
                           Refused("vantrel.datafactory.application.datafactoryrefusedexception"));
    // The name differs from the one PublishAllAsync maps above only in its letter case, so type
    // names are matched exactly and this one stays unmapped.
    EXPECT_THROW(clients.TriggerCommands.DeleteAsync("nightly").GetResult(), RelayException);

    relay.Transport->Fault("IAlertCommands", "SetAcknowledgedAsync",
                           Refused("Vantrel.DataFactory.Application.DataFactoryRefusedException"));
    // Here the type name is spelled as in the PublishAllAsync case, but the acknowledge operation
    // does not translate it. Callers of this port have to expect a RelayException.
    EXPECT_THROW(clients.AlertCommands.SetAcknowledgedAsync("al-1", true).GetResult(), RelayException);
}

TEST_F(DataFactoryPorts, TheClientsAreRegisteredInTheInstallsOrder) {
    // The order is part of the contract, not just the set of names, so a new port belongs at its
    // place in the list. The extra parentheses around the expected vector keep the commas in its
    // braces from splitting the macro's arguments.
    EXPECT_EQ(std::vector<std::string_view>(DataFactoryRelayRegistration::PortNames()),
              (std::vector<std::string_view>{
                  "IAlertStoreReads", "IPipelineGraphStoreReads", "IDatasetStoreReads", "IAlertCommands",
                  "ILinkedServiceCommands", "IPipelineCommands", "ITriggerCommands",
                  "ILinkedServiceStoreReads", "IMonitoringStoreReads", "IRunStarter", "INotebookStore",
                  "IPipelineStoreReads", "ITriggerStoreReads"}));
    vt::ServiceCollection services;
    // A null relay is rejected with an exception. The same collection is used again below, so the
    // count of 13 also shows that the failed call left no descriptors behind.
    EXPECT_THROW(DataFactoryRelayRegistration::AddRelayedDatafactoryPorts(services, nullptr),
                 vt::ArgumentNullException);
    DataFactoryRelayRegistration::AddRelayedDatafactoryPorts(services, relay.Client);
    // One descriptor per port name in the list above. More would mean that registration adds
    // helper services as well, fewer that a client was left out.
    EXPECT_EQ(services.Descriptors().size(), 13u);
}

} // namespace
