#pragma once

// What the chat home page shows: chats to pick up, projects and agents, the runs that happened while
// the user was away, and the short captions the home page and the chat shell share. It only reads.

#include "Chat/Runtime/Application/RunLookups.h"
#include "Chat/Runtime/Application/ServiceBasics.h"
#include "Chat/Data/Storage/IChatStore.h"

#include "vt/record.h"
#include "vt/timespan.h"

#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Chat::Application {

struct HomeSessionItem {
    std::string Id;
    std::string Title;
    std::string Detail;
};
VT_RECORD(HomeSessionItem, "Vantrel.Chat.Application.HomeSessionItem", (Id, Title, Detail), ())

struct HomeProjectItem {
    std::string Id;
    std::string Name;
    std::string Detail;
};
VT_RECORD(HomeProjectItem, "Vantrel.Chat.Application.HomeProjectItem", (Id, Name, Detail), ())

struct HomeAgentItem {
    std::string Id;
    std::string Name;
};
VT_RECORD(HomeAgentItem, "Vantrel.Chat.Application.HomeAgentItem", (Id, Name), ())

struct HomeColumns {
    vt::ReadOnlyList<HomeSessionItem> PickUp;
    vt::ReadOnlyList<HomeProjectItem> Projects;
    vt::ReadOnlyList<HomeAgentItem> Agents;

    // "No agent" when the columns do not list it.
    std::string AgentLabel(std::string_view agentId) const;
};
VT_RECORD(HomeColumns, "Vantrel.Chat.Application.HomeColumns", (PickUp, Projects, Agents), ())

struct HomeAway {
    vt::ReadOnlyList<Vantrel::Chat::Storage::AgentRunData> Runs;
    std::string Line;
    RunLookups Lookups;
};
VT_RECORD(HomeAway, "Vantrel.Chat.Application.HomeAway", (Runs, Line, Lookups), ())

class HomeService {
public:
    static constexpr std::string_view FullName = "Vantrel.Chat.Application.HomeService";
    static constexpr int PickUpCount = 5;

    HomeService(std::shared_ptr<Vantrel::Chat::Storage::IChatStore> store, Clock clock);

    vt::Task<HomeColumns> ColumnsAsync(vt::CancellationToken cancellation = {});
    // The runs still going, and those updated after `since` when given.
    vt::Task<HomeAway> AwayAsync(std::optional<vt::DateTime> since, vt::CancellationToken cancellation = {});
    vt::Task<std::string> AgentLabelAsync(std::string agentId, vt::CancellationToken cancellation = {});

    static std::optional<std::string> ExplicitModel(const std::optional<std::string>& model);
    static std::string ModelCaption(const vt::ReadOnlyList<std::string>& models,
                                    const std::optional<std::string>& model);
    static std::string EndpointLabel(const Vantrel::Chat::Storage::ChatSettingsData& settings);
    static std::string Join(std::string_view first, std::string_view second);
    static std::string Ago(vt::TimeSpan elapsed);

private:
    std::shared_ptr<Vantrel::Chat::Storage::IChatStore> m_store;
    Clock m_clock;
};

} // namespace Vantrel::Chat::Application
