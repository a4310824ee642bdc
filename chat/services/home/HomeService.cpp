/*
 * Reads sessions, projects, agents and runs from the store and shapes them in memory into items
 * whose text is ready to show. ColumnsAsync ranks and trims the sessions, then builds each detail
 * line from Ago and Join; AwayAsync filters runs and sums them up in one line. Agent labels go
 * through NameOf whether they come from loaded columns or a fresh store read, so both give the
 * same fallback. The static helpers keep no state and can be called without a service.
 */
#include "Chat/Runtime/Application/HomeService.h"

#include "vt/exception.h"
#include "vt/text.h"
#include "vt/uri.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::Chat::Application {

using namespace Vantrel::Chat::Storage;

namespace {

constexpr std::string_view NoAgent = "No agent";

// Compares by culture rather than by bytes; items with equal names keep the order the store gave
// them.
template <class Item> void SortByName(std::vector<Item>& items) {
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return vt::text::CompareCulture(a.Name, b.Name) < 0;
    });
}

// An unknown id and an agent with an empty name both answer "No agent", so a caller cannot tell
// them apart. It is a template because the column items and the store's agents are different
// types.
template <class List> std::string NameOf(const List& agents, std::string_view id) {
    for (const auto& agent : agents)
        if (agent.Id == id) return agent.Name.empty() ? std::string(NoAgent) : agent.Name;
    return std::string(NoAgent);
}

} // namespace

std::string HomeColumns::AgentLabel(std::string_view agentId) const {
    return NameOf(Agents, agentId);
}

HomeService::HomeService(std::shared_ptr<IChatStore> store, Clock clock)
    : m_store(std::move(store)), m_clock(clock ? std::move(clock) : SystemClock()) {
    // Checks the member, since the parameter has already been moved from.
    vt::ArgumentNullException::ThrowIfNull(m_store.get(), "store");
}

vt::Task<HomeColumns> HomeService::ColumnsAsync(vt::CancellationToken cancellation) {
    const auto sessions = co_await m_store->ListSessionsAsync(cancellation);
    const auto projects = co_await m_store->ListProjectsAsync(cancellation);
    const auto agents = co_await m_store->ListAgentsAsync(cancellation);
    // Taken once, so all the ages in one answer are measured from the same moment.
    const auto now = UtcNow(*m_clock);

    // Sorting and trimming work on a copy; the full session list is still needed below to count
    // the chats of each project.
    std::vector<ChatSessionHeader> latest = sessions.Vector();
    std::stable_sort(
        latest.begin(), latest.end(),
        [](const ChatSessionHeader& a, const ChatSessionHeader& b) { return a.UpdatedUtc > b.UpdatedUtc; });
    // The size check matters: resizing a shorter list would pad it with blank sessions.
    if (latest.size() > PickUpCount) latest.resize(PickUpCount);
    std::vector<HomeSessionItem> pickUp;
    for (const auto& session : latest) {
        // Stays empty for a session without a project or whose project is no longer listed; Join
        // then leaves out the separator.
        std::string projectName;
        if (session.ProjectId)
            for (const auto& project : projects)
                if (project.Id == *session.ProjectId) {
                    projectName = project.Name;
                    break;
                }
        // A session in project Atlas updated 150 seconds ago gets the detail "Atlas · 2m"; without
        // a project it is just "2m".
        pickUp.push_back(HomeSessionItem{.Id = session.Id,
                                         .Title = vt::text::IsNullOrWhiteSpace(session.Title)
                                                      ? std::string("Untitled chat")
                                                      : session.Title,
                                         .Detail = Join(projectName, Ago(now - session.UpdatedUtc))});
    }

    std::vector<HomeProjectItem> projectItems;
    for (const auto& project : projects) {
        // Counts over all sessions, not just the ones to pick up, so a project can show 12 chats
        // while none of them is in that column.
        const auto chats = std::count_if(sessions.begin(), sessions.end(), [&](const ChatSessionHeader& s) {
            return s.ProjectId && *s.ProjectId == project.Id;
        });
        projectItems.push_back(HomeProjectItem{
            .Id = project.Id, .Name = project.Name, .Detail = std::to_string(chats) + (chats == 1 ? " chat" : " chats")});
    }
    SortByName(projectItems);

    std::vector<HomeAgentItem> agentItems;
    for (const auto& agent : agents)
        agentItems.push_back(HomeAgentItem{.Id = agent.Id, .Name = agent.Name});
    SortByName(agentItems);
    co_return HomeColumns{
        .PickUp = std::move(pickUp), .Projects = std::move(projectItems), .Agents = std::move(agentItems)};
}

vt::Task<HomeAway> HomeService::AwayAsync(std::optional<vt::DateTime> since,
                                          vt::CancellationToken cancellation) {
    const auto runs = co_await m_store->ListRunsAsync(cancellation);
    std::vector<AgentRunData> kept;
    // A running run is kept however old it is. Without a since time only running runs remain, and
    // a run updated exactly at that time is left out.
    for (const auto& run : runs)
        if (run.IsRunning() || (since && run.UpdatedUtc > *since)) kept.push_back(run);
    std::stable_sort(kept.begin(), kept.end(), [](const AgentRunData& a, const AgentRunData& b) {
        return a.UpdatedUtc > b.UpdatedUtc;
    });
    std::string line;
    if (!kept.empty()) {
        // Three kept runs of which one is running give "3 runs · 1 still going"; with nothing kept
        // the line stays empty.
        line = std::to_string(kept.size()) + " run" + (kept.size() == 1 ? "" : "s");
        const auto running =
            std::count_if(kept.begin(), kept.end(), [](const AgentRunData& r) { return r.IsRunning(); });
        if (running > 0) line += " \u00B7 " + std::to_string(running) + " still going";
    }
    auto lookups = co_await RunLookups::LoadAsync(*m_store, cancellation);
    co_return HomeAway{.Runs = std::move(kept), .Line = std::move(line), .Lookups = std::move(lookups)};
}

vt::Task<std::string> HomeService::AgentLabelAsync(std::string agentId, vt::CancellationToken cancellation) {
    const auto agents = co_await m_store->ListAgentsAsync(cancellation);
    co_return NameOf(agents, agentId);
}

std::optional<std::string> HomeService::ExplicitModel(const std::optional<std::string>& model) {
    // The prefix test also catches both captions ModelCaption can give in place of a model, "no
    // model" and "no models yet", so a caption passed back in counts as no choice.
    if (!model || model->empty() || vt::text::StartsWithIgnoreCase(*model, "no model")) return std::nullopt;
    return model;
}

std::string HomeService::ModelCaption(const vt::ReadOnlyList<std::string>& models,
                                      const std::optional<std::string>& model) {
    // Comes first, so an empty model list wins even when a model is set.
    if (models.empty()) return "no models yet";
    if (!model || model->empty()) return "no model";
    return *model;
}

std::string HomeService::EndpointLabel(const ChatSettingsData& settings) {
    if (!settings.ActiveAccountId) return std::string();
    for (const auto& account : settings.Accounts) {
        if (account.Id != *settings.ActiveAccountId) continue;
        // Shows just the host; an address that does not parse as absolute is shown as written. An
        // active id that matches no account falls through to the empty string.
        if (auto uri = vt::Uri::TryCreate(account.BaseUrl, vt::UriKind::Absolute)) return uri->Host();
        return account.BaseUrl;
    }
    return std::string();
}

std::string HomeService::Join(std::string_view first, std::string_view second) {
    if (first.empty()) return std::string(second);
    if (second.empty()) return std::string(first);
    return std::string(first) + " \u00B7 " + std::string(second);
}

std::string HomeService::Ago(vt::TimeSpan elapsed) {
    // Also covers a negative span, as when a session's time lies ahead of this clock. The casts
    // below cut off fractions: 90 minutes is "1h", 50 hours is "2 days". "yesterday" means 24 to
    // 48 hours ago, not the calendar day before.
    if (elapsed < vt::TimeSpan::FromSeconds(60)) return "now";
    if (elapsed < vt::TimeSpan::FromHours(1))
        return std::to_string(static_cast<int64_t>(elapsed.TotalMinutes())) + "m";
    if (elapsed < vt::TimeSpan::FromDays(1))
        return std::to_string(static_cast<int64_t>(elapsed.TotalHours())) + "h";
    if (elapsed < vt::TimeSpan::FromDays(2)) return "yesterday";
    return std::to_string(static_cast<int64_t>(elapsed.TotalDays())) + " days";
}

} // namespace Vantrel::Chat::Application
