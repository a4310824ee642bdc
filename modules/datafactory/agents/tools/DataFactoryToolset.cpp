/*
 * Answers a chat agent's tool calls by calling the data factory services and rendering what they
 * return as plain text, one line per row. Tools() builds the descriptors once; each binds a tool
 * name to one of the coroutines below, which share a const set of ports. The listing tools answer
 * with a sentence when nothing is found, and the Row overloads give pipelines and runs their
 * one-line form. Text about an unreachable linked service goes through Redacted before it joins an
 * answer. AddDataFactoryAgentTools registers the toolset with the services it needs.
 */
#include "DataFactory/Agents/DataFactoryToolset.h"

#include "Chat/Runtime/Agents/ModuleTools.h"
#include "Chat/Runtime/Agents/ToolArguments.h"

#include "vt/regex.h"

#include <cmath>

namespace Vantrel::DataFactory::Agents {

namespace {

using namespace Application;
using namespace Chat::ModuleTools;
using Chat::ToolArguments::Text;
using Ports = std::shared_ptr<const DataFactoryPorts>;
using vt::json::Value;

// An acknowledged alert ends in a mark, as in "a1  [Error] sales — Late: no run since noon · ack";
// the id comes first so that the model can hand it to acknowledge_alert.
std::string AlertLine(const Alert& alert) {
    return alert.Id + "  [" + vt::EnumName(alert.Severity) + "] " + alert.Target + " — " + alert.Title +
           ": " + alert.Why + (alert.Acknowledged ? " · ack" : "");
}

// The coroutines here take their arguments by value: the frame then owns them, and the ports stay
// alive across each suspension even if the caller's copies are gone.
vt::Task<std::string> ListPipelines(Ports ports, vt::CancellationToken cancellation) {
    auto result = co_await ports->Pipelines->ListAsync(std::nullopt, cancellation);
    if (result.Rows.empty()) co_return "No pipelines.";
    std::vector<std::string> lines;
    for (const auto& row : result.Rows)
        lines.push_back(DataFactoryToolset::Row(row));
    co_return JoinLines(lines);
}

vt::Task<std::string> PipelineRuns(Ports ports, std::string pipelineId, vt::CancellationToken cancellation) {
    auto runs = co_await ports->Monitoring->RunsForAsync(pipelineId, cancellation);
    if (runs.empty()) co_return "No runs for '" + pipelineId + "'.";
    std::vector<std::string> lines;
    for (const auto& run : runs)
        lines.push_back(DataFactoryToolset::Row(run));
    co_return JoinLines(lines);
}

vt::Task<std::string> ListAlerts(Ports ports, std::optional<std::string> filter,
                                 vt::CancellationToken cancellation) {
    // A blank filter means Firing, while a text that names no member leaves parsed empty. Since
    // the blank case fills parsed, filter is known to hold a text wherever the message below
    // dereferences it.
    std::optional<AlertFilter> parsed = Chat::ToolArguments::IsBlank(filter)
                                            ? std::optional(AlertFilter::Firing)
                                            : ParseMember<AlertFilter>(*filter);
    if (!parsed) co_return "Unknown filter '" + *filter + "'. One of: firing, acknowledged, all.";
    auto alerts = co_await ports->Alerts->ListAsync(*parsed, cancellation);
    if (alerts.empty()) co_return "No alerts match.";
    std::vector<std::string> lines;
    for (const auto& alert : alerts)
        lines.push_back(AlertLine(alert));
    co_return JoinLines(lines);
}

vt::Task<std::string> AcknowledgeAlert(Ports ports, std::string id, vt::CancellationToken cancellation) {
    co_await ports->AlertCommands->SetAcknowledgedAsync(id, true, cancellation);
    co_return id + " acknowledged.";
}

// Answers as soon as the run is started, so the state reported is the one at the start and not the
// outcome; the answer points the model to pipeline_runs for that.
vt::Task<std::string> TriggerPipeline(Ports ports, std::string pipelineId,
                                      vt::CancellationToken cancellation) {
    auto run = co_await ports->Runs->StartAsync(pipelineId, "Agent", cancellation);
    co_return "Run " + run.Id + " started for " + run.PipelineId + ": " + vt::EnumName(run.State) +
        ". It executes in the background; pipeline_runs shows how it ends.";
}

vt::Task<std::string> TestLinkedService(Ports ports, std::string id, vt::CancellationToken cancellation) {
    auto health = co_await ports->LinkedServices->Commands()->TestAsync(id, cancellation);
    std::string answer = id + ": " + vt::EnumName(health);
    // Only an unreachable service has a reason worth a second read. The detail is read after the
    // test because the test is what records the reason on the service.
    if (health != ServiceHealth::Unreachable) co_return answer + ".";
    auto detail = co_await ports->LinkedServices->DetailAsync(id, cancellation);
    // The service may have no detail or no reason by now; the answer then falls back to the bare
    // health.
    if (detail && detail->UnreachableReason)
        co_return answer + " — " + DataFactoryToolset::Redacted(*detail->UnreachableReason);
    co_return answer + ".";
}

} // namespace

// The ports are not checked here, and the tools dereference them directly, so the caller must fill
// in each one.
DataFactoryToolset::DataFactoryToolset(DataFactoryPorts ports)
    : m_ports(std::make_shared<const DataFactoryPorts>(std::move(ports))) {}

std::string DataFactoryToolset::Row(const PipelineSummary& pipeline) {
    return pipeline.Id + "  " + pipeline.Source + " → " + pipeline.Sink + "  trigger " + pipeline.Trigger +
           "  [" + vt::EnumName(pipeline.State) + "]" +
           (pipeline.LastRunAt ? "  last run " + Universal(*pipeline.LastRunAt) : std::string("  never run"));
}

// Optional parts are left out rather than shown empty: the window, the duration, and an error that
// is missing or blank. Seconds are rounded to the nearest whole, so 89.6 becomes "90s", and the
// row count reads "1 row" but "0 rows".
std::string DataFactoryToolset::Row(const RunSummary& run) {
    std::string text = run.Id + "  [" + vt::EnumName(run.State) + "] started " + Universal(run.Started);
    if (run.Window) text += " · window " + Universal(run.Window->Start) + " – " + Universal(run.Window->End);
    if (auto duration = run.Duration())
        text += " · " + std::to_string(static_cast<int64_t>(std::round(duration->TotalSeconds()))) + "s";
    text += " · " + std::to_string(run.RowsMoved) + (run.RowsMoved == 1 ? " row" : " rows");
    if (run.Error && !run.Error->empty()) text += " · " + *run.Error;
    return text;
}

std::string DataFactoryToolset::Redacted(const std::string& text) {
    static const vt::Regex UserInfo(R"(([A-Za-z][A-Za-z0-9+.\-]*://)[^/\s@:]+:[^/\s@]*@)");
    // A quoted value is matched up to its closing quote, so spaces and semicolons inside it go
    // too; an unquoted one ends at a semicolon, comma, space or ampersand. The leading word
    // boundary keeps "monkey=5" from matching as a key.
    static const vt::Regex Named(
        R"(\b(password|passwd|pwd|secret|token|apikey|api[_-]?key|accountkey|sharedaccesskey|access[_-]?key|key)(\s*[=:]\s*)("[^"]*"|'[^']*'|[^;,\s&]+))",
        vt::RegexOptions::IgnoreCase);
    return Named.Replace(UserInfo.Replace(text, "$1***@"), "$1$2***");
}

const std::vector<Chat::AgentToolDescriptor>& DataFactoryToolset::Tools() const {
    // Tools() is const and may be called from several threads, so the list is filled under a once
    // flag. It is not touched afterwards, which keeps the returned reference valid for the life of
    // the toolset.
    std::call_once(m_built, [this] {
        // The handlers capture this shared pointer and not the toolset, so a copied descriptor
        // keeps working on its own.
        Ports ports = m_ports;
        // Names and argument names are what the model calls by, and descriptions and answers
        // mention pipeline_runs, so a rename must cover those texts too. Only trigger_pipeline
        // carries a question to put before it runs.
        m_tools = {
            Descriptor({"list_pipelines",
                        "Lists pipelines: source, sink, trigger, state, last run.",
                        "read-only",
                        true,
                        std::nullopt,
                        {}},
                       [ports](const Value&, vt::CancellationToken c) { return ListPipelines(ports, c); }),
            Descriptor({"pipeline_runs",
                        "The runs of one pipeline, by pipeline id.",
                        "read-only",
                        true,
                        std::nullopt,
                        {Required("pipelineId")}},
                       WithText(ports, "pipelineId", PipelineRuns)),
            Descriptor({"list_alerts",
                        "Data Factory alerts. Optional filter: firing, acknowledged, all. Default firing.",
                        "read-only",
                        true,
                        std::nullopt,
                        {Optional("filter")}},
                       [ports](const Value& a, vt::CancellationToken c) {
                           // The filter may be absent, which ListAlerts expects as an empty
                           // optional.
                           return ListAlerts(ports, Text(a, "filter"), c);
                       }),
            Descriptor({"acknowledge_alert",
                        "Marks one alert as seen, by id. Reversible bookkeeping.",
                        "rw",
                        false,
                        std::nullopt,
                        {Required("id")}},
                       WithText(ports, "id", AcknowledgeAlert)),
            Descriptor({"trigger_pipeline",
                        "Starts a run of one pipeline, by id, and reports the run it started. The run "
                        "executes in the "
                        "background; follow it with pipeline_runs.",
                        "rw",
                        false,
                        "Trigger a pipeline run — allow trigger_pipeline?",
                        {Required("pipelineId")},
                        true},
                       WithText(ports, "pipelineId", TriggerPipeline)),
            Descriptor(
                {"test_linked_service",
                 "Tests one linked service's connectivity, by id: opens a TCP connection to its endpoint and "
                 "records the result (health, reason, time) on the service.",
                 "network",
                 false,
                 std::nullopt,
                 {Required("id")},
                 true},
                WithText(ports, "id", TestLinkedService)),
        };
    });
    return m_tools;
}

vt::ServiceCollection& AddDataFactoryAgentTools(vt::ServiceCollection& services) {
    // One singleton serves every consumer, so the descriptor list is built once per container.
    return services.TryAddEnumerable<Chat::IAgentToolSource, DataFactoryToolset>(
        vt::ServiceLifetime::Singleton, [](vt::IServiceProvider& provider) {
            return std::make_shared<DataFactoryToolset>(
                DataFactoryPorts{.Pipelines = provider.GetRequiredService<PipelineService>(),
                                 .Monitoring = provider.GetRequiredService<MonitoringService>(),
                                 .Alerts = provider.GetRequiredService<AlertService>(),
                                 .AlertCommands = provider.GetRequiredService<IAlertCommands>(),
                                 .LinkedServices = provider.GetRequiredService<LinkedServiceService>(),
                                 .Runs = provider.GetRequiredService<IRunStarter>()});
        });
}

} // namespace Vantrel::DataFactory::Agents
