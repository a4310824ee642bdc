/*
 * Offers the fault store to chat agents as five tools that answer in plain text. Three of them
 * read: the open groups, the occurrences in one group and the overall counts. The other two
 * acknowledge or resolve a group. AddMonitorAgentTools registers the toolset with its reads,
 * commands and clock, Tools() builds the descriptors on first use, and each descriptor leads to
 * one of the coroutines, which share the same ports.
 */
#include "Monitor/Agents/MonitorToolset.h"

#include "Chat/Runtime/Agents/ModuleTools.h"
#include "Chat/Runtime/Agents/ToolArguments.h"

namespace Vantrel::Monitor::Agents {

namespace {

using namespace Application;
using namespace Chat::ModuleTools;
using Chat::ToolArguments::Text;
using Ports = std::shared_ptr<const MonitorPorts>;
using vt::json::Value;

// The coroutines here take the ports and texts by value: the copies live in the coroutine through
// its waits, where references to a caller's arguments could dangle.
vt::Task<std::string> ListFaults(Ports ports, std::optional<std::string> app,
                                 std::optional<std::string> minLevel, vt::CancellationToken cancellation) {
    std::optional<FaultLevel> level;
    // A missing or blank level means no lower limit. A word that names no level is answered with
    // the valid ones before the store is asked, so the agent does not take an unfiltered list for
    // a filtered one.
    if (!Chat::ToolArguments::IsBlank(minLevel)) {
        level = ParseMember<FaultLevel>(*minLevel);
        if (!level) co_return "Unknown level '" + *minLevel + "'. One of: warning, error, critical.";
    }
    // Built before the await: g++ 12 destroys an aggregate temporary of a co_await expression twice.
    FaultQuery query{
        .App = app, .Module = std::nullopt, .MinLevel = level, .IncludeResolved = false, .Take = 100};
    // The query is moved from here and must not be read afterwards. It asks for up to 100 groups,
    // so the number of lines is not a total; Counts is the tool for totals.
    auto groups = co_await ports->Reads->GroupsAsync(std::move(query), cancellation);
    // Without this the agent would get no words to tell it that the search worked but found
    // nothing.
    if (groups.empty()) co_return "No open fault groups match.";
    std::vector<std::string> lines;
    for (const auto& group : groups)
        lines.push_back(group.Fingerprint + "  [" + vt::EnumName(group.Level) + "] " + group.Origin.App +
                        "/" + group.Origin.Module + "  " + group.Type + ": " + group.Message + "  ×" +
                        std::to_string(group.Count) + " last " + Universal(group.LastSeen) +
                        (group.Acknowledged ? " · ack" : "") + (group.Resolved ? " · resolved" : ""));
    co_return JoinLines(lines);
}

vt::Task<std::string> Occurrences(Ports ports, std::string fingerprint, vt::CancellationToken cancellation) {
    auto faults = co_await ports->Reads->OccurrencesAsync(fingerprint, 50, cancellation);
    if (faults.empty()) co_return "No occurrences for '" + fingerprint + "'.";
    std::vector<std::string> lines;
    for (const auto& fault : faults)
        lines.push_back(Universal(fault.At) + "  " + fault.Origin.App + "/" + fault.Origin.Module + "  " +
                        fault.Type + ": " + fault.Message);
    co_return JoinLines(lines);
}

vt::Task<std::string> Counts(Ports ports, vt::CancellationToken cancellation) {
    // The clock is read once, so all limits belong to the same moment. At 10:00 UTC on a
    // Wednesday, NewSince is 10:00 on the Wednesday before and ArrivingSince is 09:00. Today is
    // the UTC date: 01:30 on Tuesday in a zone three hours ahead still counts as Monday.
    auto now = ports->Clock->GetUtcNow();
    FaultCountsQuery query{.NewSince = now - vt::TimeSpan::FromDays(7),
                           .ArrivingSince = now - vt::TimeSpan::FromHours(1),
                           .Today = vt::DateOnly::FromDateTime(now.UtcDateTime()),
                           .Days = 7,
                           .App = std::nullopt};
    auto counts = co_await ports->Reads->CountsAsync(std::move(query), cancellation);
    co_return "Open: " + std::to_string(counts.Open.Critical) + " critical, " +
        std::to_string(counts.Open.Error) + " error, " + std::to_string(counts.Open.Warning) + " warning · " +
        std::to_string(counts.NewSince) + " new this week · " + std::to_string(counts.ArrivingSince) +
        " arriving in the last hour · " + std::to_string(counts.AwaitingAcknowledgement) +
        " awaiting acknowledgement";
}

vt::Task<std::string> Acknowledge(Ports ports, std::string fingerprint, vt::CancellationToken cancellation) {
    // Sets the mark to true rather than flipping it, so a repeated call asks for the same state
    // again.
    co_await ports->Commands->SetAcknowledgedAsync(fingerprint, true, cancellation);
    co_return fingerprint + " acknowledged.";
}

vt::Task<std::string> Resolve(Ports ports, std::string fingerprint, vt::CancellationToken cancellation) {
    // The answer waits for the write: if the command throws, the agent does not get the confirming
    // text.
    co_await ports->Commands->SetResolvedAsync(fingerprint, true, cancellation);
    co_return fingerprint + " resolved. A new occurrence will reopen it.";
}

} // namespace

MonitorToolset::MonitorToolset(MonitorPorts ports)
    : m_ports(std::make_shared<const MonitorPorts>(std::move(ports))) {}

const std::vector<Chat::AgentToolDescriptor>& MonitorToolset::Tools() const {
    // Builds the list once even if several threads ask for it together; if building throws, the
    // next call tries again. The returned reference is valid only as long as the toolset lives.
    std::call_once(m_built, [this] {
        // The callbacks capture this shared pointer instead of the toolset, so the ports stay
        // alive for as long as a callback does.
        Ports ports = m_ports;
        // A parameter's name stands both in the descriptor and in the lookup, and the two have to
        // agree, as Required("fingerprint") does with WithText(ports, "fingerprint", Resolve).
        // Tools that read are marked "read-only" and true, tools that write "rw" and false.
        m_tools = {
            Descriptor({"list_faults",
                        "Lists open fault groups, worst first as the store orders them. Optional app filter; "
                        "optional "
                        "min_level: warning, error, critical.",
                        "read-only",
                        true,
                        std::nullopt,
                        {Optional("app"), Optional("minLevel")}},
                       [ports](const Value& a, vt::CancellationToken c) {
                           return ListFaults(ports, Text(a, "app"), Text(a, "minLevel"), c);
                       }),
            Descriptor({"fault_occurrences",
                        "The individual occurrences inside one fault group, newest first, by fingerprint.",
                        "read-only",
                        true,
                        std::nullopt,
                        {Required("fingerprint")}},
                       WithText(ports, "fingerprint", Occurrences)),
            Descriptor(
                {"fault_counts",
                 "Every figure the Overview states — open groups by level, new and still-arriving, awaiting "
                 "acknowledgement — counted over ALL open groups, not a page of them.",
                 "read-only",
                 true,
                 std::nullopt,
                 {}},
                [ports](const Value&, vt::CancellationToken c) { return Counts(ports, c); }),
            Descriptor({"acknowledge_fault",
                        "Marks a fault group as seen, by fingerprint. Reversible bookkeeping; it does not "
                        "stop the fault "
                        "recurring.",
                        "rw",
                        false,
                        std::nullopt,
                        {Required("fingerprint")}},
                       WithText(ports, "fingerprint", Acknowledge)),
            Descriptor(
                {"resolve_fault",
                 "Marks a fault group resolved — a claim the cause is gone. A later occurrence reopens it.",
                 "rw",
                 false,
                 "Mark this fault group resolved — allow resolve_fault?",
                 {Required("fingerprint")}},
                WithText(ports, "fingerprint", Resolve)),
        };
    });
    return m_tools;
}

vt::ServiceCollection& AddMonitorAgentTools(vt::ServiceCollection& services) {
    // The factory below requires a vt::TimeProvider. It also requires the fault reads and
    // commands, which this function does not register, so the caller has to provide them.
    AddSystemClock(services);
    return services.TryAddEnumerable<Chat::IAgentToolSource, MonitorToolset>(
        vt::ServiceLifetime::Singleton, [](vt::IServiceProvider& provider) {
            return std::make_shared<MonitorToolset>(
                MonitorPorts{.Reads = provider.GetRequiredService<IFaultStoreReads>(),
                             .Commands = provider.GetRequiredService<IFaultCommands>(),
                             .Clock = provider.GetRequiredService<vt::TimeProvider>()});
        });
}

} // namespace Vantrel::Monitor::Agents
