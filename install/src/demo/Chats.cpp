/*
 * Writes ready-made chat workspaces for up to two users, a dispatcher and a billing clerk. Facts
 * first reads organisations, terminals, containers, appointments and invoices from the session;
 * the functions ending in Turns then compose questions and answers from those figures, so a
 * conversation agrees with the records beside it. AddDispatch and AddBilling pass the results,
 * with projects, agents, workflows, schedules and runs, to a Workspace, which stores them per
 * user. These records point at each other by plain string ids, so an id changed in one place must
 * be changed wherever it is repeated.
 */
#include "demo/Demo.h"
#include "relay/chat/ChatStoreRelay.h"
#include "relay/ziverur/Field.h"
#include "relay/RelayKit.h"
#include "relay/accounting/Book.h"

#include "Chat/Data/Storage/AgentRunData.h"
#include "Chat/Data/Storage/ChatAgentData.h"
#include "Chat/Data/Storage/ChatProjectData.h"
#include "Chat/Data/Storage/ChatScheduleData.h"
#include "Chat/Data/Storage/ChatSessionData.h"
#include "Chat/Data/Storage/RunnerData.h"
#include "Chat/Data/Storage/WorkflowData.h"
#include "Chat/Data/Workflows/WorkflowJson.h"

#include "Ziverur/Application/Appointment.h"
#include "Ziverur/Application/Container.h"
#include "Ziverur/Application/OrganizationSummary.h"
#include "Ziverur/Application/Terminal.h"

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Install::Demo {

namespace {

using namespace Vantrel::Chat::Storage;
using Vantrel::Chat::ChatInteractionMode;
using Vantrel::Chat::ScheduleCadence;
using Vantrel::Ziverur::Application::Appointment;
using Vantrel::Ziverur::Application::AppointmentKind;
using Vantrel::Ziverur::Application::AppointmentStatus;
using Vantrel::Ziverur::Application::Container;
using Vantrel::Ziverur::Application::OrganizationSummary;
using Vantrel::Ziverur::Application::Terminal;
using Accounting = Relay::Accounting::BookDocument;
using Names = vt::ReadOnlyList<std::string>;

// The local runner's address, as the chat workspace stores it for this machine.
constexpr std::string_view LocalRunner = "http://127.0.0.1:8710";

// One user's chat records, kept under the user's kinds. A record of the same id the user already has
// is kept as it is.
class Workspace {
public:
    // The session is held by reference and must outlive the workspace. One workspace serves one
    // subject and one moment, so all of its relative times count back from the same instant.
    Workspace(Session& session, std::string subject, vt::DateTime now)
        : m_session(session), m_subject(std::move(subject)), m_now(now) {}

    // Dates are given as an age in hours, so the records look recent whenever they are written: 24
    // * 14 hours is two weeks before now.
    vt::DateTime Ago(double hours) const { return m_now.AddHours(-hours); }

    // Looks up the id under the user's own kind before writing. Running the seeding again
    // therefore leaves a user's edits alone, but it also means that changed wording here does not
    // reach a user who already has the record.
    template <class T> void Keep(std::string_view kind, const std::string& id, const T& record) {
        const auto kept = Relay::UserKind(kind, m_subject);
        if (m_session.Get(kept, id)) return;
        m_session.Put(kept, id, Relay::ChatWire(record));
    }
    // The methods from here on take the storage id from the record itself, so the key and the
    // record's own Id cannot differ.
    void Project(ChatProjectData project) { Keep(Relay::StoreKind<ChatProjectData>, project.Id, project); }
    void Agent(ChatAgentData agent) { Keep(Relay::StoreKind<ChatAgentData>, agent.Id, agent); }
    void Runner(RunnerData runner) { Keep(Relay::StoreKind<RunnerData>, runner.Id, runner); }
    void Schedule(ChatScheduleData schedule) {
        Keep(Relay::StoreKind<ChatScheduleData>, schedule.Id, schedule);
    }
    void Workflow(WorkflowData workflow) { Keep(Relay::StoreKind<WorkflowData>, workflow.Id, workflow); }
    void Run(AgentRunData run) { Keep(Relay::StoreKind<AgentRunData>, run.Id, run); }
    // Stores a conversation twice under one id: the full session and the header derived from it.
    // Keep checks each on its own, so if just one of the two exists, the other is still added.
    void Conversation(const ChatSessionData& session) {
        Keep(Relay::StoreKind<ChatSessionData>, session.Id, session);
        Keep(Relay::StoreKind<ChatSessionHeader>, session.Id, HeaderOf(session));
    }

    // A conversation of alternating turns (the user's first), begun `hours` ago, of one project and agent,
    // titled as the workspace titles one.
    ChatSessionData Conversation(std::string id, std::string model, double hours, std::optional<std::string> project,
                                 std::optional<std::string> agent, const std::vector<std::string>& turns) const {
        // This overload builds a session and stores nothing. The caller hands the result to the
        // one-argument overload to keep it, which is why calls to the two appear nested.
        std::vector<Vantrel::Chat::ChatMessage> messages;
        // The role follows from the position: turns 0 and 2 are the user's, 1 and 3 the
        // assistant's. A turn list must therefore start with the user and leave no turn out, or
        // the speakers swap.
        for (size_t i = 0; i < turns.size(); ++i)
            messages.push_back({.Role = i % 2 == 0 ? Vantrel::Chat::ChatRole::User : Vantrel::Chat::ChatRole::Assistant,
                                .Text = turns[i]});
        const auto created = Ago(hours);
        auto session = ChatSessionData::Create(std::move(id), std::move(model),
                                               vt::ReadOnlyList<Vantrel::Chat::ChatMessage>(std::move(messages)), created)
                           .WithAgent(agent, created);
        // Both times are assigned after Create and WithAgent, so these values are the ones that
        // stand. Two minutes are counted per turn: a conversation of four turns begun 20 hours ago
        // was last updated 8 minutes after it began.
        session.CreatedUtc = created;
        session.UpdatedUtc = created.AddMinutes(static_cast<double>(turns.size()) * 2);
        session.ProjectId = std::move(project);
        return session;
    }

private:
    Session& m_session;
    std::string m_subject;
    vt::DateTime m_now;
};

// Builds an agent tied to the local runner. The last four arguments are all lists of strings
// (projects, tool grants, module tools, skills), so the compiler does not notice if two are
// swapped.
ChatAgentData Agent(std::string id, std::string name, std::string instructions, vt::DateTime at,
                    std::vector<std::string> projects, std::vector<std::string> grants,
                    std::vector<std::string> modules, std::vector<std::string> skills) {
    auto agent = ChatAgentData::Create(std::move(id), std::move(name), at);
    agent.Instructions = std::move(instructions);
    agent.ProjectIds = Names(std::move(projects));
    agent.ToolGrants = Names(std::move(grants));
    agent.ModuleTools = Names(std::move(modules));
    agent.SkillIds = Names(std::move(skills));
    agent.RunnerId = std::string(RunnerData::LocalId);
    return agent;
}

// The default agent is given by id alone. In the calls below that agent also lists this project
// among its own, so the two ids have to be kept in step.
ChatProjectData Project(std::string id, std::string name, std::string memory, vt::DateTime at,
                        std::optional<std::string> agent) {
    auto project = ChatProjectData::Create(std::move(id), std::move(name), at);
    project.Memory = std::move(memory);
    project.DefaultAgentId = std::move(agent);
    return project;
}

// Builds a finished run on the local runner. It starts as a manual one; callers overwrite the
// trigger, the links and, where needed, the runner on the result before storing it.
AgentRunData Run(std::string id, std::string agent, std::string verb, vt::DateTime started, double minutes,
                 AgentRunStatus status, std::vector<AgentRunTask> tasks) {
    auto run = AgentRunData::Start(std::move(id), std::move(agent), verb, started, AgentRunTrigger::Manual);
    run.RunnerId = std::string(RunnerData::LocalId);
    run.Tasks = vt::ReadOnlyList<AgentRunTask>(tasks);
    // The run's totals are added up from its tasks rather than typed in, so they match the task
    // list. Tasks of 1840, 2210 and 960 tokens add 5010 to the run.
    for (const auto& task : tasks) {
        run.ToolUses += task.ToolUses;
        run.Tokens += task.Tokens;
    }
    std::optional<std::string> failing;
    // A failed run names the first task not done as the one that failed. For another status the
    // name stays empty, even if a task is unfinished.
    if (status == AgentRunStatus::Failed)
        for (const auto& task : tasks)
            if (!task.Done && !failing) failing = task.Name;
    // The verb was copied into Start, so it can be moved here. The end time is the start plus the
    // given minutes.
    return AgentRunData::End(run, status, std::move(verb), started.AddMinutes(minutes), failing);
}

// A workflow of one read and an approval that either has the agent write the result and sends it on, or
// holds it back. The approval comes before the agent step, so a desktop without workflow agents still
// asks and, once answered, ends: held back, or failed at the agent step with the reason.
WorkflowData ReviewedWorkflow(std::string id, std::string name, std::string description, vt::DateTime at,
                              std::string tool, std::string agent, std::string prompt, std::string question,
                              std::vector<Vantrel::Workflows::WorkflowInput> inputs) {
    using namespace Vantrel::Workflows;
    WorkflowDocument document;
    // Name and description are copied into the document and moved into the record at the end, so
    // both carry the same text. Moving them here would leave the record's own fields without it.
    document.Name = name;
    document.Description = description;
    // This must be the id of one of the nodes below, as must both ends of each edge.
    document.Start = "read";
    document.Inputs = std::move(inputs);
    // Makes one node of the graph. All nodes start at the same height and differ in X, and each
    // setting is written as a JSON string under its key.
    const auto step = [](std::string stepId, std::string kind, std::string title, double x,
                         std::vector<std::pair<std::string, std::string>> settings) {
        WorkflowNode node{.Id = std::move(stepId), .Kind = std::move(kind), .Title = std::move(title), .X = x, .Y = 120};
        for (auto& [key, value] : settings)
            node.Properties.Set(key, vt::json::Value::String(value));
        return node;
    };
    document.Nodes = {step("read", "tool", "Read", 80, {{"tool", tool}}),
                      step("review", "approval", "Review", 320, {{"question", question}}),
                      step("draft", "agent", "Draft", 560, {{"agentId", agent}, {"prompt", prompt}}),
                      step("sent", "output", "Sent on", 800, {}),
                      step("held", "output", "Held back", 560, {})};
    // Index 4 is the "held" node, which shares its X of 560 with "draft". Lowering it keeps the
    // two from lying on top of each other. Adding or reordering nodes above means adjusting this
    // index.
    document.Nodes[4].Y = 260;
    // The approval has two ways out, told apart by When: "approve" leads through the agent's draft
    // to "sent", while "deny" goes straight to "held" and so passes the agent by.
    document.Edges = {WorkflowEdge{.Id = "e1", .From = "read", .To = "review"},
                      WorkflowEdge{.Id = "e2", .From = "review", .To = "draft", .When = "approve", .Order = 0},
                      WorkflowEdge{.Id = "e3", .From = "review", .To = "held", .When = "deny", .Order = 1},
                      WorkflowEdge{.Id = "e4", .From = "draft", .To = "sent"}};
    return WorkflowData{.Id = std::move(id),
                        .Name = std::move(name),
                        .Document = WorkflowJson::Serialize(document),
                        .CreatedUtc = at,
                        .UpdatedUtc = at,
                        .Description = std::move(description)};
}

// Writes a time as hours and minutes with leading zeros and drops anything smaller: five past
// seven becomes "07:05".
std::string Clock(const vt::TimeOnly& time) {
    const auto two = [](int32_t n) { return (n < 10 ? "0" : "") + std::to_string(n); };
    return two(time.Hour()) + ":" + two(time.Minute());
}

// What the demo's records say, read once for every conversation written from them.
struct Facts {
    // The day that overdue invoices and upcoming pickups are judged against. It is passed in once,
    // so every answer uses the same day.
    vt::DateOnly today;
    // The transparent comparison std::less<> lets the maps be searched with a string_view without
    // building a string first.
    std::map<std::string, std::string, std::less<>> names;
    std::map<std::string, std::string, std::less<>> terminals;
    std::map<std::string, Container, std::less<>> containers;
    std::vector<Appointment> appointments;
    std::vector<Accounting> invoices;

    // Takes its figures from the session as it is at this moment, so the business records must
    // already be there. Records added afterwards do not show up in the conversations.
    Facts(const Session& session, vt::DateOnly day) : today(day) {
        for (const auto& organisation : Relay::All<OrganizationSummary>(session))
            names.emplace(organisation.Id, organisation.Name);
        for (const auto& terminal : Relay::All<Terminal>(session))
            terminals.emplace(terminal.Id, terminal.Name);
        containers = Relay::ById<Container>(session);
        appointments = Relay::All<Appointment>(session);
        invoices =
            Relay::Accounting::Readable<Accounting>(session, Relay::Accounting::BookDocument::Invoices);
    }

    // Falls back to the id itself when no organisation has it, so an answer still names something
    // rather than leaving a gap. TerminalOf does the same for terminals.
    std::string NameOf(std::string_view id) const {
        const auto found = names.find(id);
        return found == names.end() ? std::string(id) : found->second;
    }
    std::string TerminalOf(std::string_view id) const {
        const auto found = terminals.find(id);
        return found == terminals.end() ? std::string(id) : found->second;
    }
    static bool Sent(const Accounting& invoice) {
        return static_cast<Relay::Accounting::InvoiceStatus>(invoice.Status) ==
               Relay::Accounting::InvoiceStatus::Sent;
    }
    // An invoice due today is not yet overdue: one due on the 10th becomes so on the 11th. Drafts,
    // voids and invoices with nothing left to pay do not count.
    bool Overdue(const Accounting& invoice) const {
        return Sent(invoice) && invoice.Due < today && invoice.Outstanding() > vt::Decimal();
    }

    // The day the next import pickups are booked for: the first from today on, else the last one booked.
    std::optional<vt::DateOnly> PickupDay() const {
        // Finds both candidates in one pass. With pickups on the 3rd, 8th and 12th, today the 5th
        // gives the 8th, and today the 13th gives the 12th. The result is empty only when there
        // are no import pickups at all.
        std::optional<vt::DateOnly> next, last;
        for (const auto& appointment : appointments) {
            if (appointment.Kind != AppointmentKind::ImportPickup) continue;
            if (!last || *last < appointment.Date) last = appointment.Date;
            if (!(appointment.Date < today) && (!next || appointment.Date < *next)) next = appointment.Date;
        }
        return next ? next : last;
    }
    std::vector<Appointment> PickupsOn(vt::DateOnly day) const {
        std::vector<Appointment> pickups;
        for (const auto& appointment : appointments)
            if (appointment.Kind == AppointmentKind::ImportPickup && appointment.Date == day)
                pickups.push_back(appointment);
        // Pickups go by window, and those sharing a window by container number, so the list reads
        // in the order of the day and does not depend on how the session returned them.
        std::ranges::sort(pickups, [](const Appointment& a, const Appointment& b) {
            return a.Window != b.Window ? a.Window < b.Window : a.ContainerNum < b.ContainerNum;
        });
        return pickups;
    }
    // Each customer's overdue invoices, the largest open amount first.
    std::vector<std::pair<std::string, std::vector<Accounting>>> OverdueByCustomer() const {
        // A customer gets an entry only when an overdue invoice is added to it, so none of the
        // returned lists is empty. Callers rely on that when they take front() without a check.
        std::map<std::string, std::vector<Accounting>> by;
        for (const auto& invoice : invoices)
            if (Overdue(invoice)) by[invoice.OrganizationId].push_back(invoice);
        std::vector<std::pair<std::string, std::vector<Accounting>>> list(by.begin(), by.end());
        const auto open = [](const std::vector<Accounting>& some) {
            vt::Decimal sum;
            for (const auto& invoice : some)
                sum += invoice.Outstanding();
            return sum;
        };
        // The operands are swapped to put the largest sum first: open amounts of 500 and 300 come
        // to 800 and go ahead of a single 700. The stable sort leaves customers with equal sums in
        // the map's order, by id.
        std::ranges::stable_sort(list, [&](const auto& a, const auto& b) { return open(b.second) < open(a.second); });
        // Within a customer the earliest due date comes first, so front() is the oldest invoice.
        // The answers quote it as such, and this sort is what makes that true.
        for (auto& [customer, some] : list)
            std::ranges::sort(some, [](const Accounting& a, const Accounting& b) { return a.Due < b.Due; });
        return list;
    }
};

// The qualified name reaches the accounting formatter; without it the call would name this
// function itself.
std::string Money(const vt::Decimal& amount) {
    return "$" + Relay::Accounting::Money(amount);
}

// Adds up what is still to pay, not what was billed, so a part-paid invoice counts with its
// remainder. An empty list gives zero.
vt::Decimal OpenOn(const std::vector<Accounting>& invoices) {
    vt::Decimal sum;
    for (const auto& invoice : invoices)
        sum += invoice.Outstanding();
    return sum;
}

// The tool lines of a reply, as the transcript keeps them: one line per call and what it answered.
std::string ToolLine(std::string_view tool, std::string_view arguments, std::string_view answer) {
    // Writes the call as a Markdown quote line. Empty arguments drop the brackets altogether, as
    // for invoice_totals. The line ends in a single line break, so callers add another before
    // their own text; otherwise Markdown would draw that text into the quote.
    return "> `" + std::string(tool) + "`" + (arguments.empty() ? "" : " (" + std::string(arguments) + ")") +
           " \u2192 " + std::string(answer) + "\n";
}

// The dispatcher's question about the next pickups, and which of their customers owe money.
std::vector<std::string> PickupTurns(const Facts& facts) {
    // Gives two turns when no import pickup exists and four otherwise. Both are even, so the
    // conversation ends on the assistant's reply.
    const auto day = facts.PickupDay();
    if (!day) return {"Which import boxes have pickup appointments tomorrow?",
                      "No import pickups are booked yet. Book them in eModal and I can plan the day with you."};
    const auto pickups = facts.PickupsOn(*day);
    // Noun and verb change together: "1 import pickup is booked", "3 import pickups are booked".
    std::string answer = std::to_string(pickups.size()) + " import pickup" + (pickups.size() == 1 ? " is" : "s are") +
                         " booked for " + Relay::Accounting::DayText(*day) + ":\n\n";
    // Both lists are filled while the pickups are written out: the boxes to warn about, and the
    // day's customers, which the second question needs.
    std::vector<std::string> late;
    std::vector<std::string> customers;
    for (const auto& pickup : pickups) {
        answer += "- **" + pickup.ContainerNum + "** at " + facts.TerminalOf(pickup.TerminalId) + ", " +
                  Clock(pickup.Window) + "\u2013" + Clock(pickup.End()) + " (" +
                  (pickup.Status == AppointmentStatus::Confirmed ? "confirmed" : "requested") + ", " + pickup.Ref +
                  ")\n";
        // A pickup without a container record stays in the list above but adds neither a warning
        // nor a customer, since both come from that record.
        const auto box = facts.containers.find(pickup.ContainerNum);
        if (box == facts.containers.end()) continue;
        // The last free day is compared with the pickup day, not with today. A box free until the
        // 8th and picked up on the 9th is late; one picked up on the 8th is not.
        if (box->second.LastFreeDay && *box->second.LastFreeDay < *day)
            late.push_back(pickup.ContainerNum + " (last free day " + Relay::Accounting::DayText(*box->second.LastFreeDay) +
                           ")");
        // Adds a customer once however many boxes it has that day, and keeps the order in which
        // customers appear.
        if (std::ranges::find(customers, box->second.CustomerOrganizationId) == customers.end())
            customers.push_back(box->second.CustomerOrganizationId);
    }
    if (late.empty()) {
        answer += "\nNone of them is past its last free day.";
    } else {
        answer += "\nPast the last free day, so demurrage is running:";
        // The last box is recognised by its address, so the loop variable has to stay a reference;
        // a copy would never match and the list would end in a semicolon. Two boxes come out as
        // "A; B."
        for (const auto& box : late)
            answer += " " + box + (&box == &late.back() ? "." : ";");
        answer += " Pull those first.";
    }

    std::string owing;
    int overdueCount = 0;
    for (const auto& [customer, invoices] : facts.OverdueByCustomer()) {
        // Counted before customers without a pickup are skipped, because the tool line reports the
        // whole overdue list. The lines in owing cover just the day's customers, so their counts
        // can add up to less.
        overdueCount += static_cast<int>(invoices.size());
        if (std::ranges::find(customers, customer) == customers.end()) continue;
        owing += "- " + facts.NameOf(customer) + ": " + std::to_string(invoices.size()) + " overdue, " +
                 Money(OpenOn(invoices)) + " open (oldest " + invoices.front().Number + ", due " +
                 Relay::Accounting::DayText(invoices.front().Due) + ")\n";
    }
    std::string second = ToolLine("list_invoices", "filter: overdue", std::to_string(overdueCount) + " invoices") + "\n";
    second += owing.empty() ? "None of those customers has an overdue invoice."
                            : "These customers of the day's pickups have overdue invoices:\n\n" + owing +
                                  "\nWorth a word with billing before their boxes go out.";
    return {"Which import boxes have pickup appointments on " + Relay::Accounting::DayText(*day) +
                "? Flag anything past its last free day.",
            answer, "Do any of those customers still owe us on overdue invoices?", second};
}

// What each customer was billed over the last quarter of the book, for the rate review.
std::vector<std::string> RateTurns(const Facts& facts) {
    // The period ends at the newest issue date in the book rather than today, so an older book
    // still has a quarter to report on. No date at all means no invoices, which gets its own short
    // answer.
    std::optional<vt::DateOnly> latest;
    for (const auto& invoice : facts.invoices)
        if (!latest || *latest < invoice.Issued) latest = invoice.Issued;
    const std::string question =
        "Summarise what we billed each customer over the last three months, for the Q1 rate review.";
    if (!latest) return {question, "The book has no invoices yet, so there is nothing to compare rates against."};
    // Counts back 90 days, and an invoice issued on that first day is included. From 31 March in a
    // common year the period starts on 31 December.
    const auto from = latest->AddDays(-90);
    std::map<std::string, std::pair<vt::Decimal, int>> billed;
    int count = 0;
    for (const auto& invoice : facts.invoices) {
        // Voided invoices and drafts are left out because neither is money billed to a customer.
        const auto status = static_cast<Relay::Accounting::InvoiceStatus>(invoice.Status);
        if (invoice.Issued < from || status == Relay::Accounting::InvoiceStatus::Void ||
            status == Relay::Accounting::InvoiceStatus::Draft)
            continue;
        // The map creates a zero sum and count the first time a customer appears. The binding must
        // be a reference, or the additions below would go to a copy and be lost.
        auto& [sum, invoices] = billed[invoice.OrganizationId];
        sum += invoice.Amount();
        ++invoices;
        ++count;
    }
    std::vector<std::pair<std::string, std::pair<vt::Decimal, int>>> ranked(billed.begin(), billed.end());
    // Largest billed sum first, with equal sums left in order of customer id by the stable sort.
    std::ranges::stable_sort(ranked, [](const auto& a, const auto& b) { return b.second.first < a.second.first; });
    std::string answer =
        ToolLine("list_invoices", "issued " + Relay::Accounting::DayText(from) + " to " + Relay::Accounting::DayText(*latest),
                 std::to_string(count) + " invoices") +
        "\nBilled from " + Relay::Accounting::DayText(from) + " to " + Relay::Accounting::DayText(*latest) +
        ", largest first:\n\n";
    // At most five customers are written out, while the count in the tool line covers the invoices
    // of all of them.
    for (size_t i = 0; i < ranked.size() && i < 5; ++i)
        answer += std::to_string(i + 1) + ". " + facts.NameOf(ranked[i].first) + ": " + Money(ranked[i].second.first) +
                  " on " + std::to_string(ranked[i].second.second) + " invoices\n";
    answer += "\nStart the review with these customers' rates on LGB-IE and LGB-LA and the fuel surcharge.";
    return {question, answer};
}

// The billing clerk's question about overdue money.
std::vector<std::string> OverdueTurns(const Facts& facts) {
    // The overdue sum is a part of the outstanding one: a sent invoice adds to outstanding in any
    // case and to overdue only once its due date has passed. With 900 open, of which 400 is late,
    // the answer says 400 out of 900.
    vt::Decimal outstanding, overdue;
    int overdueCount = 0;
    for (const auto& invoice : facts.invoices) {
        if (!Facts::Sent(invoice)) continue;
        outstanding += invoice.Outstanding();
        if (facts.Overdue(invoice)) {
            ++overdueCount;
            overdue += invoice.Outstanding();
        }
    }
    // Uses the same Overdue test as the loop above, so this list is empty exactly when the overdue
    // count is zero, and the text below cannot contradict the totals.
    const auto byCustomer = facts.OverdueByCustomer();
    std::string answer = ToolLine("invoice_totals", "", Money(outstanding) + " outstanding, " +
                                                            std::to_string(overdueCount) + " overdue (" +
                                                            Money(overdue) + ")") +
                         ToolLine("list_invoices", "filter: overdue", std::to_string(overdueCount) + " invoices") + "\n";
    if (byCustomer.empty()) {
        answer += "Nothing is overdue: every sent invoice is within its terms.";
    } else {
        answer += Money(overdue) + " is overdue on " + std::to_string(overdueCount) + " invoices, out of " +
                  Money(outstanding) + " outstanding. Who owes the most:\n\n";
        // The list is already sorted by open amount, so the first three entries are the customers
        // who owe the most.
        for (size_t i = 0; i < byCustomer.size() && i < 3; ++i) {
            const auto& [customer, invoices] = byCustomer[i];
            answer += "- **" + facts.NameOf(customer) + "**: " + Money(OpenOn(invoices)) + " on " +
                      std::to_string(invoices.size()) + " invoices, the oldest " + invoices.front().Number +
                      " due " + Relay::Accounting::DayText(invoices.front().Due) + "\n";
        }
        answer += "\nShall I draft reminders for these, oldest invoice first?";
    }
    return {"How much is overdue right now, and who owes us the most?", answer};
}

// The drafts the billing clerk still has to send before the month closes.
std::vector<std::string> DraftTurns(const Facts& facts) {
    // Points into the invoices held by facts instead of copying them. The pointers are used only
    // within this function, while facts exists and is not changed.
    std::vector<const Accounting*> drafts;
    for (const auto& invoice : facts.invoices)
        if (static_cast<Relay::Accounting::InvoiceStatus>(invoice.Status) == Relay::Accounting::InvoiceStatus::Draft)
            drafts.push_back(&invoice);
    std::string answer = ToolLine("list_invoices", "filter: draft", std::to_string(drafts.size()) + " invoices") + "\n";
    if (drafts.empty()) {
        answer += "There are no drafts: everything raised has been sent.";
    } else {
        answer += "These are raised but not sent yet:\n\n";
        for (size_t i = 0; i < drafts.size() && i < 8; ++i)
            answer += "- " + drafts[i]->Number + ", " + facts.NameOf(drafts[i]->OrganizationId) + ", " +
                      Money(drafts[i]->Amount()) + "\n";
        // The test also keeps the unsigned subtraction from wrapping round. With 11 drafts, eight
        // are listed and this line says "and 3 more".
        if (drafts.size() > 8) answer += "- and " + std::to_string(drafts.size() - 8) + " more\n";
        answer += "\nSend them before the close, or their moves fall into next month's revenue.";
    }
    return {"Which invoices are still drafts before the month-end close?", answer};
}

// Offers up to six terminals by name, in order of their ids. With no terminals the input becomes a
// free text field, since a choice with nothing to choose could not be answered.
std::vector<Vantrel::Workflows::WorkflowInput> TerminalChoice(const Facts& facts) {
    Vantrel::Workflows::WorkflowInput input{.Name = "terminal", .Label = "Terminal", .Type = "choice"};
    for (const auto& [id, name] : facts.terminals)
        if (input.Choices.size() < 6) input.Choices.push_back(name);
    if (input.Choices.empty()) input.Type = "text";
    return {input};
}

// The dispatcher's workspace: the imports and the rate review, their agents, conversations, a workflow,
// two runners, schedules and the runs they made.
void AddDispatch(Session& session, const std::string& subject, const Facts& facts, vt::DateTime now) {
    Workspace w(session, subject, now);
    const auto since = w.Ago(24 * 14);
    std::string terminals;
    // Commas stand in for a count of names: after the fourth name there are three and nothing more
    // is added. A terminal name that itself contains a comma uses up part of that limit.
    for (const auto& [id, name] : facts.terminals)
        if (std::ranges::count(terminals, ',') < 3) terminals += (terminals.empty() ? "" : ", ") + name;

    w.Runner(RunnerData::Local(std::string(LocalRunner), since));
    // This id is repeated by the fault schedule and by the run made from it, which is how both are
    // tied to this runner instead of the local one.
    w.Runner(RunnerData{.Id = "runner-demo-overnight",
                        .DisplayName = "Overnight runner",
                        .BaseUrl = "http://127.0.0.1:8711",
                        .UpdatedUtc = since});
    // The project's memory names the terminals found in the session, so it fits the data beside
    // it. Its last argument is the id of the agent stored further down.
    w.Project(Project("proj-demo-imports", "Port of Long Beach imports",
                      "We pull import containers from the Long Beach terminals (" + terminals +
                          ") for customers in the Los Angeles basin and the Inland Empire. Pickups are booked in "
                          "eModal as two-hour windows. Flag any box past its last free day before planning the day.",
                      since, "agent-demo-dispatch"));
    w.Project(Project("proj-demo-rates", "Q1 rate review",
                      "Rates are reviewed every quarter against what each customer was billed and the lanes they "
                      "use (LGB-IE, LGB-LA). Proposals go to Dana before any customer sees them.",
                      since, "agent-demo-rates"));
    // The tool grants and the module names are separate lists: the first names single tools, the
    // second the modules they belong to.
    w.Agent(Agent("agent-demo-dispatch", "Dispatch desk",
                  "You help Harbourline's dispatchers plan import pickups and empty returns. Answer with container "
                  "numbers, terminals and windows; say when a box is past its last free day.",
                  since, {"proj-demo-imports"}, {"list_invoices", "read_invoice", "invoice_totals", "list_messages", "comms_overview"},
                  {"accounting", "communications"}, {"pickup-plan"}));
    w.Agent(Agent("agent-demo-rates", "Rate analyst",
                  "You prepare the quarterly rate review: billed amounts per customer and lane, and where a rate "
                  "no longer covers the work.",
                  since, {"proj-demo-rates"}, {"list_invoices", "invoice_totals", "accounting_dashboard", "run_accounting_report"},
                  {"accounting"}, {"rate-review"}));
    // Global, so it holds read-only grants only.
    w.Agent(Agent("agent-demo-watch", "Ops watch",
                  "You watch the monitor for faults in the apps the dispatchers use and say which ones need a person.",
                  since, {}, {"list_faults", "fault_counts", "fault_occurrences"}, {"monitor"}, {}));

    // Kept in a variable because the scheduled run below links to this conversation through its
    // id.
    const auto pickups = w.Conversation("chat-demo-pickups", "gpt-4o-mini", 20, "proj-demo-imports",
                                        "agent-demo-dispatch", PickupTurns(facts));
    w.Conversation(pickups);
    w.Conversation(w.Conversation("chat-demo-rates", "gpt-4o-mini", 50, "proj-demo-rates", "agent-demo-rates",
                                  RateTurns(facts)));
    // Belongs to no project or agent, and its turns are fixed text, so it reads the same whatever
    // the session holds.
    w.Conversation(w.Conversation(
        "chat-demo-gate-note", "gpt-4o-mini", 70, std::nullopt, std::nullopt,
        {"Draft a short note to the drivers: bring the TWIC card and the pickup number to every gate, no exceptions.",
         "**To all drivers**\n\nFrom tomorrow every terminal gate checks your TWIC card and the pickup number "
         "before it lets a truck in. Have both ready at the pedestal; without them you will be turned away and "
         "the appointment is lost.\n\nThanks, Dispatch"}));

    // The failed run below carries this workflow's id. The terminal input is built from the
    // session's terminals.
    w.Workflow(ReviewedWorkflow(
        "wf-demo-pickups", "Morning pickup check",
        "Reads what the import customers still owe, asks the dispatcher, then has the dispatch desk plan the "
        "day's pickups for the drivers.",
        since, "list_invoices", "agent-demo-dispatch",
        "Plan today's import pickups by terminal and window, and flag boxes past their last free day.",
        "Plan today's pickups and send the plan to the drivers?", TerminalChoice(facts)));

    // A daily schedule is placed by TimeOfDay, here 15:30, in time to plan the next day's pickups.
    // The scheduled run below refers to its id.
    w.Schedule(ChatScheduleData{.Id = "sched-demo-pickups",
                                .AgentId = "agent-demo-dispatch",
                                .Prompt = "List tomorrow's import pickups by terminal and flag boxes past their "
                                          "last free day.",
                                .Cadence = ScheduleCadence::Daily,
                                .CreatedUtc = since,
                                .UpdatedUtc = since,
                                .Name = "Tomorrow's pickups",
                                .ProjectId = "proj-demo-imports",
                                .RunnerId = std::string(RunnerData::LocalId),
                                .TimeOfDay = vt::TimeOnly(15, 30),
                                .Mode = ChatInteractionMode::Plan});
    // An interval schedule is spaced by IntervalMinutes, here two hours, and needs no time of day.
    // It is stored switched off, so the user has to enable it before it applies.
    w.Schedule(ChatScheduleData{.Id = "sched-demo-faults",
                                .AgentId = "agent-demo-watch",
                                .Prompt = "Which open faults are new or still arriving, worst first?",
                                .Cadence = ScheduleCadence::Interval,
                                .CreatedUtc = since,
                                .UpdatedUtc = since,
                                .Name = "Fault sweep",
                                .RunnerId = "runner-demo-overnight",
                                .IntervalMinutes = 120,
                                .Mode = ChatInteractionMode::Auto,
                                .Enabled = false});

    // Starts 20 hours ago, the same age as the pickup conversation it links to, so run and
    // transcript line up. Its tasks add up to 1 tool use and 5010 tokens.
    auto planned = Run("run-demo-pickups", "agent-demo-dispatch", "Planned tomorrow's pickups", w.Ago(20), 3,
                       AgentRunStatus::Done,
                       {{.Name = "Read the appointments", .ToolUses = 0, .Tokens = 1840, .Done = true},
                        {.Name = "Check overdue invoices", .ToolUses = 1, .Tokens = 2210, .Done = true},
                        {.Name = "Write the plan", .ToolUses = 0, .Tokens = 960, .Done = true}});
    // Run marks its result as manual, so a run made by a schedule needs both the trigger and the
    // schedule's id set here.
    planned.Trigger = AgentRunTrigger::Schedule;
    planned.ScheduleId = "sched-demo-pickups";
    planned.ProjectId = "proj-demo-imports";
    planned.SessionId = pickups.Id;
    w.Run(planned);
    // Its single task is not done, so Run records "Read the open invoices" as the failing one. The
    // trigger stays manual, and the run is linked to the workflow rather than to a schedule.
    auto checked = Run("run-demo-morning", "agent-demo-dispatch", "Morning pickup check", w.Ago(30), 1,
                       AgentRunStatus::Failed,
                       {{.Name = "Read the open invoices", .ToolUses = 1, .Tokens = 0, .Done = false}});
    checked.WorkflowId = "wf-demo-pickups";
    w.Run(checked);
    auto swept = Run("run-demo-faults", "agent-demo-watch", "Swept the open faults", w.Ago(48), 2,
                     AgentRunStatus::Done,
                     {{.Name = "Count the open faults", .ToolUses = 1, .Tokens = 1320, .Done = true},
                      {.Name = "Look at the new ones", .ToolUses = 2, .Tokens = 2875, .Done = true}});
    swept.Trigger = AgentRunTrigger::Schedule;
    swept.ScheduleId = "sched-demo-faults";
    // Replaces the local runner that Run filled in, so that the run names the same runner as its
    // schedule.
    swept.RunnerId = "runner-demo-overnight";
    w.Run(swept);
}

// The billing clerk's workspace: collections and the month-end close.
void AddBilling(Session& session, const std::string& subject, const Facts& facts, vt::DateTime now) {
    // The records go under the second user's kinds, so the local runner is written here again
    // although the dispatcher has one too.
    Workspace w(session, subject, now);
    const auto since = w.Ago(24 * 10);
    w.Runner(RunnerData::Local(std::string(LocalRunner), since));
    w.Project(Project("proj-demo-collections", "Collections",
                      "Customers pay on 30-day terms. Remind at 7 days overdue, call at 30; never promise a credit "
                      "without Dana.",
                      since, "agent-demo-collections"));
    w.Project(Project("proj-demo-close", "Month-end close",
                      "Before the close: every move invoiced, every draft sent, last month's bank statement "
                      "reconciled.",
                      since, "agent-demo-close"));
    w.Agent(Agent("agent-demo-collections", "Collections assistant",
                  "You help the billing desk collect what customers owe: overdue invoices, who to remind first and "
                  "the reminder's wording.",
                  since, {"proj-demo-collections"},
                  {"list_invoices", "read_invoice", "invoice_totals", "record_invoice_payment", "send_message"},
                  {"accounting", "communications"}, {"collections-letter"}));
    w.Agent(Agent("agent-demo-close", "Close checker",
                  "You check that the month can be closed: drafts sent, moves invoiced, the bank reconciled.", since,
                  {"proj-demo-close"}, {"list_invoices", "accounting_dashboard", "run_accounting_report"},
                  {"accounting"}, {}));

    // Begun 6 hours ago, like the digest run below that points to it. Its two turns put the last
    // update 4 minutes after the start.
    const auto overdue = w.Conversation("chat-demo-overdue", "gpt-4o-mini", 6, "proj-demo-collections",
                                        "agent-demo-collections", OverdueTurns(facts));
    w.Conversation(overdue);
    w.Conversation(w.Conversation("chat-demo-drafts", "gpt-4o-mini", 30, "proj-demo-close", "agent-demo-close",
                                  DraftTurns(facts)));

    // Has the same steps as the dispatcher's workflow but asks for no input, so the list at the
    // end is empty.
    w.Workflow(ReviewedWorkflow(
        "wf-demo-reminders", "Overdue reminders",
        "Reads the overdue invoices, asks before any reminder goes out, then has the collections assistant draft "
        "one per customer.",
        since, "list_invoices", "agent-demo-collections",
        "Draft one polite reminder per customer with overdue invoices, listing each invoice and its due date.",
        "Draft and send a reminder to each customer with overdue invoices?", {}));
    // A weekly schedule needs both a day and a time: Mondays at 07:00.
    w.Schedule(ChatScheduleData{.Id = "sched-demo-overdue",
                                .AgentId = "agent-demo-collections",
                                .Prompt = "Summarise the overdue invoices by customer, oldest first.",
                                .Cadence = ScheduleCadence::Weekly,
                                .CreatedUtc = since,
                                .UpdatedUtc = since,
                                .Name = "Overdue digest",
                                .ProjectId = "proj-demo-collections",
                                .RunnerId = std::string(RunnerData::LocalId),
                                .DayOfWeek = vt::DayOfWeek::Monday,
                                .TimeOfDay = vt::TimeOnly(7, 0),
                                .Mode = ChatInteractionMode::Plan});
    // The two tasks give the run 2 tool uses and 3780 tokens. The schedule and conversation ids
    // set afterwards must match those stored above.
    auto digest = Run("run-demo-overdue", "agent-demo-collections", "Summarised the overdue invoices", w.Ago(6), 2,
                      AgentRunStatus::Done,
                      {{.Name = "Total the open invoices", .ToolUses = 1, .Tokens = 1150, .Done = true},
                       {.Name = "List the overdue ones", .ToolUses = 1, .Tokens = 2630, .Done = true}});
    digest.Trigger = AgentRunTrigger::Schedule;
    digest.ScheduleId = "sched-demo-overdue";
    digest.ProjectId = "proj-demo-collections";
    digest.SessionId = overdue.Id;
    w.Run(digest);
}

} // namespace

// Position decides the role: the first subject gets the dispatcher's workspace, the second the
// billing clerk's, and further ones are ignored. An empty subject skips its role without shifting
// the other. Call it once the business records are in the session, since the conversations quote
// them.
void AddChats(Session& session, const std::vector<std::string>& subjects, vt::DateTimeOffset now) {
    // Today is the UTC day of now: 20:00 at an offset of -8 hours is 04:00 on the next day, and
    // that next day is used.
    const Facts facts(session, vt::DateOnly::FromDateTime(now.UtcDateTime()));
    // Marks the value as UTC without shifting the clock, since UtcDateTime has already converted
    // it. The times in both workspaces are counted from it.
    const auto at = vt::DateTime::SpecifyKind(now.UtcDateTime(), vt::DateTimeKind::Utc);
    if (subjects.size() > 0 && !subjects[0].empty()) AddDispatch(session, subjects[0], facts, at);
    if (subjects.size() > 1 && !subjects[1].empty()) AddBilling(session, subjects[1], facts, at);
}

} // namespace Vantrel::Install::Demo
