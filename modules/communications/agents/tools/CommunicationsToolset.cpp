/*
 * Turns three kinds of request from a chat agent into calls on the message store, the overview
 * service and the command dispatcher, and answers each with text lines. The tool table is built on
 * the first request for it; each handler in it reads its arguments from JSON and starts one of the
 * three coroutines. A state or period that cannot be parsed is answered with a sentence naming the
 * accepted words, and no port is called. The log and the overview share one line format for a
 * message.
 */
#include "Communications/Agents/CommunicationsToolset.h"

#include "Chat/Runtime/Agents/ModuleTools.h"
#include "Chat/Runtime/Agents/ToolArguments.h"

namespace Vantrel::Communications::Agents {

namespace {

using namespace Application;
using namespace Application::Messages;
using namespace Chat::ModuleTools;
using Application::Dashboard::Period;
using Chat::ToolArguments::Text;
using Chat::ToolArguments::TextOrEmpty;
using Ports = std::shared_ptr<const CommunicationsPorts>;
using vt::json::Value;

// Ports and strings are taken by value, so the coroutine's frame owns them and they stay valid
// after the handler that started it has returned.
vt::Task<std::string> ListMessages(Ports ports, std::optional<std::string> state,
                                   std::optional<std::string> module, std::optional<std::string> search,
                                   vt::CancellationToken cancellation) {
    std::optional<MessageState> parsed;
    // A missing or blank state leaves the filter empty, while any other text must name a member of
    // the enum. Module and search go into the query as given.
    if (!Chat::ToolArguments::IsBlank(state)) {
        parsed = ParseMember<MessageState>(*state);
        if (!parsed) co_return "Unknown state '" + *state + "'. One of: queued, delivered, bounced, failed.";
    }
    // Built before the await: g++ 12 destroys an aggregate temporary of a co_await expression twice.
    MessageQuery query{.State = parsed, .Module = module, .Search = search, .Take = 100};
    auto messages = co_await ports->Messages->ListAsync(std::move(query), cancellation);
    if (messages.empty()) co_return "No messages match.";
    std::vector<std::string> lines;
    for (const auto& message : messages)
        lines.push_back(CommunicationsToolset::Row(message));
    co_return JoinLines(lines);
}

vt::Task<std::string> OverviewText(Ports ports, std::optional<std::string> period,
                                   vt::CancellationToken cancellation) {
    // Without a period the overview covers a week. The dereference is reached only when the text
    // is not blank, so the optional holds a value there.
    std::optional<Period> parsed =
        Chat::ToolArguments::IsBlank(period) ? std::optional(Period::Week) : ParseMember<Period>(*period);
    if (!parsed) co_return "Unknown period '" + *period + "'. One of: day, week, month.";
    auto overview = co_await ports->Overview->LoadAsync(*parsed, cancellation);
    // The order of the blocks is the order the agent reads: counters, a refused relay, the items
    // needing attention, then the latest messages.
    std::vector<std::string> lines;
    for (const auto& counter : overview.Counters)
        lines.push_back(counter.Label + ": " + counter.Value);
    if (overview.RelayRefused) lines.push_back("RELAY REFUSED: " + *overview.RelayRefused);
    for (const auto& item : overview.Attention)
        lines.push_back("Attention: " + item.Title + " — " + item.Detail);
    size_t shown = 0;
    for (const auto& message : overview.Latest) {
        // The count is compared before it is raised: the first ten messages see 0 to 9 and are
        // added, the eleventh sees 10 and ends the loop.
        if (shown++ == 10) break;
        lines.push_back(CommunicationsToolset::Row(message));
    }
    if (lines.empty()) co_return "Nothing yet.";
    co_return JoinLines(lines);
}

vt::Task<std::string> SendMessage(Ports ports, std::string to, std::string subject, std::string body,
                                  vt::CancellationToken cancellation) {
    // The message goes out under the module name "Agent". Recipient name, return-path tag and
    // channel stay empty, so this code makes no choice of channel.
    Hosting::OutgoingMessage message{.Module = "Agent",
                                     .To = Recipient{.Address = std::move(to), .Name = std::nullopt},
                                     .Subject = std::move(subject),
                                     .Body = std::move(body),
                                     .ReturnPathTag = std::nullopt,
                                     .ChannelId = std::nullopt};
    auto accepted = co_await ports->Commands->DispatchAsync(std::move(message), cancellation);
    // The answer repeats the id and state that the dispatch returned; a later change of state is
    // not waited for.
    co_return "Accepted as " + accepted.Id + " — " + vt::EnumName(accepted.State) + ".";
}

} // namespace

// The ports move into one shared, constant object. Each handler holds its own pointer to it and
// not to the toolset, so a descriptor copied out of the table keeps its ports alive.
CommunicationsToolset::CommunicationsToolset(CommunicationsPorts ports)
    : m_ports(std::make_shared<const CommunicationsPorts>(std::move(ports))) {}

// A recipient with a name is written as the name followed by the address in angle brackets; a
// missing or empty name leaves the address alone. The last response follows in parentheses only
// when there is text in it.
std::string CommunicationsToolset::Row(const Message& message) {
    std::string recipient = message.To.Name && !message.To.Name->empty()
                                ? *message.To.Name + " <" + message.To.Address + ">"
                                : message.To.Address;
    std::string text = Universal(message.AcceptedAt) + "  [" + vt::EnumName(message.State) + "] " +
                       message.Module + " → " + recipient + "  " + message.Subject;
    if (message.LastResponse && !message.LastResponse->empty()) text += "  (" + *message.LastResponse + ")";
    return text;
}

const std::vector<Chat::AgentToolDescriptor>& CommunicationsToolset::Tools() const {
    // Callers on several threads may arrive together: one builds the table and the others wait for
    // it. The table is not changed afterwards, so the returned reference stays valid as long as
    // the toolset lives. If building throws, the flag stays unset and the next call tries again.
    std::call_once(m_built, [this] {
        Ports ports = m_ports;
        m_tools = {
            Descriptor(
                {"list_messages",
                 "The message log. Optional state: queued, delivered, bounced, failed. Optional module and "
                 "search filters.",
                 "read-only",
                 true,
                 std::nullopt,
                 {Optional("state"), Optional("module"), Optional("search")}},
                [ports](const Value& a, vt::CancellationToken c) {
                    return ListMessages(ports, Text(a, "state"), Text(a, "module"), Text(a, "search"), c);
                }),
            Descriptor({"comms_overview",
                        "The Communications overview for a period (day, week, month): counters, latest "
                        "messages, and "
                        "anything needing attention.",
                        "read-only",
                        true,
                        std::nullopt,
                        {Optional("period")}},
                       [ports](const Value& a, vt::CancellationToken c) {
                           return OverviewText(ports, Text(a, "period"), c);
                       }),
            Descriptor({"send_message",
                        "Sends one message through the Communications pipeline — queued under its policy, "
                        "quiet hours "
                        "and suppression applied. The outcome states what the pipeline decided.",
                        "network",
                        false,
                        "Send a message to a real recipient (DESTRUCTIVE: it cannot be called back) — allow "
                        "send_message?",
                        {Required("to"), Required("subject"), Required("body")},
                        true},
                       [ports](const Value& a, vt::CancellationToken c) {
                           return SendMessage(ports, TextOrEmpty(a, "to"), TextOrEmpty(a, "subject"),
                                              TextOrEmpty(a, "body"), c);
                       }),
        };
    });
    return m_tools;
}

vt::ServiceCollection& AddCommunicationsAgentTools(vt::ServiceCollection& services) {
    // The factory resolves the ports when it is run and not during this call, so the three
    // services may be registered after it, as long as they are there when the toolset is created.
    return services.TryAddEnumerable<Chat::IAgentToolSource, CommunicationsToolset>(
        vt::ServiceLifetime::Singleton, [](vt::IServiceProvider& provider) {
            return std::make_shared<CommunicationsToolset>(
                CommunicationsPorts{.Messages = provider.GetRequiredService<IMessageStore>(),
                                    .Overview = provider.GetRequiredService<Dashboard::OverviewService>(),
                                    .Commands = provider.GetRequiredService<IMessageCommands>()});
        });
}

} // namespace Vantrel::Communications::Agents
