#pragma once

// The install's chat store as the chat client reaches it: every list is read a page at a time and the
// pages followed to the last, so that no one answer carries a whole long list; every other operation
// goes to the store as it is. An install that does not serve pages (one older than this client) is
// listed whole, as before; the first such answer is remembered.

#include "Chat/Data/Storage/IChatStore.h"
#include "Chat/Data/Storage/IChatStorePages.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace Vantrel::Chat::Storage {

class PagedChatStore final : public IChatStore {
public:
    // Throws ArgumentNullException ("store", "pages") for a null one, ArgumentOutOfRangeException
    // ("pageSize") for a page size below 1.
    PagedChatStore(std::shared_ptr<IChatStore> store, std::shared_ptr<IChatStorePages> pages,
                   int32_t pageSize = DefaultChatPageSize);

    vt::Task<vt::ReadOnlyList<ChatSessionHeader>> ListSessionsAsync(vt::CancellationToken cancellation = {}) override;
    vt::Task<std::optional<ChatSessionData>> LoadSessionAsync(std::string id,
                                                              vt::CancellationToken cancellation = {}) override;
    vt::Task<> SaveSessionAsync(ChatSessionData session, vt::CancellationToken cancellation = {}) override;
    vt::Task<> DeleteSessionAsync(std::string id, vt::CancellationToken cancellation = {}) override;
    vt::Task<std::optional<ChatSettingsData>> LoadSettingsAsync(vt::CancellationToken cancellation = {}) override;
    vt::Task<> SaveSettingsAsync(ChatSettingsData settings, vt::CancellationToken cancellation = {}) override;
    vt::Task<vt::ReadOnlyList<ChatProjectData>> ListProjectsAsync(vt::CancellationToken cancellation = {}) override;
    vt::Task<> SaveProjectAsync(ChatProjectData project, vt::CancellationToken cancellation = {}) override;
    vt::Task<> DeleteProjectAsync(std::string id, vt::CancellationToken cancellation = {}) override;
    vt::Task<vt::ReadOnlyList<ChatAgentData>> ListAgentsAsync(vt::CancellationToken cancellation = {}) override;
    vt::Task<> SaveAgentAsync(ChatAgentData agent, vt::CancellationToken cancellation = {}) override;
    vt::Task<> DeleteAgentAsync(std::string id, vt::CancellationToken cancellation = {}) override;
    vt::Task<vt::ReadOnlyList<RunnerData>> ListRunnersAsync(vt::CancellationToken cancellation = {}) override;
    vt::Task<> SaveRunnerAsync(RunnerData runner, vt::CancellationToken cancellation = {}) override;
    vt::Task<> DeleteRunnerAsync(std::string id, vt::CancellationToken cancellation = {}) override;
    vt::Task<vt::ReadOnlyList<ChatScheduleData>> ListSchedulesAsync(vt::CancellationToken cancellation = {}) override;
    vt::Task<> SaveScheduleAsync(ChatScheduleData schedule, vt::CancellationToken cancellation = {}) override;
    vt::Task<vt::ReadOnlyList<WorkflowData>> ListWorkflowsAsync(vt::CancellationToken cancellation = {}) override;
    vt::Task<> SaveWorkflowAsync(WorkflowData workflow, vt::CancellationToken cancellation = {}) override;
    vt::Task<> DeleteWorkflowAsync(std::string id, vt::CancellationToken cancellation = {}) override;
    vt::Task<vt::ReadOnlyList<AgentRunData>> ListRunsAsync(vt::CancellationToken cancellation = {}) override;
    vt::Task<> SaveRunAsync(AgentRunData run, vt::CancellationToken cancellation = {}) override;
    vt::Task<vt::ReadOnlyList<ChatTombstone>> ListTombstonesAsync(vt::CancellationToken cancellation = {}) override;
    vt::Task<> SaveTombstoneAsync(ChatTombstone tombstone, vt::CancellationToken cancellation = {}) override;
    vt::Task<> PurgeTombstonesAsync(vt::DateTime olderThanUtc, vt::CancellationToken cancellation = {}) override;

private:
    template <class T, class PageCall, class WholeCall>
    vt::Task<vt::ReadOnlyList<T>> FollowPages(PageCall page, WholeCall whole, vt::CancellationToken cancellation);

    std::shared_ptr<IChatStore> m_store;
    std::shared_ptr<IChatStorePages> m_pages;
    int32_t m_pageSize;
    // Cleared once the install answers that it serves no pages.
    std::atomic<bool> m_paged{true};
};

} // namespace Vantrel::Chat::Storage
